#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "match/vimo_ColourGrid.h"
#include "match/vimo_RemoveLogic.h"

// The swap mode: a finger drags a piece onto a neighbour; an exchange that forms a run (or sets off a
// special pair) counts a move. While the board is still it scans for runs every frame, so cascades follow
// by themselves; it also watches for a board without any move (reshuffle) and shows hints.
class vimo_MoveMode : public vimo_RemoveLogic {
public:
    static engine::RefPtr<vimo_MoveMode> create(vimo_Map* map);

    // ---- overrides of the mode's operations
    void startTipsTimer() override;
    void closeTipsTimer() override;
    void TouchMoved(const engine::Touch& touch) override;
    void TouchEnded(const engine::Touch& touch) override;
    bool TouchBegan(const engine::Touch& touch) override;
    void getRowChain(vimo_Object* p, std::vector<vimo_Object*>& list) override;
    void getColChain(vimo_Object* p, std::vector<vimo_Object*>& list) override;
    void update(float dt) override;
    virtual bool Init(vimo_Map* map);
    virtual void removeObj();

    // ---- swapping
    // What a drag of `a` onto its neighbour `b` would do, tried on the matrix and put back: refused, a
    // combination, or the longest run it makes (its pieces appended to `runPieces` when given). Nothing
    // moves, nothing is drawn at random.
    struct SwapTrial {
        bool accepted = false;
        bool combination = false;
        int longestRun = 0;
    };
    SwapTrial trySwap(vimo_Object* a, vimo_Object* b, std::vector<vimo_Object*>* runPieces = nullptr);
    // Two specials, or a colour ball and a removable piece: swapped, they set each other off.
    bool isCombination(vimo_Object* a, vimo_Object* b) const;
    void swapObj();
    bool swapSkill(vimo_Object* a, vimo_Object* b);
    // The combination of two specials (or a colour ball and a removable piece), 0.2 s after the swap.
    void swapSkillEnd(vimo_Object* a, vimo_Object* b);

    // ---- what two specials swapped together do
    // One blast from the swiped piece's cell: its row, its column, both, its diagonals, the three rows or
    // the three columns through it and its neighbours, or the 5 x 5 bomb.
    enum class Blast { None, Row, Column, Cross, Diagonals, ThreeRows, ThreeColumns, BigBomb };
    // What becomes of the other piece's special before the blasts: it stays, it becomes plain, or it
    // becomes plain and is marked for removal.
    enum class Partner { Stays, Plain, Marked };
    struct PairEffect {
        SkillType swiped;
        SkillType other;
        Partner partner;
        Blast blasts[2];
    };
    // The effect of that pair, or null when the pair does nothing.
    static const PairEffect* pairEffectOf(SkillType swiped, SkillType other);

    // ---- runs and specials
    // Appends a vertical run through p of at least 3 and the first horizontal run of at least 3 that
    // crosses it; `cross` becomes the shared piece.
    void getColAndRowChain(vimo_Object* p, std::vector<vimo_Object*>& out, vimo_Object*& cross);
    void CheckAndRemoveChain();
    void CreateSkill(const std::vector<vimo_Object*>& best, const std::vector<vimo_Object*>& h,
                     const std::vector<vimo_Object*>& v);
    void DisposeFunction(vimo_Object* p, const std::vector<vimo_Object*>& best);
    void markRemove(vimo_Object* piece, int n);

    // ---- stalemate, reshuffle and hints
    void CheckStalemate();
    // 1 when a move exists (or the level is finished), 0 on a stalemate.
    int CheckGameStalemate();
    void UpStalemate(engine::Node* node);
    void StalemateMove();
    void StalemateMoveEnd();
    void tipsTimer(float seconds);
    void autoTips();
    // The pieces are read from the move found, not copied: the hint comes every 5 s of an idle level.
    void playTipsAnim(std::span<vimo_Object* const> pieces);

    // ---- state read by the board, the level layer and tests
    // A new swap may begin: nothing moves, nothing is being removed or breaking (pieces, ground layers,
    // overlays), no deal is pending, and the level's objective is not already met.
    bool getCanTouch() const { return canTouch; }
    bool getIsAnimating() const { return isAnimating; }
    bool getIsTouching() const { return isTouching; }
    const std::vector<vimo_Object*>& getShufflePool() const { return shufflePool; }
    // No deal of the dealable pieces gave a move within kMaxDeals deals: the board can never offer a move
    // again, and the level layer ends the level as lost. Cleared when a move exists again.
    bool getIsDeadlocked() const { return isDeadlocked; }
    // Deals made by the last reshuffle (1 when the first deal gave a move).
    int getLastDealCount() const { return lastDealCount; }
    // Reshuffles begun on this board (the pieces shrank to be dealt again).
    int getReshuffleCount() const { return reshuffleCount; }

    static constexpr int kMaxDeals = 100;
    static constexpr float kSwapSeconds = 0.2f;
    static constexpr float kComboDelay = 0.2f;
    static constexpr float kTipsPeriod = 5.0f;
    static constexpr float kStalemateDelay = 0.5f;
    static constexpr float kShrinkSeconds = 0.5f;
    static constexpr float kDealDelay = 0.55f;
    static constexpr float kGrowSeconds = 0.5f;
    // The hint's pulse: scale up by kPulseGrowth, then back, kPulseSeconds each.
    static constexpr float kPulseSeconds = 0.2f;
    static constexpr float kPulseGrowth = 0.3f;

protected:
    vimo_MoveMode() = default;

    bool anyPieceBusy() const;
    bool anyCellOrOverlayClearing() const;
    bool anyPieceRemoving() const;
    bool isDealable(vimo_Object* piece) const;
    std::vector<vimo_Object*> collectDealable() const;
    void dealOnce();
    void growBack();
    void slideBack(vimo_Object* piece, engine::Vec2 out, engine::Vec2 home);
    void exchangeInMatrix(vimo_Object* a, vimo_Object* b);
    // Both pieces are there, may be swapped where they stand, and no tutorial step froze either.
    bool canExchange(vimo_Object* a, vimo_Object* b) const;
    void tellTutorialIdle(bool idle);
    // Tells the level that no arrangement of the board allows a move (it ends the level as lost).
    void reportNoMovePossible();
    void continueTutorialIfWaiting();
    void fireBlast(Blast blast, int R, int C);

    bool canTouch = false;
    bool isAnimating = true;
    bool isTouching = false;
    std::vector<vimo_Object*> shufflePool;
    bool isDeadlocked = false;
    int lastDealCount = 0;
    int reshuffleCount = 0;
    // A swap was accepted while a reshuffle waited to begin; the reshuffle is called off.
    bool swapAcceptedDuringWait = false;
    // The run of each piece in its row and column, kept from scan to scan: the scan runs every frame
    // over every piece and must not allocate.
    std::vector<vimo_Object*> rowRun, colRun;
    // The colours on the board, read at the start of each scan and again after each run it handles.
    vimo_ColourGrid colourGrid;
    // The hint's pulse of each piece it may show, built with the mode and run again at every hint (one
    // still running, on a paused board, is replaced by a new one): a hint comes every 5 s of an idle
    // level, and its frame need not allocate.
    struct Pulse {
        engine::RefPtr<engine::ScaleTo> grow, back;
        engine::RefPtr<engine::Sequence> sequence;
    };
    std::array<Pulse, 3> pulses;
    static Pulse makePulse();
};
