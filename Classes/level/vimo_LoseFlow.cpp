/*
 * Carries a level from its spent budget to the screen that follows, and back into play if the
 * player gets a revive. GameLose waits for the board to settle, checks the objective once more,
 * records the loss, freezes the level and hands over to chooseAfterLoss, which opens one of three
 * layers. GameResurrection goes the other way: it adds budget, restarts the timers and lifts the
 * freeze. The phase, budget and board belong to the level layer behind layer_, while the revive
 * count and prompt mode are kept in Settings.
 */
#include "level/vimo_LoseFlow.h"

#include <cstdlib>

#include "board/vimo_Map.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "level/vimo_DefeateLayer.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_RebornUILayer.h"
#include "level/vimo_ReviveLayer.h"
#include "level/vimo_StarScene.h"
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"

using namespace engine;

namespace {

constexpr const char* kLoseRetryKey = "GameLose";
constexpr const char* kReviveCountKey = "GAME_RESURRECTION";
constexpr float kLoseRetry = 0.5f;
constexpr int kReviveMoves = 3;
constexpr int kReviveSeconds = 5;
// From this level on a player who has not rated the game may be asked to rate it for the revive.
constexpr int kFirstRateLevel = 4;
// With a rewarded video ready, the rate prompt comes one time in ten.
constexpr int kOfferShare = 89;
// A level's losses are counted up to this many.
constexpr int kLossesCounted = 9;

void effect(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

}  // namespace

// Decides from its arguments alone, with the random draw u passed in. Level 3 gets the revive
// offer in any case; an unrated player at level 4 without a video ready gets the rate prompt.
vimo_LoseFlow::AfterLoss vimo_LoseFlow::afterLossFor(int reviveCount, bool videoReady, bool haveRated,
                                                     int level, double u) {
    if (reviveCount >= 1) return AfterLoss::LoseScreen;
    const bool mayAskToRate = !haveRated && level >= kFirstRateLevel;
    if (!mayAskToRate) return AfterLoss::ReviveOffer;
    // u is cut to a whole percentage, so 0 to 89 mean the offer and 90 to 99 the prompt: 0.895
    // becomes 89 and still gives the offer, 0.95 gives the prompt.
    if (videoReady && static_cast<int>(u * 100) <= kOfferShare) return AfterLoss::ReviveOffer;
    return AfterLoss::RatePrompt;
}

// ------------------------------------------------------------------ the loss

void vimo_LoseFlow::GameLose() {
    using Phase = vimo_HappyLayer::Phase;
    // The retries below find the phase at Losing, so the banner appears on the first pass alone.
    if (layer_.getPhase() == Phase::Playing && !layer_.isObjectiveMet())
        layer_.showBanner(layer_.getLevelType() == vimo_HappyLayer::kSeconds ? "Out of time"
                                                                             : "Out of moves");
    if (layer_.getPhase() == Phase::Playing) layer_.setPhase(Phase::Losing);
    // loseWaitDone forces at least one wait of half a second even on a still board; after that the
    // retries go on just as long as isMove() holds.
    if (layer_.isMove() || !loseWaitDone) {
        loseWaitDone = true;
        layer_.scheduleOnce(
            kLoseRetryKey, [this](float) { GameLose(); }, kLoseRetry);
        return;
    }
    layer_.showBudget();
    // The last move can still bring in what was missing while the board settles. The level then
    // counts as completed, and this must be tested before anything of the loss is recorded.
    if (layer_.isObjectiveMet()) {
        layer_.Completed();
        return;
    }
    // The loss, its lose count and the mode of the prompt that follows are written as one.
    Settings::Batch loss;
    UserData* user = UserData::sharedUserData();
    const int level = layer_.getLevel();
    user->setisGameFinished(true);
    user->EndGameState(2);
    user->SetLevelScore(level, layer_.getScore());
    OpJni::umengFialLevel(level);
    OpJni::onEvent("fail_level", "level_id", level);
    const int losses = user->getLevelLoseTimes(level);
    // The count stops at 9: an eighth loss is followed by 9, and further losses leave it there.
    if (losses < kLossesCounted) user->setLevelLoseTimes(level, losses + 1);
    layer_.freezeLevel();
    chooseAfterLoss();
}

// Gathers the inputs for afterLossFor and opens the layer it names. A board without a possible
// move overrides that choice.
void vimo_LoseFlow::chooseAfterLoss() {
    layer_.setPhase(vimo_HappyLayer::Phase::Lost);
    Settings& settings = Settings::instance();
    const int reviveCount = settings.getInt(kReviveCountKey, 0);
    // Only a first loss of the attempt draws: after a revive the lose screen follows at once.
    const double u = reviveCount >= 1 ? 0.0 : lrand48() / 2147483648.0;
    // After a revive the lose screen is certain, so the platform is not asked about a video.
    const bool videoReady = reviveCount >= 1 ? false : OpJni::callIsVideoReady();
    // A revive, bought or rated for, would only add moves to a board on which none can be made.
    if (layer_.isBoardWithoutMove()) {
        LOG_INFO("level %d: no deal of the board gives a move; no revive is offered", layer_.getLevel());
        openLoseScreen();
        return;
    }
    switch (
        afterLossFor(reviveCount, videoReady, settings.getBool("HAVE_RATE", false), layer_.getLevel(), u)) {
        case AfterLoss::LoseScreen:
            openLoseScreen();
            break;
        case AfterLoss::ReviveOffer:
            openReviveOffer();
            break;
        case AfterLoss::RatePrompt:
            openRatePrompt();
            break;
    }
}

void vimo_LoseFlow::openLoseScreen() {
    vimo_StarScene* gameScene = layer_.getGameScene();
    if (!gameScene) return;
    auto lose = vimo_DefeateLayer::create();
    lose->setTag(vimo_StarScene::kDefeateTag);
    lose->setvimo_StarScene(gameScene);
    gameScene->addChild(lose, vimo_StarScene::kEndScreenZ);
}

// The tag set here is the one refreshGold looks for.
void vimo_LoseFlow::openReviveOffer() {
    vimo_StarScene* gameScene = layer_.getGameScene();
    if (!gameScene) return;
    auto offer = vimo_RebornUILayer::create();
    offer->setvimo_StarScene(gameScene);
    offer->setTag(vimo_StarScene::kRebornTag);
    gameScene->addChild(offer, vimo_StarScene::kRebornZ);
}

// The mode is written before the prompt is created, so the prompt can already read it; GameWin
// writes false for the same prompt after a win.
void vimo_LoseFlow::openRatePrompt() {
    Settings::instance().setBool("IS_FUHUO", true);
    vimo_StarScene* gameScene = layer_.getGameScene();
    if (!gameScene) return;
    auto prompt = vimo_ReviveLayer::create();
    if (!prompt) return;
    prompt->setTag(vimo_StarScene::kReviveTag);
    prompt->setvimo_StarScene(gameScene);
    gameScene->addChild(prompt, vimo_StarScene::kReviveZ);
}

// ------------------------------------------------------------------ the revive

void vimo_LoseFlow::GameResurrection(Node* sender) {
    (void)sender;
    effect("btnClick");
    OpJni::hiddenIcon();
    // The objective is read again from the level data before the branch below, which depends on
    // the level type.
    layer_.readObjective(*vimo_LevelJsonData::getInstance());
    if (layer_.getLevelType() == vimo_HappyLayer::kMoves) {
        addmoves(kReviveMoves);
    } else {
        addTime1(kReviveSeconds);
    }
    Settings::instance().setBool("Can_whtch_video", true);
}

// The budget is added before the state check is scheduled and play resumes, so the check does not
// meet the spent budget that led to the loss.
void vimo_LoseFlow::addmoves(int n) {
    layer_.giveBudget(vimo_HappyLayer::kMoves, n);
    layer_.scheduleStateCheck();
    resumeAfterRevive();
}

// A timed level needs its clock scheduled again as well as the state check; a level with moves
// needs just the check.
void vimo_LoseFlow::addTime1(int n) {
    layer_.giveBudget(vimo_HappyLayer::kSeconds, n);
    effect("addTime");
    layer_.scheduleClock();
    layer_.scheduleStateCheck();
    resumeAfterRevive();
    Settings::instance().setBool("Can_whtch_video", true);
}

// Undoes what the loss set up: touch comes back, the finished flags are cleared, the phase returns
// to Playing, and the scene, the layer and the board run again. With the phase at Playing,
// GameLose can announce another loss.
void vimo_LoseFlow::resumeAfterRevive() {
    vimo_StarScene* gameScene = layer_.getGameScene();
    if (gameScene) gameScene->setTouchEnabled(true, 0, true);
    UserData* user = UserData::sharedUserData();
    user->EndGameState(1);
    user->setisGameFinished(false);
    user->setisGameCompleted(false);
    layer_.setPhase(vimo_HappyLayer::Phase::Playing);
    if (gameScene) gameScene->resume();
    layer_.resume();
    vimo_Map* map = layer_.getMap();
    if (map) map->thaw();
}

// Finds the offer by its tag and checks its type, so the call does nothing when no revive offer is
// open.
void vimo_LoseFlow::refreshGold() {
    vimo_StarScene* gameScene = layer_.getGameScene();
    Node* offer = gameScene ? gameScene->getChildByTag(vimo_StarScene::kRebornTag) : nullptr;
    if (auto* reborn = dynamic_cast<vimo_RebornUILayer*>(offer)) reborn->refeshGold();
}
