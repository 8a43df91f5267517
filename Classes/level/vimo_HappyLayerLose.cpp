// The level layer's part of a lost level: what follows the loss (the revive offer, the rate prompt in
// its revive mode, or the lose screen) and the revive that gives the player a few more moves or
// seconds with the score, the stars and the collected targets kept.
#include <cstdlib>

#include "board/vimo_Map.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "engine/ui/TextAtlas.h"
#include "level/vimo_DefeateLayer.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_RebornUILayer.h"
#include "level/vimo_ReviveLayer.h"
#include "level/vimo_StarScene.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"

using namespace engine;

namespace {

constexpr const char* kReviveCountKey = "GAME_RESURRECTION";
constexpr const char* kCheckKey = "CheckGameState";
constexpr const char* kClockKey = "upTime";
constexpr int kReviveMoves = 3;
constexpr int kReviveSeconds = 5;
// From this level on a player who has not rated the game may be asked to rate it for the revive.
constexpr int kFirstRateLevel = 4;
// With a rewarded video ready, the rate prompt comes one time in ten.
constexpr int kOfferShare = 89;

void effect(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

}  // namespace

vimo_HappyLayer::AfterLoss vimo_HappyLayer::afterLossFor(int reviveCount, bool videoReady, bool haveRated,
                                                         int level, double u) {
    if (reviveCount >= 1) return AfterLoss::LoseScreen;
    const bool mayAskToRate = !haveRated && level >= kFirstRateLevel;
    if (!mayAskToRate) return AfterLoss::ReviveOffer;
    if (videoReady && static_cast<int>(u * 100) <= kOfferShare) return AfterLoss::ReviveOffer;
    return AfterLoss::RatePrompt;
}

void vimo_HappyLayer::chooseAfterLoss() {
    phase_ = Phase::Lost;
    Settings& settings = Settings::instance();
    const int reviveCount = settings.getInt(kReviveCountKey, 0);
    // Only a first loss of the attempt draws: after a revive the lose screen follows at once.
    const double u = reviveCount >= 1 ? 0.0 : lrand48() / 2147483648.0;
    const bool videoReady = reviveCount >= 1 ? false : OpJni::callIsVideoReady();
    // A revive, bought or rated for, would only add moves to a board on which none can be made.
    if (boardHasNoMove) {
        LOG_INFO("level %d: no deal of the board gives a move; no revive is offered", level);
        openLoseScreen();
        return;
    }
    switch (afterLossFor(reviveCount, videoReady, settings.getBool("HAVE_RATE", false), level, u)) {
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

void vimo_HappyLayer::openLoseScreen() {
    if (!gameScene) return;
    auto lose = vimo_DefeateLayer::create();
    lose->setTag(vimo_StarScene::kDefeateTag);
    lose->setvimo_StarScene(gameScene);
    gameScene->addChild(lose, vimo_StarScene::kEndScreenZ);
}

void vimo_HappyLayer::openReviveOffer() {
    if (!gameScene) return;
    auto offer = vimo_RebornUILayer::create();
    offer->setvimo_StarScene(gameScene);
    offer->setTag(vimo_StarScene::kRebornTag);
    gameScene->addChild(offer, vimo_StarScene::kRebornZ);
}

void vimo_HappyLayer::openRatePrompt() {
    Settings::instance().setBool("IS_FUHUO", true);
    if (!gameScene) return;
    auto prompt = vimo_ReviveLayer::create();
    if (!prompt) return;
    prompt->setTag(vimo_StarScene::kReviveTag);
    prompt->setvimo_StarScene(gameScene);
    gameScene->addChild(prompt, vimo_StarScene::kReviveZ);
}

// ------------------------------------------------------------------ the revive

void vimo_HappyLayer::GameResurrection(Node* sender) {
    (void)sender;
    effect("btnClick");
    OpJni::hiddenIcon();
    const vimo_LevelJsonData* data = vimo_LevelJsonData::getInstance();
    levelType = data->levelType;
    levelCondition = data->levelCondition;
    targetType = data->targetType;
    targetScore = data->targetScore;
    if (levelType == kMoves) {
        addmoves(kReviveMoves);
    } else {
        addTime1(kReviveSeconds);
    }
    Settings::instance().setBool("Can_whtch_video", true);
}

void vimo_HappyLayer::addmoves(int n) {
    movesLeft += n;
    setBudgetText(movesLeft);
    pulseBudgetLabel();
    schedule(
        kCheckKey, [this](float dt) { CheckGameState(dt); }, kCheckInterval);
    resumeAfterRevive();
}

void vimo_HappyLayer::addTime1(int n) {
    secondsLeft += n;
    setBudgetText(secondsLeft);
    pulseBudgetLabel();
    effect("addTime");
    schedule(
        kClockKey, [this](float dt) { upTime(dt); }, kClockInterval);
    schedule(
        kCheckKey, [this](float dt) { CheckGameState(dt); }, kCheckInterval);
    resumeAfterRevive();
    Settings::instance().setBool("Can_whtch_video", true);
}

void vimo_HappyLayer::resumeAfterRevive() {
    if (gameScene) gameScene->setTouchEnabled(true, 0, true);
    UserData* user = UserData::sharedUserData();
    user->EndGameState(1);
    user->setisGameFinished(false);
    user->setisGameCompleted(false);
    outOfBudget = false;
    phase_ = Phase::Playing;
    if (gameScene) gameScene->resume();
    resume();
    if (map && map->getRemoveLogic()) map->getRemoveLogic()->resume();
}

void vimo_HappyLayer::refreshGold() {
    Node* offer = gameScene ? gameScene->getChildByTag(vimo_StarScene::kRebornTag) : nullptr;
    if (auto* reborn = dynamic_cast<vimo_RebornUILayer*>(offer)) reborn->refeshGold();
}
