/*
 * Builds and runs one level. init fixes the level number, adds the board, then the level layer
 * that is handed the board, and asks that layer to show the objective. No frame updates are
 * scheduled until gameStart, which also sets the tutorial going; from then on update drives both
 * children by hand. The board and level layer pointers may be null when their creation failed, so
 * nearly every method checks them before use. PauseGame and resumeGame must stay mirror images,
 * because this layer, the level layer and the board are each frozen separately.
 */
#include "level/vimo_StarScene.h"
#include "level/vimo_GameStop.h"

#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"
#include "level/vimo_HappyLayer.h"
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tutorial/vimo_TutorialManager.h"

using namespace engine;

RefPtr<Scene> vimo_StarScene::scene() {
    auto scene = Scene::create();
    auto layer = create();
    // A failed layer still yields a scene, only an empty one.
    if (layer) scene->addChild(layer, 0, kTag);
    return scene;
}

RefPtr<vimo_StarScene> vimo_StarScene::create() {
    auto layer = RefPtr<vimo_StarScene>::adopt(new vimo_StarScene());
    if (!layer->init()) return nullptr;
    return layer;
}

vimo_StarScene::vimo_StarScene() = default;

bool vimo_StarScene::init() {
    setTag(kTag);
    // Read once and kept: the victory screen raises currentLevel while this scene still stands,
    // and the level being played must not change with it. It has to be set before the board and
    // level layer are created from it.
    level = UserData::sharedUserData()->currentLevel;
    Settings::instance().setBool("Can_whtch_video", false);
    Settings::instance().setBool("VIDEO_GET_COINS", false);
    // The board brings the level's background (under its cells).
    addBoard();
    // Needs the board to exist already, since the map pointer is handed over here and not
    // refreshed later.
    addHappyLayer();
    showTarget();
    return true;
}

void vimo_StarScene::addBoard() {
    auto board = vimo_Map::create(level);
    if (!board) return;
    board->SetGameScene(this);
    // Plain pointer without ownership: addChild makes this layer the owner, so the pointer stays
    // good as long as the board remains its child.
    map = board.get();
    addChild(map);
}

void vimo_StarScene::addHappyLayer() {
    auto layer = vimo_HappyLayer::create(level);
    if (!layer) return;
    happyLayer = layer.get();
    happyLayer->setTag(kHappyLayerTag);
    happyLayer->SetMapLayer(map);
    happyLayer->SetGameScene(this);
    addChild(happyLayer, 0, kHappyLayerTag);
}

void vimo_StarScene::showTarget() {
    if (happyLayer) happyLayer->showTarget();
}

void vimo_StarScene::gameStart() {
    // A second call would schedule the updates and start the tutorial again, so it is ignored.
    if (started_) return;
    started_ = true;
    setTouchEnabled(true, 0, true);
    setKeypadEnabled(true);
    scheduleUpdate();
    if (happyLayer) happyLayer->gameStarted();
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    // The tutorial gets its level and its scene before it is started.
    tutorial->InitTutorialData(level);
    tutorial->setgameScene(this);
    tutorial->startTutorial();
}

void vimo_StarScene::onEnter() {
    Layer::onEnter();
    vimo_EarController::shareSoundController()->backgroundSound(kBackgroundMusic, true);
    setTouchEnabled(true, 0, true);
    OpJni::umengStartLevel(level);
    OpJni::onEvent("into_level", "level_id", level);
}

// A level's layouts, their animations and its pictures are not needed by the screens after it.
void vimo_StarScene::onExit() {
    Layer::onExit();
    ui::LayoutLoader::purge();
    ui::UIAnimationManager::instance().purge();
    TextureCache::instance().removeAll();
}

void vimo_StarScene::update(float dt) {
    // The board moves first, so the level layer works on the board's state of the same frame. When
    // this layer is paused its update stops, and with it both of these calls.
    if (map) map->update(dt);
    if (happyLayer) happyLayer->update(dt);
}

// ------------------------------------------------------------------ touches and the back key

bool vimo_StarScene::onTouchBegan(const Touch& t) {
    if (!happyLayer || !map) return false;
    if (hasChildTagged(kBuyItemTag)) return false;
    // A frozen level takes no swap (its interaction mode would not finish one).
    if (isPaused()) return false;
    // A touch is taken only while the level's own budget lasts: seconds an add-time charge brings to a
    // moves level must not buy extra swaps once the moves are spent.
    bool budgetLeft = false;
    switch (happyLayer->getLevelType()) {
        case vimo_HappyLayer::kMoves:
            budgetLeft = happyLayer->getMovesLeft() > 0;
            break;
        case vimo_HappyLayer::kSeconds:
            budgetLeft = happyLayer->getSecondsLeft() > 0;
            break;
        default:
            // Other level types accept a touch while either budget lasts: 0 moves with 5 seconds
            // left still passes, 0 and 0 does not.
            budgetLeft = happyLayer->getMovesLeft() > 0 || happyLayer->getSecondsLeft() > 0;
            break;
    }
    if (!budgetLeft) return false;
    return map->TouchBegan(t);
}

void vimo_StarScene::onTouchMoved(const Touch& t) {
    // The budget is tested when a touch begins, not here, so a drag already under way still
    // reaches the board after the last second has run out.
    if (map) map->TouchMoved(t);
}

void vimo_StarScene::onTouchEnded(const Touch& t) {
    if (map) map->TouchEnded(t);
}

bool vimo_StarScene::onKeyBack() {
    // Each path returns true, also those that do nothing, so the key is used up here. Before play
    // starts and while an end, revive, shop or pause screen stands, it has no other effect.
    if (!started_) return true;
    if (hasChildTagged(kRebornTag)) return true;
    if (hasChildTagged(kVictoryTag) || hasChildTagged(kDefeateTag) || hasChildTagged(kGameStopTag))
        return true;
    if (hasChildTagged(kBuyItemTag) || hasChildTagged(kReviveTag)) return true;
    // A level frozen while its pause screen could not open (its layout missing) is unfrozen here.
    if (pausedByPlayer_) {
        resumeGame();
        return true;
    }
    onPause();
    return true;
}

// ------------------------------------------------------------------ pausing

bool vimo_StarScene::canPause() const {
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    // A level with a tutorial can be paused only once the tutorial allows it; a level without one
    // skips this test.
    if (tutorial->isHasToutorial(level) && !tutorial->isPauseTrue()) return false;
    return !hasChildTagged(kTutorialOverlayTag);
}

void vimo_StarScene::onPause() {
    if (!canPause()) return;
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    PauseGame();
    // Set here and not in PauseGame, so that a freeze made by calling PauseGame directly is not
    // undone by the back key.
    pausedByPlayer_ = true;
    vimo_GameStop::openOn(this);
}

void vimo_StarScene::PauseGame() {
    AudioEngine::instance().pauseMusic();
    pause();
    if (happyLayer) happyLayer->pause();
    if (map) map->freeze();
    UserData::sharedUserData()->EndGameState(1);
}

void vimo_StarScene::resumeGame() {
    // Cleared first, so the next back key press pauses again instead of resuming.
    pausedByPlayer_ = false;
    vimo_EarController::shareSoundController()->backgroundSound(kBackgroundMusic, true);
    resume();
    if (happyLayer) happyLayer->resume();
    if (map) map->thaw();
}

// ------------------------------------------------------------------ forwarders from the board

void vimo_StarScene::GameMove() {
    if (happyLayer) happyLayer->GameMove();
}

void vimo_StarScene::RemoveObj(vimo_Object* piece) {
    if (happyLayer) happyLayer->RemoveObj(piece);
}

void vimo_StarScene::RemoveGrid(vimo_LowGrid* cell) {
    if (happyLayer) happyLayer->RemoveGrid(cell);
}

void vimo_StarScene::addTime() {
    if (happyLayer) happyLayer->addTime();
}

void vimo_StarScene::addTimeAnim(Vec2 point) {
    if (happyLayer) happyLayer->addTimeAnim(point);
}

void vimo_StarScene::toRemoveExistingSkill() {
    if (happyLayer) happyLayer->RemoveExistingSkill();
}

void vimo_StarScene::noMovePossible() {
    if (happyLayer) happyLayer->noMovePossible();
}
