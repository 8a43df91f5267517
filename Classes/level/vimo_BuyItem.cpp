/*
 * Sells one unit of a prop for stored coins in a modal dialog over the paused level. The dialog is
 * built from the prop button it is given, and its three layout buttons share one touch handler
 * that plays the press, then routes by tag to buying, to the free-coins screen or to closing.
 * Balance and prop count live in Settings and are read again at the moment of purchase. Buying and
 * closing both resume the level and take the dialog down, while the free-coins screen leaves it
 * standing.
 */
#include "level/vimo_BuyItem.h"

#include <string>

#include "data/vimo_ConfigCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextLabel.h"
#include "level/vimo_CreateSkill.h"
#include "level/vimo_StarScene.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "screens/vimo_FreeGolds.h"

using namespace engine;

namespace {

// The configuration line that describes and prices each prop, by prop kind 1..4.
const char* descriptionKey(int kind) {
    // The order follows the prop kinds, since the index is kind - 1: kind 3 reads "daodan". A kind
    // outside 1..4 gives an empty key instead of reading past the array.
    static const char* const keys[] = {"chuizi", "chanzi", "daodan", "pingzi"};
    return (kind >= 1 && kind <= 4) ? keys[kind - 1] : "";
}

int storedGold() {
    return Settings::instance().getInt(vimo_BuyItem::kGoldKey, 0);
}

}  // namespace

vimo_CreateSkill* vimo_BuyItem::m_propSprite = nullptr;

// Without a button the dialog falls back to prop kind 1. The game scene is not set here: the
// opener passes it with setGameScene(), because closing resumes the level only through that
// pointer.
RefPtr<vimo_BuyItem> vimo_BuyItem::scene(vimo_CreateSkill* button) {
    m_propSprite = button;
    auto dialog = RefPtr<vimo_BuyItem>::adopt(new vimo_BuyItem());
    dialog->button = button;
    const int propKind = button ? static_cast<int>(button->getPropsSpriteType()) : 1;
    if (!dialog->init(propKind)) return nullptr;
    return dialog;
}

// An unknown kind becomes 1, which keeps the index kind - 1 in listedPrice() within 0..3.
bool vimo_BuyItem::init(int propKind) {
    kind = (propKind >= 1 && propKind <= 4) ? propKind : 1;
    const Size vs = Director::instance().getVisibleSize();
    setContentSize(vs);
    addChild(ColorLayer::create(Color4B(0, 0, 0, 200), vs.width, vs.height).get());
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    if (!layout) return true;
    auto group = ui::TouchGroup::create();
    group->setTouchPriority(kPriority);
    // The paused level underneath must not take a touch while the dialog stands.
    group->setModal(true);
    group->addWidget(layout);
    uiLayer = group.get();
    addChild(group);
    wireButton("item_btn_close", kCloseTag);
    wireButton("reborn_btn_buy", kBuyTag);
    wireButton("btn_coins", kCoinsTag);
    addSign = uiLayer->getWidgetByName("btn_add");
    coinsLabel = uiLayer->getWidgetByName("AtlasLabel_coins");
    if (ui::Widget* buy = uiLayer->getWidgetByName("reborn_btn_buy")) buy->setEnabled(false);
    fillProp();
    if (ui::Widget* buy = uiLayer->getWidgetByName("reborn_btn_buy")) {
        // Too few coins do not rule the button out, because butTools() then leads to free coins.
        // With 30 coins and a listed price of 50 it is usable only while a video or an offer is
        // available.
        const bool canBuy = storedGold() >= listedPrice() || freeCoinsAvailable();
        UiPress::setUsable(buy, canBuy);
    }
    refeshGold();
    return true;
}

void vimo_BuyItem::setTouchPriority(int priority) {
    if (uiLayer) uiLayer->setTouchPriority(priority);
}

int vimo_BuyItem::listedPrice() const {
    // The prices are filled when the configuration is first read, which may not have happened yet.
    vimo_ConfigCsvData::SharedConfigData();
    return vimo_ConfigCsvData::gold[kind - 1];
}

int vimo_BuyItem::chargedPrice() const {
    const int listed = listedPrice();
    return listed == 0 ? kFloorPrice : listed;
}

void vimo_BuyItem::fillProp() {
    if (auto* picture = dynamic_cast<ui::ImageView*>(uiLayer->getWidgetByName("item_a")))
        picture->loadTexture(vimo_CreateSkill::pictureOf(static_cast<PropsSpriteType>(kind)));
    if (auto* text = dynamic_cast<ui::TextLabel*>(uiLayer->getWidgetByName("item_text")))
        text->setText(vimo_ConfigCsvData::SharedConfigData()->getValueByKey(descriptionKey(kind)));
    if (auto* price = dynamic_cast<ui::TextAtlas*>(uiLayer->getWidgetByName("AtlasLabel_321")))
        price->setString(std::to_string(listedPrice()));
}

// The label shows the balance the dialog opened with; coins earned meanwhile show on the next dialog.
void vimo_BuyItem::refeshGold() {
    if (auto* label = dynamic_cast<ui::TextAtlas*>(coinsLabel))
        label->setString(std::to_string(storedGold()));
}

void vimo_BuyItem::wireButton(const char* name, int tag) {
    ui::Widget* widget = uiLayer->getWidgetByName(name);
    if (!widget) return;
    widget->setTag(tag);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(
        [this](ui::Widget* sender, ui::TouchEventType type) { buttonCallback(sender, type); });
}

// The coins button shows its press on its plus sign rather than on itself.
Node* vimo_BuyItem::pressTarget(ui::Widget* sender) const {
    if (sender->getTag() == kCoinsTag && addSign) return addSign;
    return sender;
}

void vimo_BuyItem::buttonCallback(ui::Widget* sender, ui::TouchEventType type) {
    if (busy || !sender) return;
    Node* target = pressTarget(sender);
    switch (type) {
        case ui::TouchEventType::Began:
            target->runAction(ScaleTo::create(kPressTime, 0.8f).get());
            break;
        case ui::TouchEventType::Canceled:
            target->runAction(ScaleTo::create(kPressTime, 1.0f).get());
            break;
        case ui::TouchEventType::Ended: {
            busy = true;
            const int tag = sender->getTag();
            // The pending action holds both the dialog and the pressed widget, so neither can be
            // freed before released() has used them.
            RefPtr<vimo_BuyItem> keep(this);
            RefPtr<Node> pressed(sender);
            target->runAction(
                Sequence::create({ScaleTo::create(kPressTime, 1.0f), CallFunc::create([keep, tag, pressed] {
                                      keep->released(tag, pressed.get());
                                  })})
                    .get());
            // The 0.5 s of kBusyTime outlast the 0.1 s press, so touches are still ignored when
            // released() runs. Clearing busy matters when the dialog stays, for instance after the
            // free-coins screen opened over it.
            scheduleOnce(
                "notBusy", [this](float) { busy = false; }, kBusyTime);
            break;
        }
        default:
            break;
    }
}

void vimo_BuyItem::released(int tag, Node* sender) {
    if (!isRunning()) return;
    if (tag == kBuyTag) butTools(sender);
    if (tag == kCoinsTag) toGoldLayer();
    if (tag == kCloseTag) colseLayer(sender);
}

bool vimo_BuyItem::freeCoinsAvailable() {
    return OpJni::callIsVideoReady() || OpJni::hasOffer();
}

void vimo_BuyItem::butTools(Node*) {
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    const int price = chargedPrice();
    // The stored balance decides, also when coins were earned after the dialog opened.
    const int gold = storedGold();
    // When coins are short and no free coins are available, the press ends here. Otherwise the
    // free-coins screen opens and the dialog stays, so buy can be pressed again with the new
    // balance.
    if (gold < price) {
        if (!freeCoinsAvailable()) return;
        Settings::instance().setBool("BUY_GOLD_LAYER_COLOR", false);
        openFreeCoins();
        return;
    }
    vimo_EarController::shareSoundController()->effectSound("goldDeduction");
    {
        // Coins paid and the prop received are one write: a stop never keeps one without the other.
        Settings::Batch purchase;
        // The test above guarantees gold >= price, so the balance cannot fall below 0: 100 coins
        // at a price of 40 leave 60.
        Settings::instance().setInt(kGoldKey, gold - price);
        // updatePropCnt() writes through Settings too, so it has to stay inside this block, where
        // the batch is still open.
        if (button) button->updatePropCnt(+1);
    }
    if (gameScene) gameScene->resumeGame();
    leave();
}

void vimo_BuyItem::toGoldLayer() {
    if (!freeCoinsAvailable()) return;
    openFreeCoins();
}

// The free-coins screen opens over the dialog, which waits beneath it with the level still paused.
void vimo_BuyItem::openFreeCoins() {
    Scene* running = Director::instance().getRunningScene();
    // The tag lookup keeps a second free-coins screen from being stacked on the first.
    if (!running || running->getChildByTag(kFreeGoldsTag)) return;
    auto coinsScreen = vimo_FreeGolds::create();
    if (!coinsScreen) return;
    coinsScreen->setTouchPriority(kPriority);
    running->addChild(coinsScreen, kFreeGoldsZ, kFreeGoldsTag);
}

void vimo_BuyItem::colseLayer(Node*) {
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    if (gameScene) gameScene->resumeGame();
    leave();
}

// The local reference keeps the dialog alive while removeFromParent() drops the parent's hold on
// it. m_propSprite is cleared only if it still points to this dialog's button, so an entry made by
// a later dialog survives. The widget pointers are nulled because their widgets go with the
// children.
void vimo_BuyItem::leave() {
    RefPtr<vimo_BuyItem> keep(this);
    if (m_propSprite == button.get()) m_propSprite = nullptr;
    removeAllChildren();
    uiLayer = nullptr;
    coinsLabel = nullptr;
    addSign = nullptr;
    removeFromParent(true);
}
