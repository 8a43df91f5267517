/*
 * Drives play on the match board: swipes, the removal of runs, specials made by long or crossing
 * runs or swapped together, the reshuffle when no move is left, and hints. update decides whether
 * the board is still; only then does it scan for runs and for a possible move, and the touch
 * handlers act only while canTouch holds. A swipe changes the board matrix at once and starts the
 * slides; the runs it made are taken off by the scan of a later still frame. firstObj and
 * secondObj carry the swiped pair to that scan, which prefers them as the place for a new special.
 */
#include "match/vimo_MoveMode.h"

#include <algorithm>
#include <cstdlib>

#include "board/vimo_Append.h"
#include "board/vimo_Juice.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "match/vimo_MoveSearch.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tutorial/vimo_TutorialManager.h"

namespace {

using Chain = std::vector<vimo_Object*>;

void playSound(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

// A piece counts as moving on either sign: an action tagged kMoveTag or its own moving flag.
// Slides, shrinks and growths started in this class carry only the tag, so a new animation that
// must hold the board up needs it too.
bool isBusyMoving(const vimo_Object* p) {
    return p->getActionByTag(vimo_RemoveLogic::kMoveTag) != nullptr || p->getIsMoveing();
}

bool levelFinished() {
    return UserData::sharedUserData()->getisGameFinished();
}
bool objectiveReached() {
    return UserData::sharedUserData()->getisGameCompleted();
}

// The level's objective is met, though its state check (on its own half-second beat) has not yet ended
// play. The moves or seconds left from here on belong to the end bonus: a swap taken in that wait would
// spend one of them on nothing, so the board takes none.
bool objectiveMetAwaitingEnd(const vimo_Map* map) {
    // The null test matters because Init accepts a null board and leaves rows and cols at 0, which
    // empties the board loops but does not cover a direct call on the map.
    return map && map->isObjectiveMet();
}

using Blast = vimo_MoveMode::Blast;
using Partner = vimo_MoveMode::Partner;

// What two specials swapped together do, by the pair (the swiped piece first). The blasts start from the
// swiped piece's new cell, in this order; a pair not listed (a row-and-column special with anything)
// does nothing.
const vimo_MoveMode::PairEffect kPairEffects[] = {
    {SkillType::H, SkillType::H, Partner::Plain, {Blast::Cross, Blast::None}},
    {SkillType::H, SkillType::V, Partner::Plain, {Blast::Cross, Blast::None}},
    {SkillType::V, SkillType::H, Partner::Plain, {Blast::Cross, Blast::None}},
    {SkillType::V, SkillType::V, Partner::Plain, {Blast::Cross, Blast::None}},
    {SkillType::H, SkillType::Bomb, Partner::Stays, {Blast::ThreeRows, Blast::None}},
    {SkillType::V, SkillType::Bomb, Partner::Stays, {Blast::ThreeColumns, Blast::None}},
    {SkillType::H, SkillType::X, Partner::Marked, {Blast::Diagonals, Blast::Row}},
    {SkillType::V, SkillType::X, Partner::Marked, {Blast::Diagonals, Blast::Column}},
    {SkillType::Bomb, SkillType::H, Partner::Plain, {Blast::ThreeRows, Blast::None}},
    {SkillType::Bomb, SkillType::V, Partner::Plain, {Blast::ThreeColumns, Blast::None}},
    {SkillType::Bomb, SkillType::Bomb, Partner::Plain, {Blast::BigBomb, Blast::None}},
    {SkillType::Bomb, SkillType::X, Partner::Marked, {Blast::Diagonals, Blast::None}},
    {SkillType::X, SkillType::H, Partner::Marked, {Blast::Diagonals, Blast::Row}},
    {SkillType::X, SkillType::V, Partner::Marked, {Blast::Diagonals, Blast::Column}},
    {SkillType::X, SkillType::Bomb, Partner::Marked, {Blast::BigBomb, Blast::None}},
    {SkillType::X, SkillType::X, Partner::Marked, {Blast::Cross, Blast::Diagonals}},
};

}  // namespace

engine::RefPtr<vimo_MoveMode> vimo_MoveMode::create(vimo_Map* map) {
    auto mode = engine::RefPtr<vimo_MoveMode>::adopt(new vimo_MoveMode());
    mode->Init(map);
    return mode;
}

// Takes the board's size once, so rows and cols stay fixed for the life of the object. The pulses
// are built here and reused by playTipsAnim.
bool vimo_MoveMode::Init(vimo_Map* board) {
    map = board;
    cols = board ? board->getCols() : 0;
    rows = board ? board->getRows() : 0;
    for (Pulse& pulse : pulses) pulse = makePulse();
    startTipsTimer();
    return true;
}

// The end scales given here are only placeholders: playTipsAnim overwrites them through grow and
// back just before the sequence runs, which is why the two parts are kept beside the sequence that
// contains them.
vimo_MoveMode::Pulse vimo_MoveMode::makePulse() {
    Pulse pulse;
    pulse.grow = engine::ScaleTo::create(kPulseSeconds, 1.0f);
    pulse.back = engine::ScaleTo::create(kPulseSeconds, 1.0f);
    pulse.sequence = engine::Sequence::create({pulse.grow, pulse.back});
    return pulse;
}

// ---------------------------------------------------------------- board-wide tests

bool vimo_MoveMode::anyPieceBusy() const {
    // The widest of the board tests: besides movement and running removals it counts pieces merely
    // marked for removal, so a board whose run has just been found is already busy before any
    // animation starts.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (vimo_Object* p = map->getObj(r, c))
                if (isBusyMoving(p) || p->getIsRemoveing() || p->getIsNeedRemove()) return true;
    return false;
}

bool vimo_MoveMode::anyPieceRemoving() const {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (vimo_Object* p = map->getObj(r, c))
                if (p->getIsRemoveing() || p->getIsMoveing()) return true;
    return false;
}

// Ground layers and overlays break on their own clock, apart from the pieces, so the piece tests
// cannot see them; update and UpStalemate ask here as well.
bool vimo_MoveMode::anyCellOrOverlayClearing() const {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            vimo_LowGrid* cell = map->getGrid(r, c);
            if (cell && cell->getIsRemoveing()) return true;
            vimo_Append* overlay = map->getAppend(r, c);
            if (overlay && overlay->getIsRemoveing()) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- per-frame step

void vimo_MoveMode::update(float dt) {
    (void)dt;
    // Worked out from nothing in every frame; both loops stop at the first moving piece.
    isAnimating = false;
    for (int r = 0; r < rows && !isAnimating; ++r)
        for (int c = 0; c < cols && !isAnimating; ++c)
            if (vimo_Object* p = map->getObj(r, c)) isAnimating = isBusyMoving(p);
    // Pieces waiting at scale 0 for their deal must not be swapped. While a ground layer or an overlay
    // is still breaking, the refill and the run scan both wait for it, so the board is not still yet: a
    // swap begun then would lose its drag to the refill that starts when the layer is gone.
    const bool clearing = anyCellOrOverlayClearing();
    canTouch = !isAnimating && !clearing && !anyPieceRemoving() && shufflePool.empty() &&
               !objectiveMetAwaitingEnd(map);

    // The order matters. The tutorial first hears whether the board is idle, and a run found by
    // the scan takes that back, so the tutorial step at the end sees the corrected answer. The
    // stalemate check follows the scan because freshly marked pieces make the board busy and keep
    // it from judging a board about to change.
    if (!isAnimating && !clearing) {
        tellTutorialIdle(canTouch);
        CheckAndRemoveChain();
        CheckStalemate();
        continueTutorialIfWaiting();
    }
    // Runs even while pieces move, so marks set outside the scan, such as the partner marked in
    // swapSkillEnd, do not have to wait for a still board.
    removeObj();
    // The scan may just have started removals (and the breaking of the layers under them): a touch
    // taken before the next frame would begin a drag whose swap the falling pieces then swallow.
    if (canTouch) canTouch = !anyPieceBusy() && !anyCellOrOverlayClearing();
    // Between frames the flag therefore reads true; only the first lines of the next update can
    // find the board still.
    isAnimating = true;
}

void vimo_MoveMode::tellTutorialIdle(bool idle) {
    vimo_TutorialManager::getInstance()->setIsTimeToTutorial(idle);
}

// A waiting tutorial goes on only if the idle flag survived this frame's scan. Its waiting flag is
// cleared before doTutorial, so the step is not started again in the next frame unless something
// sets the flag anew.
void vimo_MoveMode::continueTutorialIfWaiting() {
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    const bool waiting = !tutorial->isTutorialEnd() && tutorial->getIsContinueTutorial();
    if (!waiting) return;
    if (tutorial->getIsTimeToTutorial()) {
        tutorial->setIsContinueTutorial(false);
        tutorial->doTutorial();
    } else {
        tutorial->resetGridsZOrder();
    }
}

// ---------------------------------------------------------------- touches and swaps

bool vimo_MoveMode::TouchBegan(const engine::Touch& touch) {
    // Both are cleared before the canTouch test, so a refused touch leaves no old pair behind for
    // TouchMoved or for the choice of a special's place.
    firstObj = secondObj = nullptr;
    if (!canTouch) return false;
    firstObj = ObjOfPoint(map->convertToNodeSpace(touch.location));
    isTouching = true;
    // A touch on no piece is still accepted, but TouchMoved returns at once for want of a first
    // piece. A frozen piece turns the touch down here, and canExchange would refuse it as well.
    return !(firstObj && firstObj->isFrozen());
}

void vimo_MoveMode::TouchMoved(const engine::Touch& touch) {
    if (!firstObj || !canTouch) return;
    const engine::Vec2 at = map->convertToNodeSpace(touch.location);
    const float x = firstObj->getPositionX();
    const float y = firstObj->getPositionY();
    // The drag that reaches a neighbour is a share of a cell, the share it is on the tuning screen: a
    // piece's picture keeps its size in points while the cells change with the screen's shape.
    const float cellScale = map->getCellSize() / map->getReferenceCellSize();
    const float w = firstObj->getContentSize().width * cellScale;
    const float h = firstObj->getContentSize().height * cellScale;
    struct Side {
        engine::Rect rect;
        int dr, dc;
    };
    // Row numbers grow downward while y grows upward, so the rectangle above belongs to row - 1.
    // With the piece at (100, 100) and w = h = 80, the upper one spans x 60 to 140 and y 140 to
    // 220, the right one x 140 to 220 and y 60 to 140. A finger still over the piece, or gone off
    // diagonally, is in none of them and the drag simply goes on.
    const Side sides[4] = {{{x - w / 2, y + h / 2, w, h}, -1, 0},
                           {{x - w / 2, y - 3 * h / 2, w, h}, 1, 0},
                           {{x - 3 * w / 2, y - h / 2, w, h}, 0, -1},
                           {{x + w / 2, y - h / 2, w, h}, 0, 1}};
    for (const Side& side : sides) {
        if (!side.rect.contains(at)) continue;
        const int r = firstObj->getRow() + side.dr;
        const int c = firstObj->getCol() + side.dc;
        if (isInside(r, c)) secondObj = pieceAt(r, c);
        swapObj();
        return;
    }
}

void vimo_MoveMode::TouchEnded(const engine::Touch& touch) {
    (void)touch;
    isTouching = false;
}

// Swaps the two in the matrix and in their own row and column, but leaves their positions on
// screen alone. Doing it twice restores the board, which swapObj and trySwap rely on.
void vimo_MoveMode::exchangeInMatrix(vimo_Object* a, vimo_Object* b) {
    const int ra = a->getRow(), ca = a->getCol();
    const int rb = b->getRow(), cb = b->getCol();
    // Between the two setObj calls the first piece stands in no cell, so these references keep it
    // alive whatever the board lets go of when a cell is overwritten.
    engine::RefPtr<vimo_Object> keepA(a), keepB(b);
    map->setObj(ra, ca, b);
    map->setObj(rb, cb, a);
    a->setRow(rb);
    a->setCol(cb);
    b->setRow(ra);
    b->setCol(ca);
}

void vimo_MoveMode::slideBack(vimo_Object* piece, engine::Vec2 out, engine::Vec2 home) {
    auto move = engine::Sequence::create(
        {engine::MoveTo::create(kSwapSeconds, out), engine::MoveTo::create(kSwapSeconds, home)});
    move->setTag(kMoveTag);
    piece->runAction(move.get());
}

void vimo_MoveMode::swapObj() {
    // The board is closed before anything is tested, so another move event in the same frame is
    // turned away by TouchMoved. The next update works canTouch out afresh, after a refused swap
    // too.
    isAnimating = true;
    canTouch = false;
    if (!canExchange(firstObj, secondObj)) return;
    // Restarting the timer makes the hint wait a full period again after each attempt between two
    // exchangeable pieces, even one that slides back.
    closeTipsTimer();
    startTipsTimer();

    vimo_Object* a = firstObj;
    vimo_Object* b = secondObj;
    // The screen positions are read before the exchange and stay valid after it, since the matrix
    // change moves nothing visible; they are the end points of the slides below.
    const engine::Vec2 posA = a->getPosition();
    const engine::Vec2 posB = b->getPosition();
    exchangeInMatrix(a, b);
    if (swapSkill(a, b)) {
        // Tells a waiting reshuffle that the board has changed under it; UpStalemate reads this
        // and calls the deal off. Outside such a wait it just stores false.
        swapAcceptedDuringWait = isShuffling;
        map->GameMove();
        isTouching = false;
        return;
    }
    Chain ha, va, hb, vb;
    getColChain(a, ha);
    getRowChain(a, va);
    getColChain(b, hb);
    getRowChain(b, vb);
    // The runs are measured with the pair already in its new cells. Sizes of 2, 1, 1 and 2 undo
    // the exchange and cost no move, as GameMove is reached only by accepted swaps; a single 3
    // among them is enough to accept.
    if (ha.size() < 3 && va.size() < 3 && hb.size() < 3 && vb.size() < 3) {
        exchangeInMatrix(a, b);
        playSound("error");
        slideBack(a, posB, posA);
        slideBack(b, posA, posB);
        return;
    }
    auto moveA = engine::MoveTo::create(kSwapSeconds, posB);
    moveA->setTag(kMoveTag);
    a->runAction(moveA.get());
    auto moveB = engine::MoveTo::create(kSwapSeconds, posA);
    moveB->setTag(kMoveTag);
    b->runAction(moveB.get());
    swapAcceptedDuringWait = isShuffling;
    map->GameMove();
    isTouching = false;
}

// Common gate of the real swap and of trySwap, so a trial cannot accept a pair that a swipe would
// be refused. Null pieces are allowed in and simply fail.
bool vimo_MoveMode::canExchange(vimo_Object* a, vimo_Object* b) const {
    return a && b && isCanMove(a) && isCanMove(b) && !a->isFrozen() && !b->isFrozen();
}

// Two specials always combine, whatever their kinds. A Caiqiu also combines with an ordinary
// piece, but only one that can be removed; other specials next to an ordinary piece need a run
// like any swap.
bool vimo_MoveMode::isCombination(vimo_Object* a, vimo_Object* b) const {
    if (a->getObjSkillType() != SkillType::Normal && b->getObjSkillType() != SkillType::Normal) return true;
    if (a->getObjSkillType() == SkillType::Caiqiu) return isCanRemove(b);
    if (b->getObjSkillType() == SkillType::Caiqiu) return isCanRemove(a);
    return false;
}

// Answers what a swap would do without doing it: the pair is exchanged in the matrix, judged and
// put back before returning, with no animation and no move counted. For a combination the runs are
// not measured, so longestRun keeps its starting value. Runs of sizes 1, 3, 2 and 4 give
// longestRun 4 and add seven entries to runPieces; a piece lying in two of them is added twice.
vimo_MoveMode::SwapTrial vimo_MoveMode::trySwap(vimo_Object* a, vimo_Object* b, Chain* runPieces) {
    SwapTrial trial;
    if (!canExchange(a, b)) return trial;
    exchangeInMatrix(a, b);
    if (isCombination(a, b)) {
        trial.accepted = trial.combination = true;
    } else {
        Chain chains[4];
        getColChain(a, chains[0]);
        getRowChain(a, chains[1]);
        getColChain(b, chains[2]);
        getRowChain(b, chains[3]);
        for (const Chain& chain : chains) {
            trial.longestRun = std::max(trial.longestRun, int(chain.size()));
            if (runPieces && chain.size() >= 3)
                runPieces->insert(runPieces->end(), chain.begin(), chain.end());
        }
        trial.accepted = trial.longestRun >= 3;
    }
    exchangeInMatrix(a, b);
    return trial;
}

// Expects the exchange to be done already, since the slides aim at the cells the pieces now hold.
// The blast itself comes kComboDelay later through swapSkillEnd; the references captured by the
// callback keep both pieces alive until then.
bool vimo_MoveMode::swapSkill(vimo_Object* a, vimo_Object* b) {
    if (!isCombination(a, b)) return false;
    engine::RefPtr<vimo_Object> keepA(a), keepB(b);
    auto combo = engine::Sequence::create(
        {engine::DelayTime::create(kComboDelay),
         engine::CallFunc::create([this, keepA, keepB] { swapSkillEnd(keepA.get(), keepB.get()); })});
    combo->setTag(kComboTag);
    a->runAction(combo.get());
    auto moveA = engine::MoveTo::create(kSwapSeconds, map->positionOfItem(a->getRow(), a->getCol()));
    moveA->setTag(kMoveTag);
    a->runAction(moveA.get());
    auto moveB = engine::MoveTo::create(kSwapSeconds, map->positionOfItem(b->getRow(), b->getCol()));
    moveB->setTag(kMoveTag);
    b->runAction(moveB.get());
    // The pair is used up by the combination, so a later scan must not take either piece as the
    // preferred place for a special. swapObj works on its own copies from here on.
    firstObj = secondObj = nullptr;
    return true;
}

// The order of the pair counts: H swiped onto Bomb lets the partner keep its skill, while Bomb
// swiped onto H turns the partner into a normal piece. Null means the pair has no effect.
const vimo_MoveMode::PairEffect* vimo_MoveMode::pairEffectOf(SkillType swiped, SkillType other) {
    for (const PairEffect& effect : kPairEffects)
        if (effect.swiped == swiped && effect.other == other) return &effect;
    return nullptr;
}

void vimo_MoveMode::swapSkillEnd(vimo_Object* a, vimo_Object* b) {
    if (!a || !b) return;
    // A piece taken off the board in the meantime (a prop, the end of the level) sets off nothing.
    if (map->getObj(a->getRow(), a->getCol()) != a || map->getObj(b->getRow(), b->getCol()) != b) return;
    const int R = a->getRow();
    const int C = a->getCol();
    // The swap moves end in this same frame, perhaps after this call: the beams and effects start from
    // the cells the pair now stands in.
    a->setPosition(map->positionOfItem(R, C));
    // The effect point below is the midpoint of the two positions, so both must be set before it
    // is computed.
    b->setPosition(map->positionOfItem(b->getRow(), b->getCol()));
    const SkillType sa = a->getObjSkillType();
    const SkillType sb = b->getObjSkillType();
    // Two specials swapped together go off harder than either alone.
    vimo_Juice::fire(map, (a->getPosition() + b->getPosition()) * 0.5f, vimo_Juice::kCombination);
    // Balls are settled before the table is consulted, as it has no entries for them. In both
    // colour calls the ball is the second argument.
    if (sa == SkillType::Caiqiu || sb == SkillType::Caiqiu) {
        // A colour ball clears the colour of the piece it was swapped with; two balls clear the board.
        if (sa == SkillType::Caiqiu && sb == SkillType::Caiqiu)
            removeALL(b, a);
        else if (sa == SkillType::Caiqiu)
            removeHomochromy(b, a);
        else
            removeHomochromy(a, b);
        return;
    }
    const PairEffect* effect = pairEffectOf(sa, sb);
    if (!effect) return;
    if (effect->partner != Partner::Stays) {
        // Stripped of its skill, the partner cannot add its own effect to the pair's when a blast
        // reaches it. A Marked partner is also queued for removeObj, so it goes even if no blast
        // touches its cell.
        b->setObjSkillType(SkillType::Normal);
        if (effect->partner == Partner::Marked) b->setIsNeedRemove(true);
    }
    for (Blast blast : effect->blasts) fireBlast(blast, R, C);
}

void vimo_MoveMode::fireBlast(Blast blast, int R, int C) {
    switch (blast) {
        case Blast::None:
            break;
        case Blast::Row:
            ExplodeObjH(R, C);
            break;
        case Blast::Column:
            ExplodeObjV(R, C);
            break;
        case Blast::Cross:
            ExplodeObjHV(R, C);
            break;
        case Blast::Diagonals:
            ExplodeObjX(R, C);
            break;
        case Blast::ThreeRows:
            // The outer lines are fired only if they lie on the board: from row 0 the call for row
            // -1 is dropped and rows 1 and 0 go off.
            if (isInside(R - 1, C)) ExplodeObjH(R - 1, C);
            if (isInside(R + 1, C)) ExplodeObjH(R + 1, C);
            ExplodeObjH(R, C);
            break;
        case Blast::ThreeColumns:
            if (isInside(R, C - 1)) ExplodeObjV(R, C - 1);
            if (isInside(R, C + 1)) ExplodeObjV(R, C + 1);
            ExplodeObjV(R, C);
            break;
        case Blast::BigBomb:
            ExplodeObjBOMB(R, C, 2);
            break;
    }
}

// ---------------------------------------------------------------- runs and specials

void vimo_MoveMode::getRowChain(vimo_Object* p, std::vector<vimo_Object*>& list) {
    vimo_RemoveLogic::getRowChain(p, list);
}

void vimo_MoveMode::getColChain(vimo_Object* p, std::vector<vimo_Object*>& list) {
    vimo_RemoveLogic::getColChain(p, list);
}

// Collects the getRowChain run of p and, at the first piece of it that also has a getColChain run
// of three or more, that second run as well. The crossing piece is skipped the second time, which
// relies on a chain starting with the piece it was asked for: two runs of three give 3 + 2 = 5
// pieces. If p's own run is shorter than three, out and cross stay untouched, so callers must
// start with an empty list and a null cross.
void vimo_MoveMode::getColAndRowChain(vimo_Object* p, std::vector<vimo_Object*>& out, vimo_Object*& cross) {
    Chain v;
    getRowChain(p, v);
    if (v.size() < 3) return;
    bool found = false;
    for (vimo_Object* e : v) {
        out.push_back(e);
        if (found) continue;
        Chain h;
        getColChain(e, h);
        if (h.size() < 3) continue;
        out.insert(out.end(), h.begin() + 1, h.end());
        cross = e;
        found = true;
    }
}

// Finds runs cell by cell and marks their pieces; the removal starts in removeObj at the end.
// Marked pieces are skipped as the scan goes on, so one run is not handled again from each of its
// cells.
void vimo_MoveMode::CheckAndRemoveChain() {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (vimo_Object* p = map->getObj(r, c)) p->setIgnoreCheck(false);

    colourGrid.read(*map);
    bool merged = false;
    for (int r = 0; r < rows && !merged; ++r) {
        for (int c = 0; c < cols && !merged; ++c) {
            vimo_Object* p = map->getObj(r, c);
            if (!p || p->getIsNeedRemove() || p->getIgnoreCheck()) continue;
            // Without a line of three of its colour through it, neither of its runs can reach three.
            if (colourGrid.longestLineThrough(p) < 3) continue;
            // The member lists are refilled for each candidate cell. getColChain fills rowRun and
            // getRowChain fills colRun, a pairing that h and v keep through the rest of the step
            // and into CreateSkill.
            rowRun.clear();
            colRun.clear();
            getColChain(p, rowRun);
            getRowChain(p, colRun);
            if (std::max(rowRun.size(), colRun.size()) < 3) continue;
            // Copies: what a run sets off may scan the board again.
            const Chain h = rowRun, v = colRun;
            const Chain& best = h.size() > v.size() ? h : v;
            vimo_TutorialManager::getInstance()->setIsTimeToTutorial(false);
            playSound("elimate");

            const bool plainRun = p->getKind()[OBJ::kRunRule] == "1";
            // The group and its points are fixed before the special is made: the anchor's removal starts
            // inside CreateSkill and reports its points at once, so they must already be the group's.
            Chain group = best;
            // Looks from each piece of the longer run for the largest crossing shape. A run of
            // three crossed by another run of three grows the group from 3 to 5, and each of its
            // pieces then gets the score of a group of five.
            if (plainRun) {
                for (vimo_Object* e : best) {
                    Chain g;
                    vimo_Object* cross = nullptr;
                    getColAndRowChain(e, g, cross);
                    if (g.size() > group.size()) group = g;
                }
                for (vimo_Object* q : group)
                    if (!q->getIgnoreCheck()) q->setScore(runScore(static_cast<int>(group.size())));
            }
            if (p->getKind().isYes(OBJ::kRunsMakeSpecials)) CreateSkill(best, h, v);
            if (!plainRun) {
                DisposeFunction(p, best);
                merged = true;  // the remaining cells wait for the next scan
                continue;
            }
            // Pieces flagged to be ignored by now, as CreateSkill may have caused, are passed over
            // without using up a number. In a group of five with one flagged, the others are
            // numbered 0 to 3 while the remove count stays 5.
            int i = 0;
            for (vimo_Object* q : group) {
                if (q->getIgnoreCheck()) continue;
                markRemove(q, i++);
                q->setRemoveCount(static_cast<int32_t>(group.size()));
                q->setRemoveNumType(v.size() < h.size() ? 1 : 0);
            }
            // What the run set off has changed the board the rest of the scan looks at.
            colourGrid.read(*map);
        }
    }
    // By now the swiped pair has served its purpose for specials. While a finger is down it is
    // kept, because TouchMoved still needs the first piece.
    if (!isTouching) firstObj = secondObj = nullptr;
    removeObj();
    if (levelFinished()) map->toRemoveExistingSkill();
}

// Makes at most one kind of choice: a crossing shape puts the special on the crossing piece and
// ends there; only a straight run of four or more goes on to look for an anchor.
void vimo_MoveMode::CreateSkill(const std::vector<vimo_Object*>& best, const std::vector<vimo_Object*>& h,
                                const std::vector<vimo_Object*>& v) {
    (void)h;
    (void)v;
    Chain b = best;
    Chain crossH, crossV;
    vimo_Object* cross = nullptr;
    for (size_t i = 0; i < best.size() && !cross; ++i) {
        Chain f;
        getColAndRowChain(best[i], f, cross);
        if (f.size() > b.size()) {
            crossH.clear();
            crossV.clear();
            getColChain(cross, crossH);
            getRowChain(cross, crossV);
            b = f;
        }
    }
    if (cross) {
        if (firstObj == cross) firstObj = nullptr;
        if (secondObj == cross) secondObj = nullptr;
        // Two crossing runs of 3 or 4 make an X; as soon as one of them has 5 or more, the piece
        // becomes a Caiqiu instead.
        CheckObj(cross, crossV.size() > 4 || crossH.size() > 4 ? SkillType::Caiqiu : SkillType::X);
        return;
    }
    if (b.size() < 4) return;

    // A swiped piece in the run is preferred, so the special appears where the player moved; if
    // both qualify, the later one in the list wins. Runs that form by falling have no such piece
    // and use the first of the list.
    vimo_Object* anchor = nullptr;
    for (vimo_Object* q : b)
        if ((q == firstObj || q == secondObj) && !q->getIgnoreCheck() &&
            q->getKind().isYes(OBJ::kMayBecomeSpecial))
            anchor = q;
    if (!anchor) anchor = b.front();
    b.back()->setScore(runScore(static_cast<int>(b.size())));

    Chain ah, av;
    getColChain(anchor, ah);
    getRowChain(anchor, av);
    // The run is measured again from the anchor. Four pieces from getColChain give V and four from
    // getRowChain give H; five or more in either give a Caiqiu.
    if (ah.size() >= 4) CheckObj(anchor, ah.size() == 4 ? SkillType::V : SkillType::Caiqiu);
    if (av.size() >= 4) CheckObj(anchor, av.size() == 4 ? SkillType::H : SkillType::Caiqiu);
}

// Handles runs whose rule is not "1", though only rule "2" does anything here. It takes the
// largest crossing shape around the run, then either removes it plainly or flags the piece that is
// to become the merge result.
void vimo_MoveMode::DisposeFunction(vimo_Object* p, const std::vector<vimo_Object*>& best) {
    Chain x = best;
    for (vimo_Object* e : best) {
        Chain g;
        vimo_Object* cross = nullptr;
        getColAndRowChain(e, g, cross);
        if (g.size() > x.size()) x = g;
    }
    if (p->getKind()[OBJ::kRunRule] != "2") return;

    // One piece with merge result "B" is enough to make the whole group go without leaving a
    // merged piece. Numbers start at 1 here, but at 0 in the merge below.
    const bool plainRemoval = std::any_of(
        x.begin(), x.end(), [](vimo_Object* q) { return q->getKind()[OBJ::kMergeResult] == "B"; });
    if (plainRemoval) {
        int n = 1;
        for (vimo_Object* q : x)
            if (!q->getIgnoreCheck()) markRemove(q, n++);
        return;
    }
    const bool bothSelected = firstObj && secondObj;
    int n = 0;
    for (vimo_Object* q : x) {
        if (q->getIgnoreCheck()) continue;
        // After a swap the cells of the swiped pair decide which piece is flagged as compound;
        // without a full pair it is the first piece not ignored.
        if (bothSelected) {
            const bool inFirst = q->getRow() == firstObj->getRow() && q->getCol() == firstObj->getCol();
            const bool inSecond = q->getRow() == secondObj->getRow() && q->getCol() == secondObj->getCol();
            if (inFirst || inSecond) q->setIsCompound(true);
        } else if (n == 0) {
            q->setIsCompound(true);
        }
        markRemove(q, n++);
    }
}

// The first mark wins: a piece already due for removal keeps the number it was given, so
// overlapping groups do not renumber each other.
void vimo_MoveMode::markRemove(vimo_Object* piece, int n) {
    if (!piece || piece->getIsNeedRemove()) return;
    piece->setIsNeedRemove(true);
    piece->setRemoveNum(n);
}

// Hands each marked piece to CheckObj, leaving out those already being removed, ignored or folded.
// That filter lets update call it in every frame, and again right after a scan, without starting a
// removal twice.
void vimo_MoveMode::removeObj() {
    isAnimating = true;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            vimo_Object* p = map->getObj(r, c);
            if (p && p->getIsNeedRemove() && !p->getIgnoreCheck() && !p->getIsRemoveing() && !p->getIsFold())
                CheckObj(p, SkillType::Normal);
        }
    }
}

// ---------------------------------------------------------------- stalemate and reshuffle

int vimo_MoveMode::CheckGameStalemate() {
    // The result reads opposite to the name: 1 means a move exists, 0 means the board is stuck. A
    // finished level reports 1, so no reshuffle starts once play is over.
    if (levelFinished()) return 1;
    return vimo_MoveSearch(*this, *map).find(vimo_MoveSearch::Variant::Stalemate) ? 1 : 0;
}

void vimo_MoveMode::CheckStalemate() {
    if (anyPieceBusy() || isShuffling) return;
    if (isDeadlocked) {
        // Nothing more to deal; a move that appears by other means (a prop, a refill) lifts it. While it
        // lasts the level keeps hearing it, so a level played on after a revive cannot wait for ever.
        if (CheckGameStalemate() == 1)
            isDeadlocked = false;
        else
            reportNoMovePossible();
        return;
    }
    if (CheckGameStalemate() == 1) return;
    // Set before the delay starts, so the check in later frames does not queue a second reshuffle.
    // Touches stay possible during the wait, hence the flag below that records an accepted swap.
    isShuffling = true;
    swapAcceptedDuringWait = false;
    runAction(engine::Sequence::create({engine::DelayTime::create(kStalemateDelay),
                                        engine::CallFunc::create([this] { UpStalemate(this); })})
                  .get());
}

// Only pieces that can both move and be removed take part in a reshuffle; the others keep their
// cells, and the deal goes around them.
bool vimo_MoveMode::isDealable(vimo_Object* piece) const {
    return piece && isCanMove(piece) && isCanRemove(piece);
}

std::vector<vimo_Object*> vimo_MoveMode::collectDealable() const {
    std::vector<vimo_Object*> pool;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (isDealable(pieceAt(r, c))) pool.push_back(pieceAt(r, c));
    return pool;
}

// Runs kStalemateDelay after the stalemate was seen and tests everything again, as the board may
// have changed since. Each early return clears isShuffling; without that CheckStalemate would stay
// silent for good.
void vimo_MoveMode::UpStalemate(engine::Node* node) {
    (void)node;
    if (objectiveReached()) {
        isShuffling = false;
        return;
    }
    // A swap made during the wait (a combination the test does not count, or any other) changes the
    // board under the reshuffle: call it off and let the watch look again once all has settled.
    if (swapAcceptedDuringWait || anyPieceBusy() || anyCellOrOverlayClearing()) {
        isShuffling = false;
        return;
    }
    if (CheckGameStalemate() == 1) {
        isShuffling = false;
        return;
    }
    // From here until the deal the filled pool also keeps canTouch false, so no shrunken piece can
    // be swiped.
    shufflePool = collectDealable();
    for (vimo_Object* p : shufflePool) {
        auto shrink = engine::Spawn::create({engine::ScaleTo::create(kShrinkSeconds, 0.0f),
                                             engine::RotateBy::create(kShrinkSeconds, 360.0f)});
        shrink->setTag(kMoveTag);
        p->runAction(shrink.get());
    }
    if (shufflePool.empty()) {
        isShuffling = false;
        return;
    }
    ++reshuffleCount;
    if (map) map->showBanner("No moves: shuffling");
    runAction(engine::Sequence::create({engine::DelayTime::create(kDealDelay),
                                        engine::CallFunc::create([this] { StalemateMove(); })})
                  .get());
}

// Draws pieces from the pool without putting them back and gives one to each dealable cell. Cells
// not yet reached still hold their old piece, so the test picks the same cells the pool was
// collected from, and pool and cells run out together.
void vimo_MoveMode::dealOnce() {
    for (int r = 0; r < rows && !shufflePool.empty(); ++r) {
        for (int c = 0; c < cols && !shufflePool.empty(); ++c) {
            if (!isDealable(pieceAt(r, c))) continue;
            // lrand48 gives 0 to 2147483647, so the draw is a share of one: 0.37 with ten pieces
            // left picks index 3. The largest values round up to 2147483648 as a float and make
            // the draw exactly 1, which would give index 10; the min holds it at 9.
            const float draw = static_cast<float>(lrand48()) * (1.0f / 2147483648.0f);
            const size_t size = shufflePool.size();
            const size_t index = std::min(static_cast<size_t>(draw * static_cast<float>(size)), size - 1);
            vimo_Object* p = shufflePool[index];
            shufflePool.erase(shufflePool.begin() + static_cast<std::ptrdiff_t>(index));
            engine::RefPtr<vimo_Object> keep(p);
            map->setObj(r, c, p);
            p->setRow(r);
            p->setCol(c);
            p->setPosition(map->positionOfItem(r, c));
        }
    }
}

void vimo_MoveMode::growBack() {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            vimo_Object* p = pieceAt(r, c);
            if (!isDealable(p)) continue;
            p->setPosition(map->positionOfItem(r, c));
            // The shrink left it at a full turn; one more full turn brings it back to the same angle.
            p->setRotation(0.0f);
            // Every piece carries the callback that ends the shuffle, but the first to fire is
            // enough. The kMoveTag keeps the board busy until the growth is over, whenever that
            // call comes.
            auto grow = engine::Spawn::create({engine::ScaleTo::create(kGrowSeconds, p->getScaleFactor()),
                                               engine::RotateBy::create(kGrowSeconds, 360.0f),
                                               engine::CallFunc::create([this] { StalemateMoveEnd(); })});
            grow->setTag(kMoveTag);
            p->runAction(grow.get());
        }
    }
}

// Deals until a move exists or kMaxDeals is reached, all within one call while the pieces are
// still shrunk, so the player sees only the last deal. Each failed deal empties the pool, which is
// then collected again from the board.
void vimo_MoveMode::StalemateMove() {
    if (objectiveReached()) {
        // The end bonus needs the pieces visible: they grow back where they stand, undealt.
        shufflePool.clear();
        growBack();
        isShuffling = false;
        return;
    }
    int deals = 0;
    bool moveFound = false;
    while (true) {
        dealOnce();
        ++deals;
        if (CheckGameStalemate() == 1) {
            moveFound = true;
            break;
        }
        if (deals >= kMaxDeals) break;
        shufflePool = collectDealable();
    }
    shufflePool.clear();
    lastDealCount = deals;
    growBack();
    // With a move found, isShuffling is left for the callbacks in growBack to clear. On failure it
    // is cleared here together with setting isDeadlocked, which makes CheckStalemate report
    // instead of dealing again.
    if (moveFound) return;
    LOG_WARN("reshuffle: %d deals of the board's movable pieces gave no move; the level ends as lost", deals);
    isDeadlocked = true;
    isShuffling = false;
    reportNoMovePossible();
}

// Called once when the deals fail and again in each still frame while the deadlock lasts, so the
// board has to cope with repeated calls.
void vimo_MoveMode::reportNoMovePossible() {
    map->noMovePossible();
}

void vimo_MoveMode::StalemateMoveEnd() {
    isShuffling = false;
}

// ---------------------------------------------------------------- hints

void vimo_MoveMode::startTipsTimer() {
    schedule(
        "tipsTimer", [this](float dt) { tipsTimer(dt); }, kTipsPeriod);
}

void vimo_MoveMode::closeTipsTimer() {
    unschedule("tipsTimer");
}

// A tick that finds the board busy, a tutorial running or the level finished is dropped, not
// postponed; the next chance comes one period later.
void vimo_MoveMode::tipsTimer(float seconds) {
    (void)seconds;
    if (canTouch && vimo_TutorialManager::getInstance()->isTutorialEnd() && !levelFinished()) autoTips();
}

void vimo_MoveMode::autoTips() {
    vimo_MoveSearch::Move move;
    if (!vimo_MoveSearch(*this, *map).find(vimo_MoveSearch::Variant::Hint, &move)) return;
    // The span points into the local move, so it may be used only during this call; playTipsAnim
    // does not keep it.
    playTipsAnim(std::span<vimo_Object* const>(move.pieces.data(), static_cast<size_t>(move.count)));
}

// Each piece borrows one of the prepared pulses; pieces beyond the number of pulses do not move.
void vimo_MoveMode::playTipsAnim(std::span<vimo_Object* const> pieces) {
    playSound("tips");
    for (size_t i = 0; i < pieces.size() && i < pulses.size(); ++i) {
        vimo_Object* p = pieces[i];
        Pulse& pulse = pulses[i];
        // A sequence that still has a target is playing on some piece. Changing its end scales
        // would disturb that animation, so the slot gets a new one.
        if (pulse.sequence->getTarget()) pulse = makePulse();
        // The pulse is relative to the piece's present scale and returns to exactly that value, so
        // pieces drawn at different sizes keep them.
        const float scale = p->getScale();
        pulse.grow->setEndScale(scale + kPulseGrowth, scale + kPulseGrowth);
        pulse.back->setEndScale(scale, scale);
        p->runAction(pulse.sequence.get());
    }
}
