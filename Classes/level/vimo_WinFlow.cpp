/*
 * Runs the end of a won level as a chain of timers on the level layer. ShowShock turns the unspent
 * budget into flying stars, GameOverAddSkillMoveEnd makes a special of the piece a star reaches,
 * and the clean-up timer sets the specials off. GameWin polls until the board is calm, then stores
 * the result and opens the next screen. pendingBonus ties the steps together: it counts the stars
 * still to land and holds the clean-up back until it is zero. Stars and streaks are paired by
 * index, so their two lists must be filled and cleared together.
 */
#include "level/vimo_WinFlow.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"
#include "engine/ui/TextAtlas.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_ReviveLayer.h"
#include "level/vimo_StarScene.h"
#include "level/vimo_VictoryLayer.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/GameRandom.h"
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"

using namespace engine;

namespace {

// The layer finds its timers by these keys, so they must stay distinct; isScheduled and unschedule
// rely on kCleanUpKey.
constexpr const char* kShowShockKey = "ShowShock";
constexpr const char* kCleanUpStartKey = "RemoveExistingSkill";
constexpr const char* kCleanUpKey = "AutoRemoveExistingSkill";
constexpr const char* kGameWinKey = "GameWin";
constexpr const char* kStarImage = "vimo_Assets/PIC_XX.png";
constexpr const char* kStreakImage = "vimo_Assets/PIC_tip.png";
const Color3B kStarColour(255, 255, 81);
constexpr float kStarGap = 0.2f;
constexpr float kStarFlight = 0.2f;
constexpr float kBusyRetry = 0.8f;
constexpr float kMovesLookAgain = 3.0f;
constexpr float kSecondsLookAgain = 2.0f;
constexpr float kCleanUpAfterWave = 0.6f;
constexpr float kCleanUpInterval = 1.0f;
constexpr float kGameWinRetry = 0.5f;
constexpr int kSecondsPerStar = 3;
constexpr int kTrailZ = 100;
constexpr int kDefaultRateLevel = 6;

bool removable(const vimo_Object* piece) {
    return piece->getKind().isYes(OBJ::kRemovable);
}

}  // namespace

// ------------------------------------------------------------------ the end bonus

void vimo_WinFlow::ShowShock() {
    // While the layer reports movement no star is launched; the same call is repeated 0.8 seconds
    // later.
    if (layer_.isMove()) {
        layer_.scheduleOnce(
            kShowShockKey, [this](float) { ShowShock(); }, kBusyRetry);
        return;
    }
    const int levelType = layer_.getLevelType();
    const int movesLeft = layer_.getMovesLeft();
    const int secondsLeft = layer_.getSecondsLeft();
    if (levelType == vimo_HappyLayer::kMoves && movesLeft > 0) {
        // Five moves left launch five stars and look again after 5 * 0.2 + 3 = 4 seconds.
        // spendBudget has to bring the moves down to zero, or the next look would launch stars
        // again instead of reaching GameWin.
        GameOverAddSkill(layer_.getBudgetLabelPosition(), movesLeft, vimo_HappyLayer::kMoves);
        layer_.spendBudget();
        // The delay counts pendingBonus, not movesLeft, as a crowded board may offer fewer pieces
        // than there are moves.
        layer_.scheduleOnce(
            kShowShockKey, [this](float) { ShowShock(); }, pendingBonus * kStarGap + kMovesLookAgain);
        return;
    }
    // Up to two seconds make no star.
    if (levelType == vimo_HappyLayer::kSeconds && (secondsLeft < -2 || secondsLeft > 2)) {
        // Integer division drops the remainder: 10 seconds left give 3 stars.
        GameOverAddSkill(layer_.getBudgetLabelPosition(), secondsLeft / kSecondsPerStar,
                         vimo_HappyLayer::kSeconds);
        layer_.spendBudget();
        layer_.scheduleOnce(
            kShowShockKey, [this](float) { ShowShock(); }, pendingBonus * kStarGap + kSecondsLookAgain);
        return;
    }
    if (levelType == vimo_HappyLayer::kSeconds) layer_.spendBudget();
    layer_.setBudgetText(0);
    // AutoRemoveExistingSkill does nothing while this is above zero, so a leftover count would
    // block the clean-up that GameWin waits for.
    pendingBonus = 0;
    GameWin();
}

// Collects ordinary removable pieces row by row. For a colour ball the choice is wider: pieces
// that cannot become specials and pieces with a bomb charge count too.
void vimo_WinFlow::collectBonusCandidates(bool forColourBall) {
    bonusCandidates.clear();
    vimo_Map* map = layer_.getMap();
    if (!map) return;
    for (int row = 0; row < map->getRows(); ++row) {
        for (int col = 0; col < map->getCols(); ++col) {
            vimo_Object* piece = map->getObj(row, col);
            if (!piece || !removable(piece) || piece->getObjSkillType() != SkillType::Normal) continue;
            // A bomb charge would go off when its piece became a special.
            if (!forColourBall && (!piece->getKind().isYes(OBJ::kRunsMakeSpecials) ||
                                   piece->getObjActionType() == ActionType::Zhadan))
                continue;
            bonusCandidates.push_back(piece);
        }
    }
}

// Draws without replacement, so one wave does not hit the same piece twice. With 7 candidates a
// unit() of 0.5 gives 3.5 and thus index 3; unit() has to stay below 1. The list holds raw
// pointers, so draw only right after collectBonusCandidates, as both callers do.
vimo_Object* vimo_WinFlow::createShock() {
    while (!bonusCandidates.empty()) {
        const auto index =
            static_cast<size_t>(GameRandom::unit() * static_cast<double>(bonusCandidates.size()));
        vimo_Object* piece = bonusCandidates[index];
        bonusCandidates.erase(bonusCandidates.begin() + static_cast<std::ptrdiff_t>(index));
        if (piece && removable(piece) && piece->getObjSkillType() == SkillType::Normal) return piece;
    }
    return nullptr;
}

// Launches at most one star per candidate. Star i waits i * 0.2 seconds, flies for 0.2 and shrinks
// for 0.2, so the last of five lands after 0.8 + 0.4 = 1.2 seconds, ahead of the clean-up at 5 *
// 0.2 + 0.6 = 1.6.
void vimo_WinFlow::GameOverAddSkill(Vec2 start, int count, int budgetKind) {
    collectBonusCandidates(false);
    const int n = std::clamp(count, 0, static_cast<int>(bonusCandidates.size()));
    bonusLevelType = budgetKind;
    bonusCount = n;
    pendingBonus = n;
    for (int i = 0; i < n; ++i) {
        vimo_Object* piece = createShock();
        if (!piece) {
            pendingBonus -= 1;
            continue;
        }
        auto star = Sprite::create(kStarImage);
        star->setColor(kStarColour);
        star->setPosition(start);
        star->setScale(2.0f);
        layer_.addChild(star, vimo_HappyLayer::kBonusStarZ);
        bonusSprites.emplace_back(star.get());

        // The reference travels in the landing callback and keeps the piece alive until the star
        // arrives, even if the board drops it meanwhile. The place the star flies to is fixed at
        // launch.
        RefPtr<vimo_Object> target(piece);
        Node* starNode = star.get();
        auto flight = Sequence::create({
            DelayTime::create(static_cast<float>(i) * kStarGap),
            CallFunc::create([this, starNode, i] { upConditionNum(starNode, i); }),
            MoveTo::create(kStarFlight, vimo_HappyLayer::positionIn(&layer_, piece)),
            ScaleTo::create(kStarFlight, 1.0f),
            CallFunc::create([this, starNode, target] { GameOverAddSkillMoveEnd(starNode, target.get()); }),
        });
        flight->setTag(vimo_HappyLayer::kBonusFlightTag);
        star->runAction(flight);

        auto streak = MotionStreak::create(0.2f, 1.0f, 30.0f, kStarColour, kStreakImage);
        streak->setPosition(start);
        layer_.addChild(streak, vimo_HappyLayer::kBonusStarZ);
        bonusStreaks.emplace_back(streak.get());
    }
    layer_.scheduleOnce(
        kCleanUpStartKey, [this](float) { RemoveExistingSkill(); },
        static_cast<float>(n) * kStarGap + kCleanUpAfterWave);
}

void vimo_WinFlow::musicShock() {
    vimo_EarController::shareSoundController()->effectSound("shock");
}

void vimo_WinFlow::upConditionNum(Node* node, int index) {
    (void)node;
    musicShock();
    // With five stars, star 0 leaves 5 - 0 - 1 = 4 to go.
    const int starsLeft = bonusCount - index - 1;
    layer_.setBudgetText(bonusLevelType == vimo_HappyLayer::kMoves ? starsLeft + layer_.getMovesLeft()
                                                                   : 5 * starsLeft + layer_.getSecondsLeft());
    ui::TextAtlas* budgetLabel = layer_.getBudgetLabel();
    if (!budgetLabel) return;
    // A bounce lasts 0.2 seconds, as long as the gap between two stars, so one still running is
    // stopped before the next begins.
    budgetLabel->stopAllActions();
    budgetLabel->runAction(
        Sequence::create({ScaleTo::create(0.1f, 1.4f), ScaleTo::create(0.1f, 1.2f)}).get());
}

// Hangs the trail on the piece itself, so that it moves along if the piece falls.
void vimo_WinFlow::caiqiuremove(vimo_Object* piece) {
    auto holder = Sprite::create();
    const ObjAction trail = vimo_ActionCsvData::SharedActionData()->GetObjActionByKey("LIUXING");
    auto look = Armature::create(trail[ObjAction::kArmatureName]);
    look->play("vimo_liuxing_remove");
    holder->addChild(look);
    holder->setPosition(0, 0);
    piece->addChild(holder, kTrailZ);
}

void vimo_WinFlow::GameOverAddSkillMoveEnd(Node* sprite, vimo_Object* piece) {
    if (piece) {
        caiqiuremove(piece);
        // A piece that has already left the board, or whose removal began, keeps its kind.
        vimo_Map* map = layer_.getMap();
        const bool onBoard = map && map->getObj(piece->getRow(), piece->getCol()) == piece;
        if (onBoard && !piece->getIsRemoveing()) {
            // r runs from 0 to 999, which makes both directions equally likely.
            const int r = static_cast<int>(GameRandom::unit() * 1000);
            piece->ChangeObjSkillType(r > 499 ? SkillType::V : SkillType::H);
        }
        // The points are given even when the piece could no longer change.
        layer_.showScore(vimo_HappyLayer::kBonusPoints, piece);
    }
    // bonusSprites still holds a reference, so showLiuxing can go on reading the star's position
    // after this.
    if (sprite && sprite->getParent()) sprite->removeFromParent();
    // Stays at zero if ShowShock has already reset the count before a late star lands.
    pendingBonus = std::max(0, pendingBonus - 1);
}

void vimo_WinFlow::showLiuxing() {
    for (size_t k = 0; k < bonusStreaks.size() && k < bonusSprites.size(); ++k)
        bonusStreaks[k]->setPosition(bonusSprites[k]->getPosition());
}

void vimo_WinFlow::clearBonus() {
    bonusSprites.clear();
    bonusStreaks.clear();
}

// ------------------------------------------------------------------ clean-up of standing specials

void vimo_WinFlow::RemoveExistingSkill() {
    // GameWin calls this every half second while it waits, so a timer already counting is left to
    // finish its second.
    if (layer_.isScheduled(kCleanUpKey)) return;
    layer_.schedule(
        kCleanUpKey, [this](float dt) { AutoRemoveExistingSkill(dt); }, kCleanUpInterval);
}

void vimo_WinFlow::AutoRemoveExistingSkill(float dt) {
    (void)dt;
    if (pendingBonus > 0) return;
    // One run of the timer sets off one special. GameWin starts it again while the board still
    // holds any.
    layer_.unschedule(kCleanUpKey);
    setOffFirstSpecial();
}

// Scans from row 0 and stops at the first special whose removal has not begun, so one call sets
// off at most one and the chain it causes can play out before the next.
bool vimo_WinFlow::setOffFirstSpecial() {
    vimo_Map* map = layer_.getMap();
    vimo_RemoveLogic* mode = map ? map->getRemoveLogic() : nullptr;
    if (!mode) return false;
    for (int row = 0; row < map->getRows(); ++row) {
        for (int col = 0; col < map->getCols(); ++col) {
            vimo_Object* piece = map->getObj(row, col);
            if (!piece || piece->getIsRemoveing()) continue;
            switch (piece->getObjSkillType()) {
                case SkillType::H:
                    mode->ExplodeObjH(row, col);
                    return true;
                case SkillType::V:
                    mode->ExplodeObjV(row, col);
                    return true;
                case SkillType::X:
                    mode->ExplodeObjX(row, col);
                    return true;
                case SkillType::Caiqiu: {
                    // The reference keeps the ball alive through the call. Its partner is a random
                    // ordinary piece, or nullptr when the board has none left.
                    RefPtr<vimo_Object> ball(piece);
                    collectBonusCandidates(true);
                    mode->removeHomochromy(createShock(), ball.get());
                    return true;
                }
                // The level could never end while one of these stood, as the final step waits for a
                // board without specials.
                case SkillType::HV:
                    mode->ExplodeObjHV(row, col);
                    return true;
                case SkillType::Bomb:
                    mode->ExplodeObjBOMB(row, col, 1);
                    return true;
                default:
                    break;
            }
        }
    }
    return false;
}

// Pieces whose removal has begun count too, which keeps GameWin waiting until they have left the
// board.
bool vimo_WinFlow::boardHoldsSpecial() const {
    vimo_Map* map = layer_.getMap();
    if (!map) return false;
    for (int row = 0; row < map->getRows(); ++row)
        for (int col = 0; col < map->getCols(); ++col)
            if (vimo_Object* piece = map->getObj(row, col))
                if (piece->getObjSkillType() != SkillType::Normal) return true;
    return false;
}

// ------------------------------------------------------------------ the result

void vimo_WinFlow::GameWin() {
    // Nothing below may run before the last explosions are over, so that their points are part of
    // the score that is stored.
    if (boardHoldsSpecial() || layer_.isMove()) {
        RemoveExistingSkill();
        layer_.scheduleOnce(
            kGameWinKey, [this](float) { GameWin(); }, kGameWinRetry);
        return;
    }
    layer_.freezeLevel();
    // The whole result reaches the disk in one write: a stop halfway never keeps the score without
    // the stars or the stars without the next level.
    Settings::Batch result;
    UserData* user = UserData::sharedUserData();
    user->setisGameFinished(true);
    user->EndGameState(1);
    storeResult();
    const int rateLevel = Settings::instance().getInt("HAVE_RATE_LEVEL", kDefaultRateLevel);
    LOG_DEBUG("fivestar level %d", rateLevel);
    layer_.setPhase(vimo_HappyLayer::Phase::Won);
    // Without a stored value the limit is 6: level 5 opens the win screen at once, level 6 gets
    // the prompt first.
    if (layer_.getLevel() < rateLevel) {
        OpJni::onEvent("win_level", "level_id", layer_.getLevel());
        openWinScreen();
        return;
    }
    // This path does not report win_level; toWinlayer does so when it opens the win screen.
    Settings::instance().setBool("IS_FUHUO", false);
    Settings::instance().flush();
    auto prompt = vimo_ReviveLayer::create();
    vimo_StarScene* gameScene = layer_.getGameScene();
    if (!prompt || !gameScene) return;
    prompt->setvimo_StarScene(gameScene);
    gameScene->addChild(prompt, vimo_StarScene::kReviveZ, vimo_StarScene::kReviveTag);
}

void vimo_WinFlow::keepWinSoFar() {
    // One write, as the final result: a stop halfway never keeps the score without the next level.
    Settings::Batch win;
    UserData* user = UserData::sharedUserData();
    const int level = layer_.getLevel();
    user->EndGameState(1);
    user->SetLevelScore(level, layer_.getScore());
    // With 3 stars stored and 2 earned now, 3 stay; storeResult would write 2.
    user->SetLevelStarNum(level, std::max(user->GetLevelStarNum(level), layer_.getStars()));
    user->SetUnlockLevel(level);
}

// Expects its caller to hold a Settings::Batch, as GameWin does, so that the three values are
// written together.
void vimo_WinFlow::storeResult() {
    UserData* user = UserData::sharedUserData();
    const int level = layer_.getLevel();
    user->SetLevelScore(level, layer_.getScore());
    // This attempt's stars replace the stored ones, even fewer of them.
    user->SetLevelStarNum(level, layer_.getStars());
    user->SetUnlockLevel(level);
}

void vimo_WinFlow::toWinlayer() {
    OpJni::onEvent("win_level", "level_id", layer_.getLevel());
    openWinScreen();
}

void vimo_WinFlow::openWinScreen() {
    vimo_StarScene* gameScene = layer_.getGameScene();
    if (!gameScene) return;
    auto screen = vimo_VictoryLayer::create();
    if (!screen) return;
    // Set before the screen is added, so that it knows its scene by the time it enters.
    screen->setvimo_StarScene(gameScene);
    gameScene->addChild(screen, vimo_StarScene::kEndScreenZ, vimo_StarScene::kVictoryTag);
}
