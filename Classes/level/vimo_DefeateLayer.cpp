/*
 * Closes a lost attempt: it pauses the music, reports the failed level, shows the lose layout over
 * the board and leaves through the loading screen. The sound part happens at creation, the layout
 * is built on entering, and the interstitial is requested after the entry animation. A pressed
 * button stores a choice, plays the "Remove" animation and then carries the choice out. The two
 * animation callbacks hold the screen itself, so leaving has to clear them.
 */
#include "level/vimo_DefeateLayer.h"

#include "level/vimo_LevelLeft.h"

#include <string>

#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_LoadLayer.h"

using namespace engine;

namespace {
// Between "Out of moves!" and the buttons, in the panel's space.
constexpr engine::Vec2 kLeftTextPlace{300, 228};

void effect(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

// The scene, its map or the mask node may be missing; gameScene stays null until
// setvimo_StarScene() is called.
void hideMask(vimo_StarScene* scene) {
    vimo_Map* map = scene ? scene->getMap() : nullptr;
    if (map && map->getMaskNode()) map->getMaskNode()->setVisible(false);
}

// The flags are set before the loading scene is created, so they already hold their values
// whenever that scene reads them.
void backThroughLoading(bool showGiftLayer) {
    vimo_ConfigCsvData::isShowGiftLayer = showGiftLayer;
    vimo_ConfigCsvData::isShowGameOrLevel = false;
    Director::instance().replaceScene(vimo_LoadLayer::scene().get());
    vimo_EarController::shareSoundController()->backgroundSound(vimo_DefeateLayer::kMenuMusic);
}

}  // namespace

RefPtr<vimo_DefeateLayer> vimo_DefeateLayer::create() {
    auto layer = RefPtr<vimo_DefeateLayer>::adopt(new vimo_DefeateLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool vimo_DefeateLayer::init() {
    setContentSize(Director::instance().getVisibleSize());
    // Music is paused only if the setting has it on, and musicWasOn records that, so onExit() does
    // not start music the player had switched off.
    if (UserData::sharedUserData()->GetIsMusicOn()) {
        AudioEngine::instance().pauseMusic();
        musicWasOn = true;
    }
    effect("lose");
    return true;
}

void vimo_DefeateLayer::onEnter() {
    Layer::onEnter();
    umeng::MobClickCpp::failLevel(std::to_string(UserData::sharedUserData()->currentLevel));
    UiPress::dimBehind(this);
    buildLayout();
}

void vimo_DefeateLayer::buildLayout() {
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    if (!layout) return;
    // The board underneath must not take a touch while the screen stands.
    uiLayer = UiPress::addModalLayout(this, layout.get(), kPriority);

    wireButton("btn_menu", kMenuTag);
    wireButton("btn_restart", kRetryTag);
    // The level type picks the reason shown: lose_time for a level of type kSeconds, lose_moves
    // for any other.
    const bool timed = vimo_LevelJsonData::getInstance()->levelType == vimo_HappyLayer::kSeconds;
    if (ui::Widget* w = uiLayer->getWidgetByName("lose_time")) w->setVisible(timed);
    if (ui::Widget* w = uiLayer->getWidgetByName("lose_moves")) w->setVisible(!timed);
    vimo_LevelLeft::showOn(this, uiLayer->getWidgetByName("lose_panel"), "Still wanted: ", "",
                           kLeftTextPlace);

    if (OpJni::isNativeAdsAvailable()) OpJni::showNativeAdByPosin(nativeAdPosition());
}

void vimo_DefeateLayer::wireButton(const char* name, int tag) {
    ui::Widget* button = uiLayer ? uiLayer->getWidgetByName(name) : nullptr;
    if (!button) return;
    button->setTouchEnabled(true);
    UiPress::wire(button, tag,
                  [this](ui::Widget* sender, ui::TouchEventType type) { mainBtCallback(sender, type); });
}

// Under the buttons, as on the win screen: the written formula lands mid-panel in our layouts.
float vimo_DefeateLayer::nativeAdPosition() const {
    if (!uiLayer) return 0;
    return UiPress::lowerEdgeShare(
        this, {uiLayer->getWidgetByName("btn_restart"), uiLayer->getWidgetByName("btn_menu")});
}

void vimo_DefeateLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (!uiLayer) return;
    RefPtr<vimo_DefeateLayer> keep(this);
    // The callback is stored in the screen it holds, a cycle that onExit() breaks. The
    // interstitial comes half a second after the "Add" animation ends, and is not scheduled at all
    // if the screen has left by then.
    addCallback = [keep] {
        if (!keep->isRunning()) return;
        keep->scheduleOnce(
            "interstitial", [](float) { OpJni::mustbeShowInterstitial(); }, kInterstitialDelay);
    };
    ui::UIAnimationManager::instance().play(kLayout, "Add", addCallback);
}

// ------------------------------------------------------------------ the buttons

void vimo_DefeateLayer::mainBtCallback(ui::Widget* sender, ui::TouchEventType type) {
    if (busy || !sender) return;
    if (UiPress::follow(sender, type)) released(sender);
}

void vimo_DefeateLayer::released(ui::Widget* sender) {
    // While the busy flag is set, mainBtCallback() drops further touches, so a second press cannot
    // replace the choice being carried out.
    UiPress::holdBusy(this, busy, kBusyTime);
    const int tag = sender->getTag();
    RefPtr<vimo_DefeateLayer> keep(this);
    // Two animations follow the release: the button grows back, then the layout plays "Remove".
    // The choice is stored in the screen because it is needed only after the second one, and the
    // isRunning() test stops a screen that has already left from replacing the scene.
    UiPress::restoreThen(sender, [keep, tag] {
        if (tag == kRetryTag) keep->choice = Retry;
        if (tag == kMenuTag) keep->choice = Menu;
        keep->removeCallback = [keep] {
            if (keep->isRunning()) keep->carryOutChoice();
        };
        ui::UIAnimationManager::instance().play(kLayout, "Remove", keep->removeCallback);
    });
}

void vimo_DefeateLayer::carryOutChoice() {
    if (choice == Retry) onRetry(this);
    if (choice == Menu) onMenu(this);
}

// The level stays the current one: the loading screen starts it again (or, past the first levels,
// the level map opens with the gift box).
void vimo_DefeateLayer::onRetry(Node*) {
    // The screen goes on working after it is removed from its parent, so this reference has to
    // outlive the call. The mask is reached through gameScene, which is why it is hidden before
    // the scene is replaced.
    RefPtr<vimo_DefeateLayer> keep(this);
    hideMask(gameScene);
    vimo_MyArmaturePool::SharedArmaturePool()->deleteArmature();
    effect("btnClick");
    // Removal runs onExit(), which resumes the paused music; the menu music must therefore start
    // later, in backThroughLoading().
    removeFromParent(true);
    OpJni::hiddenNativeAd();
    backThroughLoading(true);
}

void vimo_DefeateLayer::onMenu(Node*) {
    RefPtr<vimo_DefeateLayer> keep(this);
    OpJni::hiddenNativeAd();
    hideMask(gameScene);
    vimo_MyArmaturePool::SharedArmaturePool()->deleteArmature();
    effect("btnClick");
    removeFromParent(true);
    backThroughLoading(false);
}

void vimo_DefeateLayer::onExit() {
    // Both callbacks hold the screen; letting them go lets it be freed.
    removeCallback = nullptr;
    addCallback = nullptr;
    if (musicWasOn) AudioEngine::instance().resumeMusic();
    Layer::onExit();
}
