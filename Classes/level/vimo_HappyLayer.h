#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "level/vimo_LoseFlow.h"
#include "level/vimo_ScoreMeter.h"
#include "level/vimo_TargetTracker.h"
#include "level/vimo_WinFlow.h"

namespace engine {
class AtlasLabel;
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
class vimo_LevelJsonData;

// The level layer: the top panel with its counters, the budget (moves or seconds), the objective and
// the score, the twice-a-second state check that decides a level, and the hand-over to the win and
// the loss. The score meter, the target tracker and the win and lose flows are its parts; the members
// named after them here pass on to them.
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
    static constexpr int kIconCountTag = vimo_TargetTracker::kIconCountTag;
    static constexpr int kIconTickTag = vimo_TargetTracker::kIconTickTag;
    static constexpr int kCopyFlightTag = vimo_TargetTracker::kCopyFlightTag;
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
    // A number in the level's digit font.
    static engine::RefPtr<engine::AtlasLabel> numberLabel(const std::string& text);
    // Where a node stands in space's coordinates (the board and the level layer may be moved apart).
    static engine::Vec2 positionIn(engine::Node* space, engine::Node* node);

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
    void recoverToNormal() { targets_.restoreMetCells(map); }
    // The pause button of the top panel.
    void menuCallback(engine::ui::Widget* sender, int touchType);
    bool isObjectiveMet() const;

    // ---- end phases
    void Completed();
    void targetComplete();
    void GameLose() { lose_.GameLose(); }
    void RemoveExistingSkill() { win_.RemoveExistingSkill(); }
    // The player leaves the level: a met objective is kept as a win, with the bonus points so far.
    void keepWinOnLeaving() {
        if (phase_ == Phase::Completed) win_.keepWinSoFar();
    }
    // ---- the loss: what follows it, and the revive (vimo_LoseFlow)
    using AfterLoss = vimo_LoseFlow::AfterLoss;
    static AfterLoss afterLossFor(int reviveCount, bool videoReady, bool haveRated, int level, double u) {
        return vimo_LoseFlow::afterLossFor(reviveCount, videoReady, haveRated, level, u);
    }
    void chooseAfterLoss() { lose_.chooseAfterLoss(); }
    void GameResurrection(engine::Node* sender = nullptr) { lose_.GameResurrection(sender); }
    void addmoves(int n) { lose_.addmoves(n); }
    void addTime1(int n) { lose_.addTime1(n); }
    void refreshGold() { lose_.refreshGold(); }
    // ---- the win: end bonus, clean-up of standing specials, result (vimo_WinFlow)
    static constexpr int kBonusFlightTag = 100;
    static constexpr int kBonusStarZ = 3000;
    static constexpr int kBonusPoints = 300;
    void ShowShock() { win_.ShowShock(); }
    void GameOverAddSkill(engine::Vec2 start, int count, int budgetKind) {
        win_.GameOverAddSkill(start, count, budgetKind);
    }
    vimo_Object* createShock() { return win_.createShock(); }
    void upConditionNum(engine::Node* node, int index) { win_.upConditionNum(node, index); }
    void GameOverAddSkillMoveEnd(engine::Node* sprite, vimo_Object* piece) {
        win_.GameOverAddSkillMoveEnd(sprite, piece);
    }
    void caiqiuremove(vimo_Object* piece) { win_.caiqiuremove(piece); }
    void showLiuxing() { win_.showLiuxing(); }
    void AutoRemoveExistingSkill(float dt) { win_.AutoRemoveExistingSkill(dt); }
    void GameWin() { win_.GameWin(); }
    void toWinlayer() { win_.toWinlayer(); }
    void musicShock() { win_.musicShock(); }
    int getPendingBonus() const { return win_.getPendingBonus(); }
    const std::vector<engine::RefPtr<engine::Node>>& getBonusSprites() const {
        return win_.getBonusSprites();
    }

    // ---- the score indicator's formulas (vimo_ScoreMeter)
    static float barPercentFor(int score, int m1, int m2, int m3) {
        return vimo_ScoreMeter::barPercentFor(score, m1, m2, m3);
    }
    static int starWindowOf(float barPercent) { return vimo_ScoreMeter::starWindowOf(barPercent); }
    static float popDelayFor(int window, float barPercent, bool fixedPoints) {
        return vimo_ScoreMeter::popDelayFor(window, barPercent, fixedPoints);
    }

    // ---- read-outs (dump, tests)
    using TargetCount = vimo_TargetTracker::TargetCount;
    std::vector<TargetCount> targetCounts() const { return targets_.counts(); }
    // A short message over the middle of the board (vimo_Banner); it changes nothing of the play.
    void showBanner(const std::string& text);
    static constexpr int kBannerZ = 100003;
    Phase getPhase() const { return phase_; }
    int getLevel() const { return level; }
    int getLevelType() const { return levelType; }
    int getLevelCondition() const { return levelCondition; }
    int getTargetType() const { return targetType; }
    int getTargetScore() const { return targetScore; }
    int getScore() const { return meter_.score(); }
    int getStars() const { return meter_.stars(); }
    int getMovesLeft() const { return movesLeft; }
    int getSecondsLeft() const { return secondsLeft; }
    bool isOutOfBudget() const { return outOfBudget; }
    // No deal of the board gives a move: more moves or seconds could not help.
    bool isBoardWithoutMove() const { return boardHasNoMove; }
    bool isFirstMoveMade() const { return firstMoveMade != 0; }
    float getBarPercent() const { return meter_.barPercent(); }
    vimo_Map* getMap() const { return map; }
    vimo_StarScene* getGameScene() const { return gameScene; }
    engine::ui::Widget* getTopPanel() const { return topPanel; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }
    engine::ui::TextAtlas* getBudgetLabel() const { return budgetLabel; }
    engine::Vec2 getBudgetLabelPosition() const { return {budgetLabelPosition[0], budgetLabelPosition[1]}; }
    const std::vector<vimo_Object*>& getPieceTargetIcons() const { return targets_.pieceIcons(); }
    const std::vector<vimo_LowGrid*>& getCellTargetIcons() const { return targets_.cellIcons(); }
    engine::Node* getTargetBox() const { return targets_.box(); }
    engine::ProgressTimer* getScoreBar() const { return meter_.bar(); }
    const std::array<engine::Sprite*, 3>& getLitStars() const { return meter_.litStars(); }
    bool isStarLit(int index) const { return meter_.isStarLit(index); }

protected:
    vimo_HappyLayer() = default;
    bool init(int level);

private:
    // The win and the lose flows are this layer's own end phases, kept in classes of their own: they
    // change its budget, its phase and its timers through the members below, never its fields.
    friend class vimo_WinFlow;
    friend class vimo_LoseFlow;

    void readObjective(const vimo_LevelJsonData& data);
    void showBudget();
    void setBudgetText(int value);
    void pulseBudgetLabel();
    // The budget left goes into the end bonus.
    void spendBudget();
    // A revive's moves or seconds: the counter shows them with a pulse, and the budget is no longer spent.
    void giveBudget(int budgetKind, int n);
    void setPhase(Phase phase) { phase_ = phase; }
    void scheduleStateCheck();
    void scheduleClock();
    void unscheduleDriver();
    // Stops the level at its end: the board's cells and overlays handed to the pool, this layer, the
    // game scene and the swap mode paused.
    void freezeLevel();
    void applyPoints(int points, vimo_Object* piece, bool fixedPoints);
    void floatScoreLabel(int points, vimo_Object* piece);

    // Fields in the order the level layer keeps them.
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
    int level = 0;
    int levelType = 0, levelCondition = 0, targetType = 0, targetScore = 0;
    engine::ui::TextAtlas* levelLabel = nullptr;
    engine::ui::TextAtlas* budgetLabel = nullptr;
    engine::Sprite* targetPanel = nullptr;
    engine::ui::TouchGroup* uiLayer = nullptr;
    engine::Vec2 goalPosition;
    float panelOffset[2] = {0, 0};
    float budgetLabelPosition[2] = {0, 0};
    engine::Vec2 referenceBudgetLabelPosition;
    Phase phase_ = Phase::Intro;

    vimo_ScoreMeter meter_;
    vimo_TargetTracker targets_;
    vimo_WinFlow win_{*this};
    vimo_LoseFlow lose_{*this};
};
