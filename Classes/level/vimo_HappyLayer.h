#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {
class ProgressTimer;
class Sprite;
namespace ui {
class TextAtlas;
class TouchGroup;
class Widget;
}  // namespace ui
}  // namespace engine

class vimo_Map;
class vimo_Object;
class vimo_LowGrid;
class vimo_StarScene;

// The level layer: the top panel with its counters, the budget (moves or seconds), the objective and
// the score, the twice-a-second state check that decides a level, and the hand-over to the win and
// the loss.
class vimo_HappyLayer : public engine::Layer {
public:
    // Budget kinds ("levelTpye" of a level file).
    static constexpr int kMoves = 1;
    static constexpr int kSeconds = 2;
    // Objective kinds ("targetType").
    static constexpr int kScoreTarget = 1;
    static constexpr int kCollectPieces = 2;
    static constexpr int kClearCells = 3;

    static constexpr int kTargetPanelTag = 888;
    // Children of a target icon.
    static constexpr int kIconCountTag = 100;
    static constexpr int kIconTickTag = 200;
    static constexpr int kCopyFlightTag = 732;
    // Action tags the idle test watches: 100 a moving piece, 101 anything that must finish first.
    static constexpr int kMovingTag = 100;
    static constexpr int kBusyTag = 101;
    static constexpr float kCheckInterval = 0.5f;
    static constexpr float kClockInterval = 1.0f;
    static constexpr const char* kAtlasFont = "UI/font/font_score&buy.png";

    // Where a level stands, as a script or a bot sees it.
    enum class Phase { Intro, Playing, Completed, Losing, Won, Lost };
    static const char* phaseName(Phase p);

    static engine::RefPtr<vimo_HappyLayer> create(int level);

    // ---- wiring (run by the game scene)
    void SetMapLayer(vimo_Map* board);
    void SetGameScene(vimo_StarScene* scene) { gameScene = scene; }

    // ---- the level's driver
    void GameMove();
    void upTime(float dt);
    // True while the board is busy: something moves, is being removed, or runs a watched action.
    bool isMove() const;
    void CheckGameState(float dt);
    // Per-frame work after the game starts (called by the game scene after the board's update).
    void update(float dt) override;
    void addTime();
    void addTimeAnim(engine::Vec2 point);
    // The match engine found no arrangement that allows a move: the budget is treated as spent, so
    // the next state check ends the level as lost unless the objective is met.
    void noMovePossible();
    // Called by the scene when play begins.
    void gameStarted();

    // ---- objectives and score
    void InitTOP();
    void InitTarget();
    void showTarget();
    void RemoveObj(vimo_Object* piece);
    void RemoveGrid(vimo_LowGrid* cell);
    void showScore(vimo_Object* piece);
    void showScore(int points, vimo_Object* piece);
    void recoverToNormal();
    // The pause button of the top panel.
    void menuCallback(engine::ui::Widget* sender, int touchType);
    bool isObjectiveMet() const;

    // ---- end phases
    void Completed();
    void targetComplete();
    void GameLose();
    void RemoveExistingSkill();
    // ---- the loss: what follows it, and the revive (vimo_HappyLayerLose.cpp)
    enum class AfterLoss { LoseScreen, ReviveOffer, RatePrompt };
    // What follows a loss, from the revives of this attempt, a ready rewarded video, whether the player
    // has rated the game, the level and the draw u in [0, 1).
    static AfterLoss afterLossFor(int reviveCount, bool videoReady, bool haveRated, int level, double u);
    void chooseAfterLoss();
    void GameResurrection(engine::Node* sender = nullptr);
    void addmoves(int n);
    void addTime1(int n);
    void refreshGold();
    // ---- the win: end bonus, clean-up of standing specials, result (vimo_HappyLayerWin.cpp)
    static constexpr int kBonusFlightTag = 100;
    static constexpr int kBonusStarZ = 3000;
    static constexpr int kBonusPoints = 300;
    void ShowShock();
    void GameOverAddSkill(engine::Vec2 start, int count, int budgetKind);
    vimo_Object* createShock();
    void upConditionNum(engine::Node* node, int index);
    void GameOverAddSkillMoveEnd(engine::Node* sprite, vimo_Object* piece);
    void caiqiuremove(vimo_Object* piece);
    void showLiuxing();
    void AutoRemoveExistingSkill(float dt);
    void GameWin();
    void toWinlayer();
    void musicShock();
    int getPendingBonus() const { return pendingBonus; }
    const std::vector<engine::RefPtr<engine::Node>>& getBonusSprites() const { return bonusSprites; }

    // ---- the score indicator's formulas
    // barPercent: quotient and factor 100 in single precision, the 0.33/0.333 factors and sums in
    // double, the result rounded to single.
    static float barPercentFor(int score, int m1, int m2, int m3);
    // The star window (1..3) the percentage lies in, bounds inclusive; 0 for none.
    static int starWindowOf(float barPercent);
    // Pop delay of a star; fixedPoints selects the second window's other offset.
    static float popDelayFor(int window, float barPercent, bool fixedPoints);

    // ---- read-outs (dump, tests)
    struct TargetCount {
        std::string key;
        int required = 0;
        int launched = 0;
        int arrived = 0;
    };
    std::vector<TargetCount> targetCounts() const;
    // A short message over the middle of the board (vimo_Banner); it changes nothing of the play.
    void showBanner(const std::string& text);
    static constexpr int kBannerZ = 100003;
    Phase getPhase() const { return phase_; }
    int getLevel() const { return level; }
    int getLevelType() const { return levelType; }
    int getLevelCondition() const { return levelCondition; }
    int getTargetType() const { return targetType; }
    int getTargetScore() const { return targetScore; }
    int getScore() const { return score; }
    int getStars() const { return stars; }
    int getMovesLeft() const { return movesLeft; }
    int getSecondsLeft() const { return secondsLeft; }
    bool isOutOfBudget() const { return outOfBudget; }
    bool isFirstMoveMade() const { return firstMoveMade != 0; }
    float getBarPercent() const { return barPercent_; }
    vimo_Map* getMap() const { return map; }
    engine::ui::Widget* getTopPanel() const { return topPanel; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }
    engine::ui::TextAtlas* getBudgetLabel() const { return budgetLabel; }
    engine::Vec2 getBudgetLabelPosition() const { return {budgetLabelPosition[0], budgetLabelPosition[1]}; }
    const std::vector<vimo_Object*>& getPieceTargetIcons() const { return pieceTargetIcons; }
    const std::vector<vimo_LowGrid*>& getCellTargetIcons() const { return cellTargetIcons; }
    engine::Node* getTargetBox() const { return targetBox; }
    engine::ProgressTimer* getScoreBar() const { return scoreBar; }
    const std::array<engine::Sprite*, 3>& getLitStars() const { return litStars; }
    bool isStarLit(int index) const { return index >= 0 && index < 3 && starLit_[index]; }

protected:
    vimo_HappyLayer() = default;
    bool init(int level);

private:
    void showBudget();
    void setBudgetText(int value);
    void pulseBudgetLabel();
    void applyPoints(int points, vimo_Object* piece, bool fixedPoints);
    void floatScoreLabel(int points, vimo_Object* piece);
    void lightStarsFor(float percent, bool fixedPoints);
    void popStar(int index, float delay);
    void showStar(int index);
    void buildPieceIcons();
    void buildCellIcons();
    void placeIcons();
    void giveTargetAreaToTutorial();
    engine::Vec2 iconTarget(engine::Node* icon) const;
    void flyCopy(engine::Node* copy, engine::Vec2 from, engine::Node* icon, float extra);
    void copyLanded(engine::Node* icon);
    void unscheduleDriver();
    // The loss's helpers (vimo_HappyLayerLose.cpp).
    void openLoseScreen();
    void openReviveOffer();
    void openRatePrompt();
    void resumeAfterRevive();
    // The win's helpers (vimo_HappyLayerWin.cpp).
    void collectBonusCandidates(bool forColourBall);
    bool setOffFirstSpecial();
    bool boardHoldsSpecial() const;
    void freezeLevel();
    void storeResult();
    void openWinScreen();

    // Fields in the order the level layer keeps them.
    std::vector<engine::RefPtr<engine::Node>> bonusSprites;
    std::vector<engine::RefPtr<engine::Node>> bonusStreaks;
    int pendingBonus = 0;
    std::vector<vimo_Object*> bonusCandidates;
    int bonusLevelType = 0;
    int bonusCount = 0;
    int secondsLeft = 0;
    int movesLeft = 0;
    engine::ui::Widget* topPanel = nullptr;
    vimo_Map* map = nullptr;
    vimo_StarScene* gameScene = nullptr;
    bool outOfBudget = false;
    // No deal of the board gives a move: more moves or seconds could not help.
    bool boardHasNoMove = false;
    int cols = 0, rows = 0;
    int firstMoveMade = 0;
    engine::Node* targetBox = nullptr;
    int level = 0;
    int levelType = 0, levelCondition = 0, targetType = 0, targetScore = 0;
    engine::ui::TextAtlas* levelLabel = nullptr;
    engine::ui::TextAtlas* budgetLabel = nullptr;
    engine::ui::TextAtlas* targetScoreLabel = nullptr;
    engine::ui::TextAtlas* scoreLabel = nullptr;
    engine::ProgressTimer* scoreBar = nullptr;
    std::vector<vimo_Object*> pieceTargetIcons;
    std::vector<vimo_LowGrid*> cellTargetIcons;
    std::array<engine::Sprite*, 3> starMarks{};
    std::array<engine::Sprite*, 3> litStars{};
    int score = 0;
    int stars = 0;
    engine::Sprite* targetPanel = nullptr;
    bool loseWaitDone = false;
    engine::ui::TouchGroup* uiLayer = nullptr;
    engine::Vec2 goalPosition, singleTargetPlace;
    std::array<engine::Vec2, 4> targetPlaces{};
    float panelOffset[2] = {0, 0};
    float budgetLabelPosition[2] = {0, 0};

    int m1_ = 0, m2_ = 0, m3_ = 0;  // the level's three star scores
    float barPercent_ = 0;
    std::array<bool, 3> starLit_{};
    Phase phase_ = Phase::Intro;
};
