/*
 * Holds the level under a pause screen until the player goes to the menu, tries again or resumes.
 * The screen is hung under the game scene, and on entering it slows the drawing beneath it and
 * builds the layout, the sliders and the native advertisement. A button press stores a choice,
 * plays the "Remove" animation and then acts on that choice. The sliders work apart from this path
 * and write the music and sound settings as they move, without waiting for the screen to close.
 */
#include "level/vimo_GameStop.h"

#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_LoadLayer.h"

using namespace engine;

namespace {

void effect(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

void setPercent(ui::Slider* slider, int percent) {
    if (slider) slider->setPercent(percent);
}

}  // namespace

RefPtr<vimo_GameStop> vimo_GameStop::create() {
    auto layer = RefPtr<vimo_GameStop>::adopt(new vimo_GameStop());
    if (!layer->init()) return nullptr;
    return layer;
}

// The tag and the scene are set before addChild(), because adding to a running scene can enter the
// screen at once. Without a scene nothing is created.
void vimo_GameStop::openOn(vimo_StarScene* scene) {
    if (!scene) return;
    auto stop = create();
    stop->setTag(vimo_StarScene::kGameStopTag);
    stop->setGameScene(scene);
    scene->addChild(stop, vimo_StarScene::kGameStopZ);
}

bool vimo_GameStop::init() {
    setContentSize(Director::instance().getVisibleSize());
    OpJni::callShowInterstitial(kInterstitialPage);
    return true;
}

void vimo_GameStop::onEnter() {
    Layer::onEnter();
    OpJni::onEvent("into_pause_level", "into_pause_level", 1);
    UiPress::dimBehind(this);
    // The pieces' idle movements go on under the veil, darkened to a fifth: ten pictures a second of
    // them look the same there as sixty, and cost a sixth. The screen itself is drawn as it changes.
    Director::instance().setDimmingCover(this, kBeneathVeilFrameSeconds);
    buildLayout();
}

void vimo_GameStop::buildLayout() {
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    if (!layout) return;
    // The frozen board underneath must not take a touch while the screen stands.
    uiLayer = UiPress::addModalLayout(this, layout.get(), kPriority);

    wireButton("btn_menu", kMenuTag);
    wireButton("btn_restart", kRetryTag);
    wireButton("btn_resume", kResumeTag);
    menuButton = uiLayer->getWidgetByName("btn_menu");

    UserData* user = UserData::sharedUserData();
    musicSlider = wireSlider("music_slider", kMusicSliderTag, user->GetIsMusicOn());
    voiceSlider = wireSlider("voice_slider", kVoiceSliderTag, user->GetIsSoundOn());

    // The host's native advertisement is placed while the music stands switched off for a moment:
    // the music is switched off and on again around it, leaving it as it was.
    if (user->GetIsMusicOn()) {
        // Records that the music was switched off here, so the block after the advertisement
        // leaves music alone that the player had turned off.
        musicWasOn = true;
        user->SetIsMusicOn(false);
        AudioEngine::instance().pauseMusic();
        setPercent(musicSlider, kOff);
        effect("btnClick");
    }
    if (OpJni::isNativeAdsAvailable()) OpJni::showNativeAdByPosin(nativeAdPosition());
    // The block above changed the player's setting itself and not just the playback, so without
    // this step the music would stay off after the pause.
    if (musicWasOn) {
        user->SetIsMusicOn(true);
        AudioEngine::instance().resumeMusic();
        setPercent(musicSlider, kOn);
        effect("btnClick");
    }
    OpJni::callShowInterstitialByAfter(kInterstitialPage);
}

void vimo_GameStop::wireButton(const char* name, int tag) {
    ui::Widget* button = uiLayer ? uiLayer->getWidgetByName(name) : nullptr;
    if (!button) return;
    button->setTouchEnabled(true);
    UiPress::wire(button, tag,
                  [this](ui::Widget* sender, ui::TouchEventType type) { mainBtCallback(sender, type); });
}

// Returns null when the layout has no slider of that name, which setPercent() accepts. The tag
// tells the shared callback which setting to change. The starting percent is set before the
// listener is attached, so placing the ball does not count as a change by the player.
ui::Slider* vimo_GameStop::wireSlider(const char* name, int tag, bool on) {
    auto* slider = dynamic_cast<ui::Slider*>(uiLayer ? uiLayer->getWidgetByName(name) : nullptr);
    if (!slider) return nullptr;
    slider->setTag(tag);
    slider->setTouchEnabled(true);
    slider->setPercent(on ? kOn : kOff);
    slider->addEventListener(
        [this](ui::Slider* sender, int percent) { sliderPercentChangeCallback(sender, percent); });
    // Letting go of the ball anywhere leaves it at its resting place.
    slider->addTouchEventListener([](ui::Widget* sender, ui::TouchEventType type) {
        if (type != ui::TouchEventType::Ended && type != ui::TouchEventType::Canceled) return;
        auto* s = static_cast<ui::Slider*>(sender);
        s->setPercent(snapped(s->getPercent()));
    });
    return slider;
}

// Under the buttons, as on the win screen: the written formula lands mid-panel in our layouts.
float vimo_GameStop::nativeAdPosition() const {
    if (!uiLayer) return 0;
    return UiPress::lowerEdgeShare(
        this, {uiLayer->getWidgetByName("btn_resume"), uiLayer->getWidgetByName("btn_restart"),
               uiLayer->getWidgetByName("btn_menu")});
}

void vimo_GameStop::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (uiLayer) ui::UIAnimationManager::instance().play(kLayout, "Add");
}

// ------------------------------------------------------------------ the sliders

void vimo_GameStop::sliderPercentChangeCallback(ui::Slider* slider, int percent) {
    if (!slider) return;
    slider->setPercent(snapped(percent));
    // The percent before snapping decides, and the middle counts as off: 51 switches on, 50
    // switches off.
    const bool up = percent > 50;
    UserData* user = UserData::sharedUserData();
    // A setting is written only when it really changes. Dragging from 60 to 80 with the sound
    // already on writes nothing, and the same drag on the music slider does not resume the music
    // again.
    if (slider->getTag() == kVoiceSliderTag) {
        if (up && !user->GetIsSoundOn()) user->SetIsSoundOn(true);
        if (!up && user->GetIsSoundOn()) user->SetIsSoundOn(false);
    }
    if (slider->getTag() == kMusicSliderTag) {
        if (!up && user->GetIsMusicOn()) {
            user->SetIsMusicOn(false);
            AudioEngine::instance().pauseMusic();
        }
        if (up && !user->GetIsMusicOn()) {
            user->SetIsMusicOn(true);
            AudioEngine::instance().resumeMusic();
        }
    }
}

// ------------------------------------------------------------------ the buttons

// Busy stays on until the chosen way out has begun; the button's growing back leads into it.
void vimo_GameStop::mainBtCallback(ui::Widget* sender, ui::TouchEventType type) {
    if (busy || !sender) return;
    if (!UiPress::follow(sender, type)) return;
    busy = true;
    // The button and the screen are both held by the callback, which uses them after this function
    // has returned.
    RefPtr<ui::Widget> button(sender);
    RefPtr<vimo_GameStop> keep(this);
    UiPress::restoreThen(sender, [keep, button] { keep->normalCallback(button.get()); });
}

void vimo_GameStop::normalCallback(ui::Widget* sender) {
    // If the screen left the scene while the button grew back, no choice is made and no animation
    // starts.
    if (!isRunning() || !sender) return;
    if (sender->getTag() == kMenuTag) choice = Menu;
    if (sender->getTag() == kRetryTag) choice = Retry;
    if (sender->getTag() == kResumeTag) choice = Resume;
    removecallBack();
}

void vimo_GameStop::removecallBack() {
    effect("btnClick");
    RefPtr<vimo_GameStop> keep(this);
    // The stored callback holds the screen, a cycle that onExit() breaks by clearing it. If the
    // screen has left before the animation ends, the choice is not carried out.
    removeCallback = [keep] {
        if (keep->isRunning()) keep->removecallBack2();
    };
    ui::UIAnimationManager::instance().play(kLayout, "Remove", removeCallback);
    busy = false;
}

void vimo_GameStop::removecallBack2() {
    switch (choice) {
        case Menu:
            onMenu(this);
            break;
        case Retry:
            onRetry(this);
            break;
        case Resume:
            onResume(this);
            break;
        default:
            break;
    }
}

// Used by menu and retry but not by resume, since it empties the armature pool that the board
// shares. keepWinOnLeaving() comes first, before anything of the board is taken away.
void vimo_GameStop::leaveTheBoard() {
    if (vimo_HappyLayer* layer = gameScene ? gameScene->getHappyLayer() : nullptr) layer->keepWinOnLeaving();
    vimo_MyArmaturePool::SharedArmaturePool()->deleteArmature();
    vimo_Map* map = gameScene ? gameScene->getMap() : nullptr;
    if (map && map->getMaskNode()) map->getMaskNode()->setVisible(false);
}

// The board is cleared while gameScene still stands, and the flags are set before the loading
// scene is created. The reference keeps the screen alive past its own removal.
void vimo_GameStop::onMenu(Node*) {
    RefPtr<vimo_GameStop> keep(this);
    OpJni::hiddenNativeAd();
    leaveTheBoard();
    removeFromParent(true);
    vimo_ConfigCsvData::isShowGiftLayer = false;
    vimo_ConfigCsvData::isShowGameOrLevel = false;
    Director::instance().replaceScene(vimo_LoadLayer::scene().get());
    vimo_EarController::shareSoundController()->backgroundSound(kMenuMusic);
}

// Leaving for a fresh try records no loss: the attempt simply ends.
void vimo_GameStop::onRetry(Node*) {
    RefPtr<vimo_GameStop> keep(this);
    leaveTheBoard();
    removeFromParent(true);
    UserData::sharedUserData()->EndGameState(1);
    OpJni::hiddenNativeAd();
    vimo_ConfigCsvData::isShowGiftLayer = true;
    vimo_ConfigCsvData::isShowGameOrLevel = false;
    Director::instance().replaceScene(vimo_LoadLayer::scene().get());
    vimo_EarController::shareSoundController()->backgroundSound(kMenuMusic);
}

void vimo_GameStop::onResume(Node*) {
    RefPtr<vimo_GameStop> keep(this);
    OpJni::hiddenNativeAd();
    // The scene is copied to a local and resumed last. Removal runs onExit(), so by then the modal
    // layout no longer takes touches and the slowed drawing has been lifted.
    vimo_StarScene* scene = gameScene;
    removeAllChildren(true);
    removeFromParent(true);
    if (scene) scene->resumeGame();
}

// The three ways out all pass through here by way of removeFromParent(true). The cover set in
// onEnter() must be cleared on each of them, or the Director would keep a removed screen as its
// dimming cover.
void vimo_GameStop::onExit() {
    removeCallback = nullptr;
    Director::instance().clearDimmingCover(this);
    Layer::onExit();
}
