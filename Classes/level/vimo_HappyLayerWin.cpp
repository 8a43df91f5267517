// The win of a level, after the announcement: the remaining budget flies to the board as stars that

#include "platform/GameRandom.h"
// make row and column specials, every special still standing is set off one per second, and once the
// board is calm the result is stored and the win screen (or first the rate prompt) opens.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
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
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"

using namespace engine;

namespace {

// Each key names one scheduled callback of this layer. kCleanUpKey is also queried with
// isScheduled, so the clean-up timer must be started under this key and no other.
constexpr const char* kShowShockKey = "ShowShock";
constexpr const char* kCleanUpStartKey = "RemoveExistingSkill";
constexpr const char* kCleanUpKey = "AutoRemoveExistingSkill";
constexpr const char* kGameWinKey = "GameWin";
constexpr const char* kStarImage = "vimo_Assets/PIC_XX.png";
constexpr const char* kStreakImage = "vimo_Assets/PIC_tip.png";
const Color3B kStarColour(255, 255, 81);
// Stars of a wave leave this many seconds apart; the waits in ShowShock and GameOverAddSkill
// multiply it by the number of stars, so they grow with the wave.
constexpr float kStarGap = 0.2f;
constexpr float kStarFlight = 0.2f;
constexpr float kBusyRetry = 0.8f;
constexpr float kMovesLookAgain = 3.0f;
constexpr float kSecondsLookAgain = 2.0f;
// Star n-1 leaves at (n-1) * 0.2 s and spends 0.2 s moving and 0.2 s shrinking, so it is done at n
// * 0.2 + 0.2 s. Starting the clean-up at n * 0.2 + 0.6 s leaves 0.4 s to spare.
constexpr float kCleanUpAfterWave = 0.6f;
constexpr float kCleanUpInterval = 1.0f;
constexpr float kGameWinRetry = 0.5f;
constexpr int kSecondsPerStar = 3;
constexpr int kTrailZ = 100;
constexpr int kDefaultRateLevel = 6;

bool removable(const vimo_Object* piece) {
    return piece->getKind().isYes(3);
}

// Where a node stands in the level layer's space (the board and the level layer may be moved apart).
Vec2 positionIn(Node* space, Node* node) {
    // A node without a parent has no space to convert from, so its own position is returned as it
    // stands. Otherwise the point goes from the parent's space to world space and from there into
    // `space`.
    Node* parent = node->getParent();
    if (!parent) return node->getPosition();
    return space->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

}  // namespace

// ------------------------------------------------------------------ the end bonus

void vimo_HappyLayer::ShowShock() {
    // ShowShock runs in passes and reschedules itself. It first waits while isMove() holds, then
    // turns the remaining budget into one wave of stars, and on a later pass, with the budget at
    // zero, falls through to GameWin.
    if (isMove()) {
        scheduleOnce(
            kShowShockKey, [this](float) { ShowShock(); }, kBusyRetry);
        return;
    }
    if (levelType == kMoves && movesLeft > 0) {
        GameOverAddSkill(getBudgetLabelPosition(), movesLeft, kMoves);
        // The zero is what lets the next pass get past this branch; left in place, the same moves
        // would be paid out again.
        movesLeft = 0;
        // GameOverAddSkill has already set pendingBonus to the number of stars launched, so it
        // must run before this line. Five stars give a wait of 5 * 0.2 + 3 = 4 s.
        scheduleOnce(
            kShowShockKey, [this](float) { ShowShock(); }, pendingBonus * kStarGap + kMovesLookAgain);
        return;
    }
    // Up to two seconds make no star.
    if (levelType == kSeconds && (secondsLeft < -2 || secondsLeft > 2)) {
        // Integer division drops the remainder: 20 seconds make 6 stars. A negative quotient is
        // clamped to no stars by GameOverAddSkill.
        GameOverAddSkill(getBudgetLabelPosition(), secondsLeft / kSecondsPerStar, kSeconds);
        secondsLeft = 0;
        scheduleOnce(
            kShowShockKey, [this](float) { ShowShock(); }, pendingBonus * kStarGap + kSecondsLookAgain);
        return;
    }
    if (levelType == kSeconds) secondsLeft = 0;
    setBudgetText(0);
    // AutoRemoveExistingSkill does nothing while pendingBonus is above zero, so a count left over
    // here would hold up the clean-up that GameWin asks for.
    pendingBonus = 0;
    GameWin();
}

// Rebuilds the list that createShock draws from, so it has to be called before each series of
// draws. Pieces that already are specials are left out in both modes; the colour ball accepts
// further pieces that the star wave refuses.
void vimo_HappyLayer::collectBonusCandidates(bool forColourBall) {
    bonusCandidates.clear();
    if (!map) return;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            vimo_Object* piece = map->getObj(row, col);
            if (!piece || !removable(piece) || piece->getObjSkillType() != SkillType::Normal) continue;
            // A bomb charge would go off when its piece became a special.
            if (!forColourBall &&
                (!piece->getKind().isYes(13) || piece->getObjActionType() == ActionType::Zhadan))
                continue;
            bonusCandidates.push_back(piece);
        }
    }
}

// Draws a random candidate and erases it, so no piece is picked twice in a series. The kind is
// tested again at the draw because the list may be older than the piece's present state; unfit
// entries are dropped and the draw repeated. Null means the list ran out.
vimo_Object* vimo_HappyLayer::createShock() {
    while (!bonusCandidates.empty()) {
        // With 10 candidates a draw of 0.37 gives index 3. This relies on unit() staying below 1,
        // as 1.0 would index past the end.
        const auto index =
            static_cast<size_t>(GameRandom::unit() * static_cast<double>(bonusCandidates.size()));
        vimo_Object* piece = bonusCandidates[index];
        bonusCandidates.erase(bonusCandidates.begin() + static_cast<std::ptrdiff_t>(index));
        if (piece && removable(piece) && piece->getObjSkillType() == SkillType::Normal) return piece;
    }
    return nullptr;
}

// Launches one star per unit of budget, but no more than there are fitting pieces: a count of 12
// with 8 candidates sends 8 stars, and a negative count sends none. bonusLevelType and bonusCount
// are kept for upConditionNum, which runs later, as each star leaves.
void vimo_HappyLayer::GameOverAddSkill(Vec2 start, int count, int budgetKind) {
    collectBonusCandidates(false);
    const int n = std::clamp(count, 0, static_cast<int>(bonusCandidates.size()));
    bonusLevelType = budgetKind;
    bonusCount = n;
    pendingBonus = n;
    for (int i = 0; i < n; ++i) {
        vimo_Object* piece = createShock();
        if (!piece) {
            // A star that is never launched never lands, so it is taken off the count here;
            // otherwise the clean-up would wait for it.
            pendingBonus -= 1;
            continue;
        }
        auto star = Sprite::create(kStarImage);
        star->setColor(kStarColour);
        star->setPosition(start);
        star->setScale(2.0f);
        addChild(star, kBonusStarZ);
        // One entry goes into bonusSprites and one into bonusStreaks for each star, which lets
        // showLiuxing pair them by index.
        bonusSprites.emplace_back(star.get());

        // The counted reference keeps the piece alive until the star lands, even if the board lets
        // go of it meanwhile. The star is captured as a plain pointer, since its own action would
        // otherwise hold it.
        RefPtr<vimo_Object> target(piece);
        Node* starNode = star.get();
        // Star 3 leaves after 0.6 s and lands at 1.0 s. The destination is worked out now, while
        // the wave is built, so a star does not follow a piece that moves before it arrives.
        auto flight = Sequence::create({
            DelayTime::create(static_cast<float>(i) * kStarGap),
            CallFunc::create([this, starNode, i] { upConditionNum(starNode, i); }),
            MoveTo::create(kStarFlight, positionIn(this, piece)),
            ScaleTo::create(kStarFlight, 1.0f),
            CallFunc::create([this, starNode, target] { GameOverAddSkillMoveEnd(starNode, target.get()); }),
        });
        flight->setTag(kBonusFlightTag);
        star->runAction(flight);

        auto streak = MotionStreak::create(0.2f, 1.0f, 30.0f, kStarColour, kStreakImage);
        streak->setPosition(start);
        addChild(streak, kBonusStarZ);
        bonusStreaks.emplace_back(streak.get());
    }
    // This is scheduled for n = 0 as well, so specials already on the board are set off even when
    // no star could be launched.
    scheduleOnce(
        kCleanUpStartKey, [this](float) { RemoveExistingSkill(); },
        static_cast<float>(n) * kStarGap + kCleanUpAfterWave);
}

void vimo_HappyLayer::musicShock() {
    vimo_EarController::shareSoundController()->effectSound("shock");
}

// Runs as star `index`, counted from 0, leaves the budget label. With 5 moves the label reads 4
// after the first star and 0 after the last, movesLeft having been cleared by ShowShock before any
// star left.
void vimo_HappyLayer::upConditionNum(Node* node, int index) {
    (void)node;
    musicShock();
    const int starsLeft = bonusCount - index - 1;
    setBudgetText(bonusLevelType == kMoves ? starsLeft + movesLeft : 5 * starsLeft + secondsLeft);
    if (!budgetLabel) return;
    // Stars leave 0.2 s apart and a pulse lasts just as long, so the previous pulse is stopped
    // before the next begins and the two never pull at the scale together.
    budgetLabel->stopAllActions();
    budgetLabel->runAction(
        Sequence::create({ScaleTo::create(0.1f, 1.4f), ScaleTo::create(0.1f, 1.2f)}).get());
}

// The animation hangs on the piece itself, not on the layer, so it travels along if the piece
// moves.
void vimo_HappyLayer::caiqiuremove(vimo_Object* piece) {
    auto holder = Sprite::create();
    const ObjAction trail = vimo_ActionCsvData::SharedActionData()->GetObjActionByKey("LIUXING");
    auto look = Armature::create(trail[1]);
    look->play("vimo_liuxing_remove");
    holder->addChild(look);
    holder->setPosition(0, 0);
    piece->addChild(holder, kTrailZ);
}

// The last step of a star's flight. Whatever became of the piece, the star is removed and the
// count lowered, because the clean-up waits for pendingBonus to reach zero.
void vimo_HappyLayer::GameOverAddSkillMoveEnd(Node* sprite, vimo_Object* piece) {
    if (piece) {
        caiqiuremove(piece);
        // A piece that has already left the board, or whose removal began, keeps its kind.
        const bool onBoard = map && map->getObj(piece->getRow(), piece->getCol()) == piece;
        if (onBoard && !piece->getIsRemoveing()) {
            // Values up to 499 give H and those from 500 on give V, an even split: a draw of
            // 0.4995 becomes 499 and so H.
            const int r = static_cast<int>(GameRandom::unit() * 1000);
            piece->ChangeObjSkillType(r > 499 ? SkillType::V : SkillType::H);
        }
        showScore(kBonusPoints, piece);
    }
    if (sprite && sprite->getParent()) sprite->removeFromParent();
    // The floor at zero matters because ShowShock may have reset the count while a star was still
    // flying.
    pendingBonus = std::max(0, pendingBonus - 1);
}

// Moves each streak to its star's present position. The loop stops at the shorter list, so a star
// without a streak yet is not indexed.
void vimo_HappyLayer::showLiuxing() {
    for (size_t k = 0; k < bonusStreaks.size() && k < bonusSprites.size(); ++k)
        bonusStreaks[k]->setPosition(bonusSprites[k]->getPosition());
}

// ------------------------------------------------------------------ clean-up of standing specials

void vimo_HappyLayer::RemoveExistingSkill() {
    // GameWin calls this every 0.5 s while the clean-up interval is 1 s; the guard leaves a
    // running timer to finish its interval.
    if (isScheduled(kCleanUpKey)) return;
    schedule(
        kCleanUpKey, [this](float dt) { AutoRemoveExistingSkill(dt); }, kCleanUpInterval);
}

// While stars are in flight the timer simply ticks on. Once they have landed it stops itself and
// sets off a single special; the next one follows when GameWin, still finding specials, calls
// RemoveExistingSkill again.
void vimo_HappyLayer::AutoRemoveExistingSkill(float dt) {
    (void)dt;
    if (pendingBonus > 0) return;
    unschedule(kCleanUpKey);
    setOffFirstSpecial();
}

// Scans row by row and returns after the first special, since an explosion may change the board
// under the scan. Pieces already being removed are skipped. False means nothing was set off.
bool vimo_HappyLayer::setOffFirstSpecial() {
    vimo_RemoveLogic* mode = map ? map->getRemoveLogic() : nullptr;
    if (!mode) return false;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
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
                    // Keeps the ball alive for the whole call, in which it may be taken off the
                    // board.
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

// Unlike setOffFirstSpecial, this also counts specials whose removal has begun, so GameWin waits
// until they have left the board.
bool vimo_HappyLayer::boardHoldsSpecial() const {
    if (!map) return false;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            if (vimo_Object* piece = map->getObj(row, col))
                if (piece->getObjSkillType() != SkillType::Normal) return true;
    return false;
}

// ------------------------------------------------------------------ the result

void vimo_HappyLayer::GameWin() {
    // Until the board is calm and free of specials, each try restarts the clean-up if needed and
    // comes back in half a second. Nothing is stored before that, so points from the last
    // explosions still count.
    if (boardHoldsSpecial() || isMove()) {
        RemoveExistingSkill();
        scheduleOnce(
            kGameWinKey, [this](float) { GameWin(); }, kGameWinRetry);
        return;
    }
    freezeLevel();
    // The whole result reaches the disk in one write: a stop halfway never keeps the score without
    // the stars or the stars without the next level.
    Settings::Batch result;
    UserData* user = UserData::sharedUserData();
    user->setisGameFinished(true);
    user->EndGameState(1);
    storeResult();
    const int rateLevel = Settings::instance().getInt("HAVE_RATE_LEVEL", kDefaultRateLevel);
    LOG_DEBUG("fivestar level %d", rateLevel);
    phase_ = Phase::Won;
    // With the default of 6, level 5 goes straight to the win screen and level 6 gets the prompt.
    // The prompt path sends no win_level event here; toWinlayer sends it when it opens the win
    // screen.
    if (level < rateLevel) {
        OpJni::onEvent("win_level", "level_id", level);
        openWinScreen();
        return;
    }
    // False marks a prompt opened after a win; vimo_LoseFlow::openRatePrompt writes true under the
    // same key for a revive.
    Settings::instance().setBool("IS_FUHUO", false);
    Settings::instance().flush();
    auto prompt = vimo_ReviveLayer::create();
    if (!prompt || !gameScene) return;
    prompt->setvimo_StarScene(gameScene);
    gameScene->addChild(prompt, vimo_StarScene::kReviveZ, vimo_StarScene::kReviveTag);
}

// Shared by the win and the loss. The pool's remove list is cleared first so that it holds just
// this board's cells and overlays. The pauses of the layer and the scene are taken back by
// resumeAfterRevive if the player gets a revive.
void vimo_HappyLayer::freezeLevel() {
    if (map) {
        vimo_MyArmaturePool* pool = vimo_MyArmaturePool::SharedArmaturePool();
        pool->clearRemoveList();
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                if (vimo_LowGrid* cell = map->getGrid(row, col)) pool->pushGameGridRemove(cell);
                if (vimo_Append* overlay = map->getAppend(row, col)) pool->pushGameSubjoinRemove(overlay);
            }
        }
    }
    pause();
    if (gameScene) gameScene->pause();
    if (map && map->getRemoveLogic()) map->getRemoveLogic()->pause();
}

void vimo_HappyLayer::storeResult() {
    UserData* user = UserData::sharedUserData();
    user->SetLevelScore(level, score);
    // This attempt's stars replace the stored ones, even fewer of them.
    user->SetLevelStarNum(level, stars);
    // The number passed is the level just won, not the one after it.
    user->SetUnlockLevel(level);
}

// The win screen's other entry, for a win that did not open it directly from GameWin; it sends the
// event GameWin left out.
void vimo_HappyLayer::toWinlayer() {
    OpJni::onEvent("win_level", "level_id", level);
    openWinScreen();
}

// Without a game scene, or if the screen cannot be created, nothing opens; the result has been
// stored by then.
void vimo_HappyLayer::openWinScreen() {
    if (!gameScene) return;
    auto screen = vimo_VictoryLayer::create();
    if (!screen) return;
    screen->setvimo_StarScene(gameScene);
    gameScene->addChild(screen, vimo_StarScene::kEndScreenZ, vimo_StarScene::kVictoryTag);
}
