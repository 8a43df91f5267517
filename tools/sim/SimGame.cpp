/*
 * Plays one level by driving the real game frame by frame: touches are queued on the Director, and
 * step() advances the virtual clock and draws the frame that takes them in. open() has to succeed
 * before play(), which reads the board, lets the strategy pick a swap, drags it and settles, until
 * play ends and the win bonus has run. Scene, board and layer are looked up anew through the
 * running level, so they are null while none runs. Swaps, props, taps and waits append their
 * script lines as they go.
 */
#include "SimGame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "SimStrategy.h"
#include "app/vimo_AppDelegate.h"
#include "app/vimo_ScriptGame.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Settings.h"
#include "level/vimo_CreateSkill.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "match/vimo_MoveMode.h"

using namespace engine;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// As the script runner drags a swap: a press, six moves, a release, each before its own frame.
constexpr int kDragFrames = 6;
// The script runner's tolerance on game time (single-precision frame times add up with noise).
constexpr double kTimeTolerance = 1e-4;
// A prop is held 20 points above where it aims (the finger must not hide the piece).
constexpr float kPropAimDrop = 20;

// Both numbers are always passed; a format with a single conversion ignores the second. Text
// beyond 95 characters is cut off.
std::string fmt(const char* f, double a, double b) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), f, a, b);
    return buf;
}

}  // namespace

SimGame::SimGame(int level, long seed)
    : level_(level),
      seed_(seed),
      loop_(kFrameSeconds),
      frameSeconds_(kFrameSeconds),
      dragFrames_(kDragFrames) {}

SimGame::~SimGame() = default;

bool SimGame::open() {
    // As `vimo --headless --seed S --level N` starts, with the player's store kept in memory.
    Settings::instance().openInMemory();
    // Seeded before the launch, so that drand48-family draws made while the level is being set up
    // already follow from the seed.
    srand48(seed_);
    Director::instance().setFrameInterval(kFrameSeconds);
    app_ = std::make_unique<vimo_AppDelegate>();
    if (!app_->applicationDidFinishLaunching(Size(Director::kDesignWidth, Director::kDesignHeight), level_))
        return false;
    if (!settle()) return false;
    // The reading that step() compares the next frame's clock with.
    lastSeconds_ = layer() ? layer()->getSecondsLeft() : 0;
    return layer() != nullptr;
}

vimo_StarScene* SimGame::scene() const {
    return vimo_ScriptGame::runningLevel();
}

vimo_Map* SimGame::map() const {
    vimo_StarScene* s = scene();
    return s ? s->getMap() : nullptr;
}

vimo_HappyLayer* SimGame::layer() const {
    vimo_StarScene* s = scene();
    return s ? s->getHappyLayer() : nullptr;
}

// Null also when the board's remove logic is of another kind, so callers test the result.
vimo_MoveMode* SimGame::mode() const {
    vimo_Map* m = map();
    return m ? dynamic_cast<vimo_MoveMode*>(m->getRemoveLogic()) : nullptr;
}

bool SimGame::playing() const {
    vimo_HappyLayer* l = layer();
    return l && l->getPhase() == vimo_HappyLayer::Phase::Playing;
}

bool SimGame::timed() const {
    vimo_HappyLayer* l = layer();
    return l && l->getLevelType() == vimo_HappyLayer::kSeconds;
}

int SimGame::budgetLeft() const {
    vimo_HappyLayer* l = layer();
    if (!l) return 0;
    return timed() ? l->getSecondsLeft() : l->getMovesLeft();
}

int SimGame::targetsLeft() const {
    vimo_HappyLayer* l = layer();
    if (!l) return 0;
    int left = 0;
    // Clamped per target, so that an overshoot cannot hide another's shortage: 12 launched of 10
    // adds 0, not -2.
    for (const auto& t : l->targetCounts()) left += std::max(0, t.required - t.launched);
    return left;
}

// A target that has already been met no longer counts as one.
bool SimGame::isTarget(const std::string& key) const {
    vimo_HappyLayer* l = layer();
    if (!l) return false;
    for (const auto& t : l->targetCounts())
        if (t.key == key && t.launched < t.required) return true;
    return false;
}

// Trying only the right and the lower neighbour meets each adjacent pair once: (0,0) tries (0,1)
// and (1,0), and (0,1) does not try (0,0) again.
template <typename Visit>
void SimGame::forEachLegalSwap(Visit&& visit) const {
    vimo_Map* m = map();
    vimo_MoveMode* mm = mode();
    if (!m || !mm) return;
    std::vector<vimo_Object*> run;
    for (int r = 0; r < m->getRows(); ++r) {
        for (int c = 0; c < m->getCols(); ++c) {
            const int next[2][2] = {{r, c + 1}, {r + 1, c}};
            for (const auto& n : next) {
                if (!m->isInside(n[0], n[1])) continue;
                // The vector is shared by all trials; pieces left from the last one would be
                // counted for this swap.
                run.clear();
                const auto trial = mm->trySwap(m->getObj(r, c), m->getObj(n[0], n[1]), &run);
                if (!trial.accepted) continue;
                SimSwap s{r, c, n[0], n[1], trial.combination, trial.longestRun, 0};
                for (vimo_Object* p : run) {
                    // A piece and the cell beneath it count separately, so one position can add 2.
                    if (isTarget(p->getKindKey())) ++s.targetsInRuns;
                    const vimo_LowGrid* cell = m->getGrid(p->getRow(), p->getCol());
                    if (cell && isTarget(cell->getKind().key())) ++s.targetsInRuns;
                }
                if (!visit(s)) return;
            }
        }
    }
}

std::vector<SimSwap> SimGame::legalSwaps() const {
    std::vector<SimSwap> out;
    forEachLegalSwap([&out](const SimSwap& s) {
        out.push_back(s);
        return true;
    });
    return out;
}

bool SimGame::anyLegalSwap() const {
    bool any = false;
    forEachLegalSwap([&any](const SimSwap&) {
        any = true;
        return false;
    });
    return any;
}

// The clock moves before the frame is drawn, and the level's seconds are read after it. On a timed
// level in play, a change from 20 to 25 adds 5 to secondsGained_, while a tick to 19 adds nothing.
void SimGame::step() {
    // As the headless loop steps a frame.
    loop_.clock().advance(frameSeconds_);
    Director::instance().drawFrame(float(frameSeconds_));
    if (vimo_HappyLayer* l = layer()) {
        const int now = l->getSecondsLeft();
        // The clock only ticks down, one second at a time: any rise is a time charge going off.
        // (Only in play: the end bonus counts the clock's seconds on its own.)
        if (timed() && playing() && now > lastSeconds_) secondsGained_ += now - lastSeconds_;
        // Updated outside play too, so that the next comparison is with the frame just before.
        lastSeconds_ = now;
    }
}

// Runs frames until the game is idle or maxSeconds of game time have passed; false means it was
// still busy at the end.
bool SimGame::settle(double maxSeconds) {
    // As the script's `idle`: at least one frame, so that queued input has reached the game.
    const double until = Director::instance().getTotalTime() + maxSeconds;
    do {
        step();
    } while (!vimo_ScriptGame::isIdle() && Director::instance().getTotalTime() + kTimeTolerance < until);
    // The script gets the limit, not the time taken, so a replay also stops as soon as the game is
    // idle.
    script_.push_back(fmt("idle %.0f", maxSeconds, 0));
    return vimo_ScriptGame::isIdle();
}

void SimGame::wait(double seconds) {
    // The tolerance absorbs rounding: 0.5 s at 1/60 s a frame is 30 frames, and a sum that falls
    // just short would otherwise cost a 31st.
    const double until = Director::instance().getTotalTime() + seconds;
    while (Director::instance().getTotalTime() + kTimeTolerance < until) step();
    script_.push_back(fmt("wait %.2f", seconds, 0));
}

bool SimGame::swap(const SimSwap& s) {
    Vec2 from, to;
    if (!vimo_ScriptGame::cellCentre(s.r1, s.c1, from) || !vimo_ScriptGame::cellCentre(s.r2, s.c2, to))
        return false;
    vimo_Map* m = map();
    // The references keep both pieces alive through the drag, so the comparison at the end cannot
    // match a new piece placed at a freed address.
    RefPtr<vimo_Object> a(m->getObj(s.r1, s.c1)), b(m->getObj(s.r2, s.c2));
    Director& d = Director::instance();
    d.queueTouchBegan(from);
    step();
    for (int i = 1; i <= dragFrames_; ++i) {
        // With six frames the finger stands at 1/6, 2/6 and so on up to 6/6 of the way, so the
        // last move is already on the target cell.
        d.queueTouchMoved(from + (to - from) * (float(i) / float(dragFrames_)));
        step();
    }
    d.queueTouchEnded(to);
    step();
    char line[64];
    std::snprintf(line, sizeof(line), "swap %d %d %d %d", s.r1, s.c1, s.r2, s.c2);
    // Recorded for a refused swap too, since its touches and frames were also part of the game.
    // The matrix is read straight after the release, before any settling.
    script_.push_back(line);
    // A taken swap stands exchanged in the matrix while its pieces slide (a refused one is put back).
    return m->getObj(s.r1, s.c1) == b.get() && m->getObj(s.r2, s.c2) == a.get();
}

int SimGame::propCount(PropsSpriteType prop) const {
    vimo_Map* m = map();
    vimo_CreateSkill* button = m ? m->getPropButton(prop) : nullptr;
    return button ? button->getCount() : 0;
}

// Success is judged by the button's count, which has to be lower after the release than before the
// press.
bool SimGame::useProp(PropsSpriteType prop, int row, int col) {
    vimo_Map* m = map();
    vimo_CreateSkill* button = m ? m->getPropButton(prop) : nullptr;
    Vec2 target;
    if (!button || button->getCount() < 1 || !vimo_ScriptGame::cellCentre(row, col, target)) return false;
    const int before = button->getCount();
    const Rect r = m->propButtonRect(button);
    const Vec2 from(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    // For a piece centred at y 300 the finger is let go at 320.
    const Vec2 to = target + Vec2(0, kPropAimDrop);
    Director& d = Director::instance();
    // Each phase queues one touch, runs one frame and records one line, so a replay keeps the same
    // rhythm.
    auto touch = [&](int phase, Vec2 p) {
        if (phase == 0) d.queueTouchBegan(p);
        if (phase == 1) d.queueTouchMoved(p);
        if (phase == 2) d.queueTouchEnded(p);
        step();
        static const char* names[] = {"down", "move", "up"};
        script_.push_back(fmt((std::string("touch ") + names[phase] + " %.2f %.2f").c_str(), p.x, p.y));
    };
    touch(0, from);
    // Uses the fixed six frames; setDragFrames changes only the drag of a swap.
    for (int i = 1; i <= kDragFrames; ++i) touch(1, from + (to - from) * (float(i) / kDragFrames));
    touch(2, to);
    return button->getCount() < before;
}

bool SimGame::tapPageOpen() const {
    vimo_StarScene* s = scene();
    return s && s->getChildByTag(vimo_StarScene::kTutorialOverlayTag) != nullptr;
}

void SimGame::tap(float x, float y) {
    Director& d = Director::instance();
    d.queueTouchBegan(Vec2(x, y));
    step();
    d.queueTouchEnded(Vec2(x, y));
    step();
    script_.push_back(fmt("tap %.0f %.0f", x, y));
}

// Ends when the reshuffle count changes, play stops or the time limit passes, then settles, so
// that the caller reads a board at rest.
bool SimGame::waitForReshuffle() {
    // No swap makes a run: the board deals its pieces again by itself, or the level ends.
    const double until = Director::instance().getTotalTime() + kSettleSeconds;
    const int before = mode() ? mode()->getReshuffleCount() : 0;
    while (playing() && Director::instance().getTotalTime() < until) {
        wait(0.5);
        if (!mode() || mode()->getReshuffleCount() != before) break;
    }
    return settle();
}

bool SimGame::waitForEndOfPlay() {
    const double until = Director::instance().getTotalTime() + kEndSeconds;
    while (playing() && Director::instance().getTotalTime() < until) wait(0.1);
    return !playing();
}

// Each round handles the first case that applies: an open page, a spent budget or met objective, a
// prop, a board without swaps, and only then a swap. Every case but the swap starts the round
// over, because the frames it ran may have changed the board or ended play.
SimResult SimGame::play(SimStrategy& strategy) {
    SimResult r;
    r.level = level_;
    r.seed = seed_;
    vimo_HappyLayer* l = layer();
    if (!l) {
        r.fault = 1;
        return r;
    }
    r.timed = timed() ? 1 : 0;
    r.secondsStart = l->getSecondsLeft();
    int swaps = 0;
    while (playing() && swaps < kMoveCap) {
        if (tapPageOpen()) {
            // A tutorial page takes the next touch and turns; the board is played once it closes.
            tap(Director::kDesignWidth / 2, Director::kDesignHeight / 2);
            settle();
            continue;
        }
        // playing() has just held and no frame has run since, so layer() is not null here.
        if (budgetLeft() <= 0 || layer()->isObjectiveMet()) {
            // The level's state check ends play on its own half-second beat; the board takes no swap.
            if (!waitForEndOfPlay()) break;
            continue;
        }
        if (strategy.useProps(*this)) {
            ++r.propsUsed;
            settle();
            continue;
        }
        const std::vector<SimSwap> legal = legalSwaps();
        if (legal.empty()) {
            // Gives up only when the board is still unsettled in play; otherwise the loop looks
            // for swaps again.
            if (!waitForReshuffle() && playing()) break;
            continue;
        }
        const SimSwap s = strategy.choose(*this, legal);
        if (timed() && strategy.thinkSeconds() > 0) wait(strategy.thinkSeconds());
        // The thinking time runs real frames, so a timed level can end before the chosen swap is
        // made.
        if (!playing()) break;
        if (swap(s)) {
            // Only taken swaps count as moves and toward kMoveCap; refused ones are tallied apart.
            ++swaps;
        } else {
            ++r.refusedSwaps;
        }
        if (!settle() && playing()) break;
    }
    r.movesUsed = swaps;
    // Still in play here means that a wait ran out or the cap was reached.
    if (playing()) r.fault = 1;
    // Taken before finishLevel, whose frames let the end bonus change the board and the score.
    endOfPlay_ = "{\"level\":" + levelJson() + ",\"board\":" + boardJson() + "}";
    finishLevel(r);
    return r;
}

void SimGame::finishLevel(SimResult& r) {
    vimo_HappyLayer* l = layer();
    // Read before the bonus runs, since the bonus counts the seconds down.
    r.secondsAtEnd = l->getSecondsLeft();
    // Completed is a win whose bonus is still to run, Won one whose bonus is over; the loop below
    // steps from the first to the second, within kEndSeconds.
    r.won =
        (l->getPhase() == vimo_HappyLayer::Phase::Completed || l->getPhase() == vimo_HappyLayer::Phase::Won);
    // A won level plays on: the end bonus turns what is left of the budget into specials that fire.
    const double until = Director::instance().getTotalTime() + kEndSeconds;
    if (r.won)
        while (l->getPhase() != vimo_HappyLayer::Phase::Won && Director::instance().getTotalTime() < until)
            step();
    // Score and stars are read after those frames, so they include what the bonus earned.
    r.secondsGained = secondsGained_;
    r.reshuffles = mode() ? mode()->getReshuffleCount() : 0;
    r.score = l->getScore();
    r.stars = l->getStars();
}

std::string SimGame::levelJson() const {
    return vimo_ScriptGame::levelJson();
}

std::string SimGame::boardJson() const {
    return vimo_ScriptGame::boardJson();
}
