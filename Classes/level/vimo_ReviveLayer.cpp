/*
 * Shows the rate prompt and turns its one accepted answer into the next step of the level. A press
 * runs from buttonCallback, through the button's restore animation, to released, which raises the
 * stored rate level and then branches on the button. Rating stores the mark, opens the market and
 * continues in CloseRate after a delay, while closing goes straight to CloseRateB. Both ask
 * isReviveMode at that moment, so "IS_FUHUO" must keep its value while the prompt stands.
 */
#include "level/vimo_ReviveLayer.h"

#include "data/vimo_LevelJsonData.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "level/vimo_DefeateLayer.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"

using namespace engine;

namespace {

// The level layer of the running game scene, found by the tags the level screens use.
vimo_HappyLayer* runningLevelLayer() {
    // Any missing step gives null; callers check it and then leave the level untouched.
    Scene* scene = Director::instance().getRunningScene();
    Node* game = scene ? scene->getChildByTag(vimo_StarScene::kTag) : nullptr;
    Node* layer = game ? game->getChildByTag(vimo_StarScene::kHappyLayerTag) : nullptr;
    return dynamic_cast<vimo_HappyLayer*>(layer);
}

}  // namespace

RefPtr<vimo_ReviveLayer> vimo_ReviveLayer::create() {
    auto layer = RefPtr<vimo_ReviveLayer>::adopt(new vimo_ReviveLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool vimo_ReviveLayer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

bool vimo_ReviveLayer::isReviveMode() {
    // With nothing stored the prompt counts as one after a win.
    return Settings::instance().getBool("IS_FUHUO", false);
}

void vimo_ReviveLayer::onEnter() {
    Layer::onEnter();
    UiPress::dimBehind(this);
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    if (!layout) return;
    // The level underneath must not take a touch while the prompt stands.
    uiLayer = UiPress::addModalLayout(this, layout.get(), kPriority);
    wireButton("btn_rate", kRateTag);
    wireButton("btn_close", kCloseTag);
    const bool revive = isReviveMode();
    // The revive of a timed level gives seconds, not moves: the prompt says what it gives.
    const bool timed = vimo_LevelJsonData::getInstance()->levelType == vimo_HappyLayer::kSeconds;
    ui::Widget* seconds = uiLayer->getWidgetByName("Image_fuhuo_time");
    // The moves picture also stands in on a timed level whose layout has no seconds picture, so a
    // revive prompt is not left without its text.
    if (ui::Widget* w = uiLayer->getWidgetByName("Image_fuhuo")) w->setVisible(revive && !(timed && seconds));
    if (seconds) seconds->setVisible(revive && timed);
    if (ui::Widget* w = uiLayer->getWidgetByName("Image_rate")) w->setVisible(!revive);
}

void vimo_ReviveLayer::wireButton(const char* name, int tag) {
    ui::Widget* button = uiLayer->getWidgetByName(name);
    if (!button) return;
    button->setTouchEnabled(true);
    UiPress::wire(button, tag,
                  [this](ui::Widget* sender, ui::TouchEventType type) { buttonCallback(sender, type); });
}

void vimo_ReviveLayer::buttonCallback(ui::Widget* sender, ui::TouchEventType type) {
    // busy covers only the short hold after a release; closing, set in released, stays set for
    // good and covers the rest of the prompt's life.
    if (busy || closing || !sender) return;
    if (!UiPress::follow(sender, type)) return;
    UiPress::holdBusy(this, busy, kBusyTime);
    const int tag = sender->getTag();
    RefPtr<vimo_ReviveLayer> keep(this);
    // The answer runs only after the button has been restored, so the lambda holds a reference to
    // the prompt and released checks again that it is still running.
    UiPress::restoreThen(sender, [keep, tag] { keep->released(tag); });
}

// One press does one thing: the prompt stays busy from the first answer until its close has run, which
// after a rating is a second later.
void vimo_ReviveLayer::released(int tag) {
    if (!isRunning() || closing) return;
    closing = true;
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    raiseRateLevel();
    if (tag == kRateTag) toRateNoGold();
    if (tag == kCloseTag) CloseRateB();
}

// Each answer puts the next prompt twice as far away.
void vimo_ReviveLayer::raiseRateLevel() {
    Settings& store = Settings::instance();
    // Starting from the default of 6, the first answer stores 12 and the second 24; rating and
    // closing count alike.
    store.setInt("HAVE_RATE_LEVEL", store.getInt("HAVE_RATE_LEVEL", kDefaultRateLevel) * 2);
    store.flush();
}

void vimo_ReviveLayer::toRateNoGold() {
    // Stored and flushed before the market opens, so the mark does not depend on the player coming
    // back to the game.
    Settings::instance().setBool("HAVE_RATE", true);
    Settings::instance().flush();
    OpJni::callToMarket();
    // The delay of one second outlasts the busy hold of half a second, which is why closing has to
    // block presses until CloseRate runs.
    scheduleOnce(
        "CloseRate", [this](float dt) { CloseRate(dt); }, kCloseDelay);
}

void vimo_ReviveLayer::CloseRate(float) {
    if (isReviveMode()) {
        fuhuo();
        return;
    }
    toWinScreen();
}

void vimo_ReviveLayer::CloseRateB() {
    // Closing after a loss gives no revive, unlike CloseRate; after a win both lead to the same
    // screen.
    if (isReviveMode()) {
        toLoseScreen();
        return;
    }
    toWinScreen();
}

void vimo_ReviveLayer::toWinScreen() {
    RefPtr<vimo_ReviveLayer> keep(this);
    if (vimo_HappyLayer* level = runningLevelLayer()) level->toWinlayer();
    leave();
}

void vimo_ReviveLayer::leave() {
    // The reference keeps uiLayer writable and the object valid while the parent lets go of it.
    // Callers that go on after leave hold their own.
    RefPtr<vimo_ReviveLayer> keep(this);
    removeAllChildren();
    uiLayer = nullptr;
    removeFromParent(true);
}

void vimo_ReviveLayer::fuhuo() {
    RefPtr<vimo_ReviveLayer> keep(this);
    Settings::Batch revive;
    Settings& store = Settings::instance();
    // Raises the same stored count that sets the coin price in the revive offer, so a revive won
    // by rating also moves that price.
    store.setInt("GAME_RESURRECTION", store.getInt("GAME_RESURRECTION", 0) + 1);
    store.flush();
    // The prompt is gone before the level resumes, so its modal layout cannot hold back touches on
    // the board.
    leave();
    if (vimo_HappyLayer* level = runningLevelLayer()) level->GameResurrection(nullptr);
}

void vimo_ReviveLayer::toLoseScreen() {
    RefPtr<vimo_ReviveLayer> keep(this);
    vimo_StarScene* scene = gameScene;
    leave();
    if (!scene) return;
    auto lose = vimo_DefeateLayer::create();
    // The prompt has already left by this point, so without a scene or a lose layer nothing takes
    // its place.
    if (!lose) return;
    lose->setvimo_StarScene(scene);
    scene->addChild(lose, vimo_StarScene::kEndScreenZ, vimo_StarScene::kDefeateTag);
}
