#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Node;
}

class vimo_HappyLayer;
class vimo_Object;

// The win of a level, after the announcement: the remaining budget flies to the board as stars that
// make row and column specials, every special still standing is set off one per second, and once the
// board is calm the result is stored and the win screen (or first the rate prompt) opens. Its timers
// run on the level layer, so they stop and go with it.
class vimo_WinFlow {
public:
    explicit vimo_WinFlow(vimo_HappyLayer& layer) : layer_(layer) {}

    // The end bonus: one star for each move left, or for each three seconds left past the first two.
    void ShowShock();
    void GameOverAddSkill(engine::Vec2 start, int count, int budgetKind);
    // A random piece of the candidates that may still become a special (nullptr when none is left).
    vimo_Object* createShock();
    void upConditionNum(engine::Node* node, int index);
    void GameOverAddSkillMoveEnd(engine::Node* sprite, vimo_Object* piece);
    void caiqiuremove(vimo_Object* piece);
    // The streaks follow their stars.
    void showLiuxing();
    // The clean-up of standing specials, one a second once every star has landed.
    void RemoveExistingSkill();
    void AutoRemoveExistingSkill(float dt);
    void GameWin();
    // The win is the player's from the moment the objective is met: stored then, and again with the
    // bonus points so far when the player leaves before the end. Until the final result, which replaces
    // the level's stars even with fewer, the stars already earned on the level are only ever raised.
    void keepWinSoFar();
    void toWinlayer();
    void musicShock();
    // Drops the bonus stars and streaks of an earlier start of the level.
    void clearBonus();

    int getPendingBonus() const { return pendingBonus; }
    const std::vector<engine::RefPtr<engine::Node>>& getBonusSprites() const { return bonusSprites; }

private:
    void collectBonusCandidates(bool forColourBall);
    bool setOffFirstSpecial();
    bool boardHoldsSpecial() const;
    void storeResult();
    void openWinScreen();

    vimo_HappyLayer& layer_;
    std::vector<engine::RefPtr<engine::Node>> bonusSprites;
    std::vector<engine::RefPtr<engine::Node>> bonusStreaks;
    int pendingBonus = 0;
    std::vector<vimo_Object*> bonusCandidates;
    int bonusLevelType = 0;
    int bonusCount = 0;
};
