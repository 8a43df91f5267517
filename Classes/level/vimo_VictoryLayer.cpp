/*
 * Shows the won level's score and stars and leads the player on to the next level or back to the
 * menu. The steps are chained by animation callbacks: "Add" brings the panel in, showStars plays
 * "star" together with timed bursts, and afterStars plays "on" and schedules an interstitial. A
 * button press records the choice, plays "Remove" and then runs onNext or onMenu, both of which
 * leave through the loading scene. Score, stars and statistics are looked up by the player's
 * current level, so that number must not change before onNext raises it.
 */
#include "level/vimo_VictoryLayer.h"

#include <string>

#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIAnimationManager.h"
#include "level/vimo_StarScene.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_LoadLayer.h"

using namespace engine;

// Shared by all instances: the resting scale of the button pressed last, kept from the start of a
// touch until its release.
float vimo_VictoryLayer::pressScale = 1.0f;

namespace {

constexpr const char* kStarNames[3] = {"win_1star", "win_2star", "win_3star"};
constexpr const char* kAnchorNames[3] = {"win_1star_2", "win_2star_2", "win_3star_2"};
constexpr const char* kStarSounds[3] = {"ui_winstar1", "ui_winstar2", "ui_winstar3"};
// The three star bursts fan out like the stars on the panel.
constexpr float kStarTilt[3] = {-15.0f, 0.0f, 15.0f};
// Half a second apart, so the bursts and their sounds follow one another from the first star to
// the third.
constexpr float kStarPopDelay[3] = {0.01f, 0.51f, 1.01f};
constexpr float kInterstitialDelay = 0.5f;

void effect(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

int currentLevel() {
    return UserData::sharedUserData()->currentLevel;
}

// Where a widget's anchor point stands on the screen.
Vec2 worldAnchorOf(const Node* node) {
    // The anchor is a fraction of the size: a 100 by 40 widget anchored at (0.5, 0.5) gives the
    // local point (50, 20), which is then turned into world space.
    const Size size = node->getContentSize();
    const Vec2 anchor = node->getAnchorPoint();
    return node->convertToWorldSpace({size.width * anchor.x, size.height * anchor.y});
}

}  // namespace

RefPtr<vimo_VictoryLayer> vimo_VictoryLayer::create() {
    auto layer = RefPtr<vimo_VictoryLayer>::adopt(new vimo_VictoryLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool vimo_VictoryLayer::init() {
    OpJni::setLevel(currentLevel());
    if (UserData::sharedUserData()->GetIsMusicOn()) {
        AudioEngine::instance().pauseMusic();
        // Remembers that the pause was made here, so onExit resumes the music only in that case.
        musicWasOn = true;
    }
    effect("win");
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

void vimo_VictoryLayer::onEnter() {
    Layer::onEnter();
    umeng::MobClickCpp::finishLevel(std::to_string(currentLevel()));
    // Loaded before any star can pop, because playStar creates its bursts from this armature file.
    ArmatureDataManager::instance().addArmatureFile(kStarArmatureFile);
    UiPress::dimBehind(this);
    buildLayout();
}

void vimo_VictoryLayer::buildLayout() {
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    if (!layout) return;
    // The level underneath must not take a touch while the screen stands.
    uiLayer = UiPress::addModalLayout(this, layout.get(), kPriority);

    for (int k = 0; k < 3; ++k) {
        stars[k] = ui::seekWidgetByName(layout, kStarNames[k]);
        starAnchors[k] = ui::seekWidgetByName(layout, kAnchorNames[k]);
    }
    panel = ui::seekWidgetByName(layout, "win_panel");
    // Must be found before the native ad is placed below, as nativeAdPosition measures this
    // button.
    nextButton = ui::seekWidgetByName(layout, "btn_next");
    wireButton("btn_next", kNextTag);
    wireButton("btn_menu", kMenuTag);

    if (OpJni::isNativeAdsAvailable()) OpJni::showNativeAdByPosin(nativeAdPosition());
    if (auto* score = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "score")))
        score->setString(std::to_string(UserData::sharedUserData()->GetLevelScore(currentLevel())));
}

void vimo_VictoryLayer::wireButton(const char* name, int tag) {
    // Does nothing when the layout could not be added or lacks the button. The tag is what
    // normalCallback later uses to tell the buttons apart, since they share one callback.
    ui::Widget* button = uiLayer ? uiLayer->getWidgetByName(name) : nullptr;
    if (!button) return;
    button->setTouchEnabled(true);
    UiPress::wire(button, tag,
                  [this](ui::Widget* sender, ui::TouchEventType type) { mainBtCallback(sender, type); });
}

// Read from the widget tree at rest, before the opening animation moves the panel. Our layouts place
// a child from its parent's lower-left corner, so the button's edge is taken from the tree's own
// transforms rather than summed from the file's offsets.
float vimo_VictoryLayer::nativeAdPosition() const {
    return UiPress::lowerEdgeShare(this, {nextButton});
}

// ------------------------------------------------------------------ the stars

void vimo_VictoryLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Without a layout there is nothing to animate, and the star sequence and the interstitial
    // after it are not started either.
    if (!uiLayer) return;
    // The stored callback holds a reference to the layer that stores it. This cycle keeps the
    // layer alive until onExit clears the member; the same goes for starCallback and
    // removeCallback.
    RefPtr<vimo_VictoryLayer> keep(this);
    addCallback = [keep] {
        // The animation may end after the layer has left the stage, in which case the chain stops
        // here.
        if (keep->isRunning()) keep->showStars();
    };
    ui::UIAnimationManager::instance().play(kLayout, "Add", addCallback);
}

void vimo_VictoryLayer::showStars() {
    int shown = UserData::sharedUserData()->GetLevelStarNum(currentLevel());
    // A stored value outside 0..2 shows all three stars.
    if (shown < 0 || shown > 3) shown = 3;
    // With 2 stars, the first pops after 0.01 s, the second after 0.51 s, and the third is hidden.
    // With 0, all three are hidden and the "star" animation still plays, so the chain goes on.
    for (int k = 0; k < 3; ++k) {
        if (k >= shown) {
            if (stars[k]) stars[k]->setVisible(false);
            continue;
        }
        // Each star has its own timer name, which keeps the three pending timers apart.
        scheduleOnce(
            "playStar" + std::to_string(k + 1), [this, k](float) { playStar(k); }, kStarPopDelay[k]);
    }
    RefPtr<vimo_VictoryLayer> keep(this);
    starCallback = [keep] {
        if (keep->isRunning()) keep->afterStars();
    };
    ui::UIAnimationManager::instance().play(kLayout, "star", starCallback);
}

void vimo_VictoryLayer::afterStars() {
    ui::UIAnimationManager::instance().play(kLayout, "on");
    scheduleOnce(
        "interstitial", [](float) { OpJni::mustbeShowInterstitial(); }, kInterstitialDelay);
}

void vimo_VictoryLayer::playStar1(float) {
    playStar(0);
}
void vimo_VictoryLayer::playStar2(float) {
    playStar(1);
}
void vimo_VictoryLayer::playStar3(float) {
    playStar(2);
}

void vimo_VictoryLayer::playStar(int k) {
    // The sound comes before the widget check, so it is heard even if the layout lacks this star.
    effect(kStarSounds[k]);
    if (!stars[k]) return;
    auto burst = Armature::create(kStarArmature);
    // The star lives inside the scaled layout while the burst is a child of this layer, so the
    // position goes through world space.
    burst->setPosition(convertToNodeSpace(worldAnchorOf(stars[k])));
    burst->setRotation(kStarTilt[k]);
    burst->setMovementListener([](Armature* a, MovementEventType type, const std::string&) {
        // The burst removes itself when its movement completes; nothing else here keeps track of
        // it.
        if (type == MovementEventType::Complete) a->removeFromParent();
    });
    burst->play("vimo_win_star_Light", 0);
    addChild(burst, kStarEffectZ);
}

// ------------------------------------------------------------------ the buttons

void vimo_VictoryLayer::mainBtCallback(ui::Widget* sender, ui::TouchEventType type) {
    // While busy, further touches are ignored, so a second tap cannot start the closing sequence
    // twice within kBusyTime.
    if (busy || !sender) return;
    // The buttons stand at their own scale; a press sinks them relative to it.
    if (type == ui::TouchEventType::Began) pressScale = sender->getScale();
    // A button resting at 0.8 sinks to 0.8 times kPressedScale and returns to 0.8, not to 1. Only
    // a touch for which follow returns true goes on to the action.
    if (!UiPress::follow(sender, type, pressScale * UiPress::kPressedScale, pressScale)) return;
    UiPress::holdBusy(this, busy, kBusyTime);
    // Keeps the widget alive until the restoring animation has ended and the callback has used it.
    RefPtr<ui::Widget> button(sender);
    UiPress::restoreThen(
        sender, [this, button] { normalCallback(button.get()); }, pressScale);
}

void vimo_VictoryLayer::normalCallback(ui::Widget* sender) {
    // The layer may have been removed while the button was springing back.
    if (!isRunning()) return;
    if (sender->getTag() == kNextTag) choice = Next;
    if (sender->getTag() == kMenuTag) choice = Menu;
    RefPtr<vimo_VictoryLayer> keep(this);
    removeCallback = [keep] {
        if (keep->isRunning()) keep->removecallBack2();
    };
    // A missing closing animation ends at once, so the choice is still carried out.
    ui::UIAnimationManager::instance().play(kLayout, "Remove", removeCallback);
}

void vimo_VictoryLayer::removecallBack2() {
    if (choice == Next) onNext();
    if (choice == Menu) onMenu();
}

namespace {

void leaveTheBoard(vimo_StarScene* scene) {
    vimo_Map* map = scene ? scene->getMap() : nullptr;
    // Every step towards the board is optional, so a missing scene, map or mask is simply skipped.
    if (map && map->getMaskNode()) map->getMaskNode()->setVisible(false);
    vimo_MyArmaturePool::SharedArmaturePool()->deleteArmature();
    effect("btnClick");
}

void backThroughLoading() {
    Director::instance().replaceScene(vimo_LoadLayer::scene().get());
    vimo_EarController::shareSoundController()->backgroundSound(vimo_VictoryLayer::kMenuMusic);
}

}  // namespace

void vimo_VictoryLayer::onNext() {
    // removeFromParent drops the parent's reference, and this one keeps the layer alive until the
    // method returns. onMenu does the same.
    RefPtr<vimo_VictoryLayer> keep(this);
    leaveTheBoard(gameScene);
    UserData* user = UserData::sharedUserData();
    // The last level has no next one: the player stays on it. The level before it leads on to it: the
    // level count is the last level's number.
    if (user->currentLevel + 1 <= user->getMaxLevel()) user->currentLevel += 1;
    removeFromParent(true);
    OpJni::hiddenNativeAd();
    // The flags are set before the loading scene is created. onMenu differs in clearing this one
    // and in leaving the current level as it is.
    vimo_ConfigCsvData::isShowGiftLayer = true;
    vimo_ConfigCsvData::isShowGameOrLevel = false;
    backThroughLoading();
}

void vimo_VictoryLayer::onMenu() {
    RefPtr<vimo_VictoryLayer> keep(this);
    OpJni::hiddenNativeAd();
    leaveTheBoard(gameScene);
    removeFromParent(true);
    vimo_ConfigCsvData::isShowGiftLayer = false;
    vimo_ConfigCsvData::isShowGameOrLevel = false;
    backThroughLoading();
}

void vimo_VictoryLayer::onExit() {
    // Clearing the three callbacks releases the references they hold to this layer; without this
    // the layer would keep itself alive.
    removeCallback = nullptr;
    addCallback = nullptr;
    starCallback = nullptr;
    // Undoes the pause made in init before the menu music is requested.
    if (musicWasOn) AudioEngine::instance().resumeMusic();
    vimo_EarController::shareSoundController()->backgroundSound(kMenuMusic);
    Layer::onExit();
}
