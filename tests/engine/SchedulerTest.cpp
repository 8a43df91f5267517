/*
 * Pins down when node timers fire, counted in frames of 1/60 s, by stepping the engine and
 * comparing the frame numbers in which callbacks ran. A test puts a node on the fixture's scene,
 * schedules a callback on it, advances with frames(n) and reads the recorded numbers. The frame
 * count runs on through a whole test, so an expected number includes frames spent paused or off
 * stage. Later tests unschedule, reschedule, pause or remove from inside a callback or between
 * frames, where the order of steps decides the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Node.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class SchedulerTest : public EngineTest {
protected:
    RefPtr<Node> onStage() {
        auto n = Node::create();
        scene->addChild(n);
        return n;
    }
    // Frames (1-based since the timer was scheduled) in which it fired.
    std::vector<uint64_t> fired;
    Node::TimerCallback record() {
        return [this](float) { fired.push_back(frameCount()); };
    }
};

// `repeat` counts the firings after the first: 0.1 s with repeat 2 gives three, in frames 6, 12
// and 18. A delay takes the place of the first interval, so delay 1.0 with interval 0.5 starts at
// frame 60, not 90.
struct IntervalCase {
    float interval;
    float delay;
    unsigned repeat;
    std::vector<uint64_t> expected;
};

class TimerFiringFrames : public SchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(TimerFiringFrames, FireInTheExactFramesWithoutDrift) {
    const IntervalCase& c = GetParam();
    auto n = onStage();
    n->schedule("t", record(), c.interval, c.repeat, c.delay);
    frames(600);
    // An endless timer fires more often than its case lists, so just the opening firings are
    // compared. std::min keeps the range valid when too few came, and the shorter list then fails
    // the comparison.
    std::vector<uint64_t> firstFew(fired.begin(), fired.begin() + std::min(fired.size(), c.expected.size()));
    EXPECT_EQ(firstFew, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, TimerFiringFrames,
    ::testing::Values(
        // The level's half-second state check: every 30th frame.
        IntervalCase{0.5f, 0, Scheduler::kRepeatForever, {30, 60, 90, 120, 150, 180, 210, 240, 270, 300}},
        // The one-second clock of timed levels: every 60th frame, still exact after ten seconds.
        IntervalCase{1.0f, 0, Scheduler::kRepeatForever, {60, 120, 180, 240, 300, 360, 420, 480, 540, 600}},
        IntervalCase{0.0f, 0, Scheduler::kRepeatForever, {1, 2, 3, 4}}, IntervalCase{0.1f, 0, 2, {6, 12, 18}},
        // A delay before the first firing, then the interval.
        IntervalCase{0.5f, 1.0f, 2, {60, 90, 120}}));

// Each call is told the time since the one before (or since the timer started, for the first).
TEST_F(SchedulerTest, CallbackIsToldTheTimeSinceItsLastCall) {
    struct Case {
        float interval, delay;
        std::vector<float> told;  // the first few calls
    };
    const float f = 1.0f / 60.0f;
    // In these three cases a firing falls on frame 120; otherwise the time since the last call
    // would be missing from the sum. With the delay it is 1.0 s plus 60 frames of 1/60 s, which
    // makes 2.0.
    for (const Case& c : {Case{0.0f, 0.0f, {f, f, f, f}}, Case{0.5f, 0.0f, {0.5f, 0.5f, 0.5f}},
                          Case{0.0f, 1.0f, {1.0f, f, f}}}) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " delay " << c.delay);
        auto n = onStage();
        std::vector<float> told;
        n->schedule(
            "t", [&told](float dt) { told.push_back(dt); }, c.interval, Scheduler::kRepeatForever, c.delay);
        frames(120);
        // `told` dies at the end of this pass while the node stays in the scene, so the timer
        // holding a reference to it has to go first.
        n->unschedule("t");
        ASSERT_GE(told.size(), c.told.size());
        for (size_t i = 0; i < c.told.size(); ++i) EXPECT_NEAR(told[i], c.told[i], 1e-4) << "call " << i;
        float sum = 0;
        for (float dt : told) sum += dt;
        EXPECT_NEAR(sum, 2.0f, 1e-3f) << "the calls together cover the two seconds of frames";
    }
}

TEST_F(SchedulerTest, TimersEndAfterTheirRepeats) {
    auto n = onStage();
    n->schedule("t", record(), 0.1f, 2, 0);
    frames(600);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelay) {
    auto n = onStage();
    n->scheduleOnce("once", record(), 0.25f);
    frames(120);
    EXPECT_EQ(fired, (std::vector<uint64_t>{15}));
    EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(SchedulerTest, UnschedulingFromItsOwnCallbackStopsIt) {
    auto n = onStage();
    int calls = 0;
    n->schedule(
        "t",
        [&](float) {
            ++calls;
            n->unschedule("t");
        },
        0.1f);
    frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, ReschedulingTheSameKeyFromItsCallbackReplacesIt) {
    auto n = onStage();
    std::vector<uint64_t> second;
    n->schedule(
        "t",
        [&](float) {
            fired.push_back(frameCount());
            // Replaces the timer whose callback is still running. The new one counts from frame 6,
            // hence 36 and 66, and the old one must not fire again at 12.
            n->schedule(
                "t", [&](float) { second.push_back(frameCount()); }, 0.5f);
        },
        0.1f);
    frames(70);
    EXPECT_EQ(fired, (std::vector<uint64_t>{6}));
    EXPECT_EQ(second, (std::vector<uint64_t>{36, 66}));
}

TEST_F(SchedulerTest, TimerAddedDuringAFrameCountsFromTheNextFrame) {
    auto n = onStage();
    std::vector<uint64_t> inner;
    n->scheduleOnce(
        "outer",
        [&](float) {
            // Were frame 30 itself counted for the new timer, it would fire at 59 and 89.
            n->schedule(
                "inner", [&](float) { inner.push_back(frameCount()); }, 0.5f);
        },
        0.5f);
    frames(100);
    // Scheduled during frame 30: fires 30 frames later.
    EXPECT_EQ(inner, (std::vector<uint64_t>{60, 90}));
}

TEST_F(SchedulerTest, TimersOfANodeOffStageWaitAndStartOnEnter) {
    auto n = Node::create();
    n->schedule("t", record(), 0.5f);
    frames(45);
    EXPECT_TRUE(fired.empty());
    scene->addChild(n);  // enters at frame 45
    // The 45 frames off stage add nothing to the interval: 45 + 30 gives 75, and the second firing
    // falls on the last frame run, 105.
    frames(60);
    EXPECT_EQ(fired, (std::vector<uint64_t>{75, 105}));
}

TEST_F(SchedulerTest, PausedNodeKeepsItsTimersWithoutAdvancingThem) {
    auto n = onStage();
    auto child = Node::create();
    n->addChild(child);
    std::vector<uint64_t> childFired;
    child->schedule(
        "c", [&](float) { childFired.push_back(frameCount()); }, 0.5f);
    n->schedule("t", record(), 0.5f);
    frames(20);
    n->pause();
    frames(100);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(n->isScheduled("t"));
    // The 20 frames run before the pause are kept, so 10 more complete the half second: 20 + 100 +
    // 10 = 130.
    n->resume();
    frames(10);
    EXPECT_EQ(fired, (std::vector<uint64_t>{130}));
    // Pause is per node: the child kept running.
    EXPECT_EQ(childFired, (std::vector<uint64_t>{30, 60, 90, 120}));
}

TEST_F(SchedulerTest, RemovingWithCleanupStopsTimersAndUpdates) {
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto c = RefPtr<Counter>::adopt(new Counter());
    scene->addChild(c);
    c->scheduleUpdate();
    c->schedule("t", record(), 0.0f);
    frames(3);
    c->removeFromParent(true);
    frames(3);
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FALSE(c->isScheduled("t"));
}

TEST_F(SchedulerTest, NodeRemovingItselfInItsTimerIsNotDeletedMidCall) {
    // The node says when it is destroyed, so that the test never reads a freed node to find out.
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    bool gone = false, aliveAfterRemoval = false;
    auto n = RefPtr<Watched>::adopt(new Watched());
    n->gone = &gone;
    scene->addChild(n);
    Node* raw = n.get();
    n->schedule(
        "t",
        [raw, &gone, &aliveAfterRemoval](float) {
            raw->removeFromParent(true);
            // Still alive here: the scheduler holds the node while its callback runs.
            aliveAfterRemoval = !gone;
        },
        0.0f);
    // Leaves the scene's reference as the one outside the scheduler, so the removal in the
    // callback would free the node at once if nothing else held it.
    n.reset();
    frames(2);
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_TRUE(gone) << "the node leaked once its timer and its parent let it go";
}

}  // namespace

namespace {

TEST_F(SchedulerTest, PausingATargetInTheSchedulerHoldsTimersButNotActions) {
    auto n = onStage();
    Scheduler& s = Director::instance().getScheduler();
    n->schedule("t", record(), 0.5f);
    n->runAction(MoveBy::create(1, {60, 0}).get());
    frames(10);
    // By now the timer has 10 of its 30 frames; it needs 20 more after the resume, which is frame
    // 80. The one-second move runs on through the pause and ends at x = 60 on frame 60.
    s.pauseTarget(n);
    EXPECT_TRUE(s.isTargetPaused(n));
    frames(50);
    EXPECT_TRUE(fired.empty());
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    s.resumeTarget(n);
    frames(20);
    EXPECT_EQ(fired, (std::vector<uint64_t>{80}));
}

}  // namespace
