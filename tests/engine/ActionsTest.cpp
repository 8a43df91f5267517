/*
 * Runs actions on scene nodes one frame at a time and checks the state they reach and the exact
 * frame they reach it in. Sixty frames make a second, so a half-second action ends 30 frames after
 * it starts. An action run between frames already advances in the next frame; one started by a
 * timer or a callback inside a frame first advances in the frame after, and both finish after the
 * same span. The cases cover timing and chaining, stopping and pausing, curves and eases, and what
 * happens to a node's actions when it is off the stage, removed or cloned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Puts one node on the stage for the tests to act on. It has to be a child of the scene, because
// the actions of a node that has not entered do not advance.
class ActionsTest : public EngineTest {
protected:
    RefPtr<Node> node = Node::create();
    void SetUp() override {
        EngineTest::SetUp();
        scene->addChild(node);
    }
    // Runs frames until the node has no action left; returns how many were needed (capped).
    int framesUntilIdle(int cap = 10000) {
        // The check comes after the step, so the smallest answer is 1, even for an action that
        // needs no time.
        for (int i = 1; i <= cap; ++i) {
            frames(1);
            if (node->getNumberOfRunningActions() == 0) return i;
        }
        // The cap keeps an action that never ends from hanging the test; -1 matches no expected
        // frame count.
        return -1;
    }
};

// The expected count is seconds times 60, rounded up, and at least 1: 0.11 s is 6.6 frames and so
// ends in frame 7.
struct DurationCase {
    float seconds;
    int frames;
};

// Takes its parameter through the interface class because the fixture it extends is already a
// complete test fixture.
class ActionDuration : public ActionsTest, public ::testing::WithParamInterface<DurationCase> {};

// An action of duration d run before frame 1 is done in frame 60 d: not a frame early, not a frame late.
TEST_P(ActionDuration, FinishesInTheFrameWhereItsTimeIsReached) {
    node->runAction(MoveTo::create(GetParam().seconds, {100, 0}).get());
    EXPECT_EQ(framesUntilIdle(), GetParam().frames);
    // Compared exactly: the last step must land on the target itself, not on a sum of small moves.
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

INSTANTIATE_TEST_SUITE_P(Durations, ActionDuration,
                         ::testing::Values(DurationCase{0.2f, 12}, DurationCase{0.5f, 30},
                                           DurationCase{1.0f, 60}, DurationCase{1.5f, 90},
                                           DurationCase{10.0f, 600},
                                           // Not a whole number of frames: the first frame past it.
                                           DurationCase{0.11f, 7},
                                           // Zero duration: its end state in the first frame.
                                           DurationCase{0.0f, 1}));

TEST_F(ActionsTest, RunDuringAFrameItFirstSetsTheStartStateThenProgressIsLinear) {
    node->setPosition(0, 0);
    // A delay of 0 makes the timer fire in the next frame, which puts the start of the move inside
    // frame 1.
    node->scheduleOnce(
        "start",
        [&](float) {
            node->runAction(MoveBy::create(1.0f, {60, 0}).get());
        },
        0);
    frames(1);
    // Run by a timer in frame 1: that frame's dt was spent before it, so the move has not begun.
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    // Sixty units in sixty frames is one unit a frame, so the position doubles as a count of the
    // frames the move has used.
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
    frames(29);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

// The counterpart of the timer case: nothing of frame 1 has passed when the move is run, so that
// frame already carries it one unit.
TEST_F(ActionsTest, RunBetweenFramesItCountsTheNextFrame) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1.0f, {60, 0}).get());
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

// Both callbacks after the first move share frame 30, and the second move loses no frame to them,
// which puts the last callback in frame 60 and not 61 or later.
TEST_F(ActionsTest, SequenceRunsInstantStepsInTheFrameThePreviousStepEnds) {
    std::vector<uint64_t> calls;
    node->runAction(Sequence::create({MoveTo::create(0.5f, {10, 0}),
                                      CallFunc::create([&] { calls.push_back(frameCount()); }),
                                      CallFunc::create([&] { calls.push_back(frameCount()); }),
                                      MoveTo::create(0.5f, {20, 0}),
                                      CallFunc::create([&] { calls.push_back(frameCount()); })})
                        .get());
    EXPECT_EQ(framesUntilIdle(), 60);
    EXPECT_EQ(calls, (std::vector<uint64_t>{30, 30, 60}));
}

// A tenth of a second has no exact binary value, so an error made at each step would add up over a
// hundred of them. Ten seconds must still end in frame 600; the run goes on to 700 so that a late
// end shows as a wrong number and not as 0.
TEST_F(ActionsTest, LongChainsOfStepsDoNotDrift) {
    std::vector<RefPtr<FiniteTimeAction>> steps;
    for (int i = 0; i < 100; ++i) steps.push_back(DelayTime::create(0.1f));
    int done = 0;
    steps.push_back(CallFunc::create([&] { done = int(frameCount()); }));
    node->runAction(Sequence::create(steps).get());
    frames(700);
    EXPECT_EQ(done, 600);
}

TEST_F(ActionsTest, ActionStartedFromACallbackLosesNoFrame) {
    auto other = Node::create();
    // Added before `node`'s actions run? No: `other` is stepped after `node` in the pass, and a second
    // case where it is stepped before. Both must finish 30 frames after the callback.
    auto early = Node::create();
    scene->addChild(other);
    scene->addChild(early);
    // This delay lasts 6000 frames, far beyond the 120 run here, so `early` keeps its place in the
    // pass when the callback gives it a second action.
    early->runAction(DelayTime::create(100).get());  // early's actions are stepped before node's
    uint64_t otherDone = 0, earlyDone = 0, selfDone = 0;
    // The callback comes in frame 30 and each new half-second sequence must end in frame 60,
    // wherever its node stands in the pass. An extra step in the starting frame would give 59, a
    // skipped one 61.
    node->runAction(
        Sequence::create(
            {DelayTime::create(0.5f), CallFunc::create([&] {
                 other->runAction(Sequence::create({DelayTime::create(0.5f),
                                                    CallFunc::create([&] { otherDone = frameCount(); })})
                                      .get());
                 early->runAction(Sequence::create({DelayTime::create(0.5f),
                                                    CallFunc::create([&] { earlyDone = frameCount(); })})
                                      .get());
                 // The node gains an action while its own actions are being stepped, so the list
                 // being walked grows under the walk.
                 node->runAction(Sequence::create({DelayTime::create(0.5f),
                                                   CallFunc::create([&] { selfDone = frameCount(); })})
                                     .get());
             })})
            .get());
    frames(120);
    EXPECT_EQ(otherDone, 60u);
    EXPECT_EQ(earlyDone, 60u);
    EXPECT_EQ(selfDone, 60u);
}

// The timer fires in frame 30 and the 12 frames of the move are 31 to 42, the callback falling in
// the last of them.
TEST_F(ActionsTest, ActionStartedFromATouchOrTimerCountsFromThatFrame) {
    uint64_t done = 0;
    node->scheduleOnce(
        "start",
        [&](float) {
            node->runAction(Sequence::create({MoveBy::create(0.2f, {1, 0}),
                                              CallFunc::create([&] { done = frameCount(); })})
                                .get());
        },
        0.5f);
    frames(100);
    EXPECT_EQ(done, 30u + 12u);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    auto move = MoveBy::create(1, {10, 0});
    move->setTag(100);
    auto spin = RotateBy::create(1, 90);
    spin->setTag(7);
    node->runAction(move);
    node->runAction(spin);
    // The lookup gives back the very object that was run, not a copy. A tag that no running action
    // carries gives null.
    EXPECT_EQ(node->getActionByTag(100), move.get());
    EXPECT_TRUE(node->hasActionWithTag(7));
    EXPECT_EQ(node->getActionByTag(55), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    frames(30);
    // Half a second in, only the move is stopped; the rotation must run on undisturbed to its 90
    // degrees and then leave the node by itself.
    node->stopActionByTag(100);
    EXPECT_EQ(node->getActionByTag(100), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    float x = node->getPositionX();
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), x);  // the stopped move stays where it was
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A spawn lasts as long as its longest member, so the quarter-second move waits for the
// half-second scale and a pass takes 30 frames. Four passes make 120. The relative move adds 10 in
// each pass and ends at 40, while the scale aims at a fixed 2 and stays there.
TEST_F(ActionsTest, NestedRepeatAndSpawnKeepExactTiming) {
    int ticks = 0;
    auto inner =
        Sequence::create({Spawn::create({MoveBy::create(0.25f, {10, 0}), ScaleTo::create(0.5f, 2.0f)}),
                          CallFunc::create([&] { ++ticks; })});
    node->runAction(Repeat::create(inner, 4).get());
    EXPECT_EQ(framesUntilIdle(), 120);
    EXPECT_EQ(ticks, 4);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

TEST_F(ActionsTest, RepeatForeverRunsUntilStoppedAndAnInstantOneOnceAFrame) {
    int calls = 0;
    auto forever = RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })}).get());
    node->runAction(forever);
    frames(600);
    // A pass is 15 frames, so 600 frames hold exactly 40.
    EXPECT_EQ(calls, 40);
    node->stopAction(forever);
    frames(60);
    EXPECT_EQ(calls, 40);

    // An instant action uses up no time, so time alone would never end its repeats within a frame.
    // The rule is one call a frame.
    int instant = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++instant; }).get()).get());
    frames(5);
    EXPECT_EQ(instant, 5);
}

TEST_F(ActionsTest, RemoveSelfInASequenceReleasesTheNodeSafely) {
    bool afterRan = false;
    // Counted before the piece exists, so an equal count at the end means the piece, its sequence
    // and the steps in it have all been freed.
    int64_t before = Ref::liveObjects();
    {
        auto piece = Node::create();
        scene->addChild(piece);
        // The removal falls in frame 6. By then the local reference has gone with the block, so
        // the scene's hold on the piece is the last one a caller can see, and it is given up while
        // the piece's own sequence is running.
        piece->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(),
                                           CallFunc::create([&] { afterRan = true; })})
                             .get());
    }
    frames(10);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only `node`
    EXPECT_FALSE(afterRan);                    // removal with cleanup stops the rest of the sequence
    EXPECT_EQ(Ref::liveObjects(), before);     // the piece and its actions are gone
}

// The first callback stops the very sequence that is calling it, so the second callback must not
// run and the count stays 1. The move that was run beside it is stopped as well.
TEST_F(ActionsTest, StoppingAllActionsFromTheirOwnCallbackIsSafe) {
    int calls = 0;
    node->runAction(Sequence::create({CallFunc::create([&] {
                                          ++calls;
                                          node->stopAllActions();
                                      }),
                                      CallFunc::create([&] { ++calls; })})
                        .get());
    node->runAction(MoveBy::create(1, {1, 1}).get());
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsOfANodeOffStageWaitForItToEnter) {
    auto later = Node::create();
    later->runAction(MoveTo::create(0.5f, {30, 0}).get());
    // Longer than the move itself: if waiting used up its time, the move would be over as soon as
    // the node entered.
    frames(100);
    EXPECT_EQ(later->getPosition(), Vec2(0, 0));
    scene->addChild(later);
    int n = 0;
    // The bound on n ends the loop even if the action never starts.
    while (later->getNumberOfRunningActions() > 0 && n < 100) {
        frames(1);
        ++n;
    }
    EXPECT_EQ(n, 30);  // counted from when it entered
    EXPECT_EQ(later->getPosition(), Vec2(30, 0));
}

// The move gets 16 frames before the pause and 15 after it, 31 in all against the 30 it needs. The
// 60 paused frames must not count towards it.
TEST_F(ActionsTest, PausedNodeHoldsItsActions) {
    node->runAction(MoveBy::create(0.5f, {30, 0}).get());
    frames(16);
    node->pause();
    float x = node->getPositionX();
    frames(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
    node->resume();
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The cubic curve through two control points, at a few progress values.
TEST_F(ActionsTest, BezierFollowsTheCubicCurveAndEndsExactly) {
    node->setPosition(0, 0);
    // Two control points come first, then the end point. The curve starts at the node's own
    // position, here the origin.
    BezierConfig c{{0, 100}, {100, 100}, {100, 0}};
    node->runAction(BezierTo::create(1.0f, c).get());
    frames(30);  // t = 0.5: 0.125*P0 + 0.375*c1 + 0.375*c2 + 0.125*end
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 75, 1e-2);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));

    // In the relative form the same three points are offsets from where the node stands, so the
    // values below are shifted by (10, 10).
    auto by = Node::create();
    scene->addChild(by);
    by->setPosition(10, 10);
    by->runAction(BezierBy::create(1.0f, c).get());
    frames(15);  // t = 0.25
    // 0.421875*c1 + 0.140625*c2 + 0.015625*end = (15.625, 56.25)
    EXPECT_NEAR(by->getPositionX(), 10 + 15.625f, 1e-2);
    EXPECT_NEAR(by->getPositionY(), 10 + 56.25f, 1e-2);
}

struct EaseCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing. The
    // result is an owning pointer, so the caller must keep it until the node has taken the action.
    RefPtr<FiniteTimeAction> (*make)(FiniteTimeAction*);
    float atQuarter;  // eased progress at t = 0.25
};

class Eases : public ActionsTest, public ::testing::WithParamInterface<EaseCase> {};

// Moving from 0 to 100 makes the position a percentage of eased progress: after 15 of 60 frames,
// "in2" gives 0.25 squared, or 6.25. The end is compared exactly, also for the curves that
// overshoot on the way.
TEST_P(Eases, ShapeTheProgressAndKeepTheEnds) {
    node->setPosition(0, 0);
    node->runAction(GetParam().make(MoveTo::create(1.0f, {100, 0}).get()).get());
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 100 * GetParam().atQuarter, 0.05) << GetParam().name;
    frames(45);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0)) << GetParam().name;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The expected values are worked out apart from the engine. "out2" is the square root of 0.25, so
// 0.5; "inOut2" is half of 0.5 squared, so 0.125; "backOut" comes to about 0.817. For "elasticOut"
// the sine is taken at 210 degrees and is -0.5, which leaves about 0.912.
INSTANTIATE_TEST_SUITE_P(
    All, Eases,
    ::testing::Values(
        EaseCase{"sineIn",
                 [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseSineIn::create(a); },
                 float(1 - std::cos(0.25 * M_PI / 2))},
        EaseCase{"sineOut",
                 [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseSineOut::create(a); },
                 float(std::sin(0.25 * M_PI / 2))},
        EaseCase{"sineInOut",
                 [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseSineInOut::create(a); },
                 float(-0.5 * (std::cos(M_PI * 0.25) - 1))},
        EaseCase{"in2", [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseIn::create(a, 2); },
                 0.0625f},
        EaseCase{"out2",
                 [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseOut::create(a, 2); }, 0.5f},
        EaseCase{"inOut2",
                 [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseInOut::create(a, 2); },
                 0.125f},
        EaseCase{"backOut",
                 [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseBackOut::create(a); },
                 float(-0.75 * -0.75 * (2.70158 * -0.75 + 1.70158) + 1)},
        EaseCase{"bounceOut",
                 [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseBounceOut::create(a); },
                 7.5625f * 0.0625f},
        EaseCase{
            "elasticOut",
            [](FiniteTimeAction* a) -> RefPtr<FiniteTimeAction> { return EaseElasticOut::create(a, 0.3f); },
            float(std::pow(2.0, -2.5) * std::sin((0.25 - 0.075) * 2 * M_PI / 0.3) + 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, PropertyActionsReachTheirTargets) {
    node->setOpacity(255);
    node->runAction(Spawn::create({FadeTo::create(0.5f, 100), TintTo::create(0.5f, 10, 20, 30),
                                   ScaleBy::create(0.5f, 3), RotateTo::create(0.5f, 270)})
                        .get());
    frames(30);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    // 270 is reached the short way round: -90 degrees from 0.
    EXPECT_NEAR(node->getRotation(), -90, 1e-3);
    // A tenth of a second is 6 frames. Hiding takes no time, so it falls in the frame where the
    // fade out ends, and showing likewise in frame 12 with the end of the fade in.
    node->runAction(
        Sequence::create({FadeOut::create(0.1f), Hide::create(), FadeIn::create(0.1f), Show::create()})
            .get());
    frames(6);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
    frames(6);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_TRUE(node->isVisible());
}

// Both actions change the same position in the same frames. Each must add its own share to what is
// there; one that wrote its start plus its offset would wipe out the other's. The two hops are
// back at height 0 by the end, leaving the plain (0, 60).
TEST_F(ActionsTest, RelativeMovesInASpawnAddUp) {
    node->setPosition(0, 0);
    node->runAction(
        Spawn::create({MoveBy::create(0.5f, {30, 0}), JumpBy::create(0.5f, {0, 60}, 20, 2)}).get());
    frames(31);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
}

TEST_F(ActionsTest, BlinkRestoresVisibility) {
    node->runAction(Blink::create(0.5f, 3).get());
    bool sawHidden = false;
    for (int i = 0; i < 31; ++i) {
        frames(1);
        // Collected over all frames, because a look at one frame could meet the node in a visible
        // phase.
        sawHidden = sawHidden || !node->isVisible();
    }
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(node->isVisible());
}

// The copy is taken while the original is halfway, yet it begins with its own first move and
// brings the tag along. After 30 more frames the original has done both moves, and the copy just
// the first.
TEST_F(ActionsTest, ClonesRunIndependently) {
    auto proto = Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10})});
    proto->setTag(9);
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(proto);
    frames(30);
    b->runAction(proto->clone().get());
    EXPECT_NE(b->getActionByTag(9), nullptr);
    frames(30);
    EXPECT_EQ(a->getPosition(), Vec2(10, 10));
    EXPECT_NEAR(b->getPositionX(), 10, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 0, 1e-3);
    // Running an action that already runs elsewhere is refused, not shared.
    auto c = Node::create();
    scene->addChild(c);
    auto running = MoveBy::create(5, {1, 0});
    a->runAction(running);
    c->runAction(running);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
}

}  // namespace
