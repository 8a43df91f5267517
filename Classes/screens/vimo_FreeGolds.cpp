#include "screens/vimo_FreeGolds.h"

#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/storage/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "screens/vimo_FeedBackLayer.h"

using namespace engine;

RefPtr<vimo_FreeGolds> vimo_FreeGolds::create() {
    // A reward the host reports for a video or offer asked for here is shown by the reward popup.
    OpJni::setRewardPopupOpener([](int coins) { vimo_FeedBackLayer::openOverRunningScene(coins); });
    auto layer = RefPtr<vimo_FreeGolds>::adopt(new vimo_FreeGolds());
    layer->setContentSize(Director::instance().getVisibleSize());
    return layer;
}

// Nothing under the layer may be touched while it stands.
bool vimo_FreeGolds::onTouchBegan(const Touch&) {
    return true;
}

void vimo_FreeGolds::onEnter() {
    // The layer registers its touch here, before its buttons' group: at the same priority the group,
    // registered later, is served first, so the buttons take their touches and the layer every other.
    Layer::onEnter();
    if (uiLayer) return;
    UiPress::dimBehind(this);
    addLayout();
}

void vimo_FreeGolds::addLayout() {
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    if (!layout) return;
    auto group = ui::TouchGroup::create();
    group->setTouchPriority(-1280);
    group->addWidget(layout);
    uiLayer = group.get();
    addChild(group, 2);
    wireButton(layout, "btn_close", kCloseTag);
    wireButton(layout, "btn_free", kFreeTag);
    wireButton(layout, "btn_offer", kOfferTag);
    freeButton = ui::seekWidgetByName(layout, "btn_free");
    offerButton = ui::seekWidgetByName(layout, "btn_offer");
    if (!OpJni::hasOffer()) UiPress::setUsable(offerButton, false);
    if (!OpJni::callIsVideoReady()) UiPress::setUsable(freeButton, false);
}

void vimo_FreeGolds::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    ui::UIAnimationManager::instance().play(kLayout, "Add");
}

void vimo_FreeGolds::wireButton(ui::Widget* root, const char* name, int tag) {
    ui::Widget* button = ui::seekWidgetByName(root, name);
    if (!button) return;
    UiPress::wire(button, tag,
                  [this](ui::Widget* sender, ui::TouchEventType type) { menuCallback(sender, type); });
}

void vimo_FreeGolds::RefreshOffer() {
    UiPress::setUsable(freeButton, OpJni::callIsVideoReady());
    UiPress::setUsable(offerButton, OpJni::hasOffer());
}

void vimo_FreeGolds::menuCallback(ui::Widget* sender, ui::TouchEventType type) {
    if (busy) return;
    // The free-coins button is the big one and sinks deeper.
    const float pressedScale = sender->getTag() == kFreeTag ? 0.7f : UiPress::kPressedScale;
    if (!UiPress::follow(sender, type, pressedScale)) return;
    UiPress::holdBusy(this, busy, kBusyTime, "clearBusy");
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    const int tag = sender->getTag();
    UiPress::restoreThen(sender, [this, tag] { runTagAction(tag); });
}

void vimo_FreeGolds::runTagAction(int tag) {
    switch (tag) {
        case kFreeTag:
            Settings::instance().setBool("VIDEO_GET_COINS", true);
            Settings::instance().flush();
            OpJni::callVideoPlay();
            break;
        case kOfferTag:
            Settings::instance().setBool("VIDEO_GET_COINS", true);
            Settings::instance().flush();
            OpJni::callOfferWall();
            break;
        case kCloseTag:
            removecallBack();
            break;
        default:
            break;
    }
}

// The layer leaves once its closing animation has played; a second close meanwhile changes nothing.
void vimo_FreeGolds::removecallBack() {
    if (closing) return;
    closing = true;
    RefPtr<vimo_FreeGolds> keep(this);
    // A missing animation ends at once, so the layer still leaves.
    ui::UIAnimationManager::instance().play(kLayout, "Remove", [keep] {
        keep->removeFromParent();
        OpJni::hiddenIcon();
    });
}
