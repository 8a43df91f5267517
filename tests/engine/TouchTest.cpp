/*
 * Checks who hears a touch or a back key, and in what order. The first group drives a bare
 * TouchDispatcher directly, with listeners that write what they hear into a log that is compared
 * whole. The second group puts layers on a running scene, queues input at the Director and steps
 * frames, because queued input is delivered with a frame. Both groups also change the set of
 * receivers from inside a handler, which the dispatcher has to survive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeyDispatcher.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// The dispatcher belongs to the fixture, so no listener or active touch carries over from one test
// to another.
class TouchTest : public ::testing::Test {
protected:
    TouchDispatcher dispatcher;
    std::vector<std::string> log;
    // The listener's began handler returns claims, which decides whether it hears the rest of the
    // touch. The handlers capture this and a copy of the name, so the listener must not be called
    // after the fixture is gone.
    RefPtr<TouchListener> add(const std::string& name, int priority, bool swallow, bool claims) {
        auto l = TouchListener::create(priority, swallow);
        l->onBegan = [this, name, claims](const Touch&) {
            log.push_back(name + " began");
            return claims;
        };
        l->onMoved = [this, name](const Touch&) { log.push_back(name + " moved"); };
        l->onEnded = [this, name](const Touch&) { log.push_back(name + " ended"); };
        l->onCancelled = [this, name](const Touch&) { log.push_back(name + " cancelled"); };
        dispatcher.addListener(l);
        return l;
    }
};

// None of these swallows, so all four are asked. The order is -1280, -128, then the two at 0,
// where "panel" comes before "board" because it was added later.
TEST_F(TouchTest, LowerPriorityFirstAndAmongEqualsTheLastAdded) {
    add("board", 0, false, true);
    add("dialog", -128, false, true);
    add("panel", 0, false, true);
    add("ui", -1280, false, true);
    dispatcher.touchBegan({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"ui began", "dialog began", "panel began", "board began"}));
}

// "dialog" at -128 is asked first, claims and swallows, so the touch goes no further. The move and
// end follow the claim.
TEST_F(TouchTest, SwallowingClaimerHidesTheTouchFromEveryoneAfter) {
    add("board", 0, true, true);
    add("passive", -10, true, false);  // declines: does not swallow what it does not claim
    add("dialog", -128, true, true);
    dispatcher.touchBegan({1, 1});
    dispatcher.touchMoved({2, 2});
    dispatcher.touchEnded({3, 3});
    EXPECT_EQ(log, (std::vector<std::string>{"dialog began", "dialog moved", "dialog ended"}));
}

// "a" is still asked at the start, after the later added "b", but its refusal leaves it out of the
// move and the end.
TEST_F(TouchTest, OnlyClaimersHearMovesAndEnd) {
    add("a", 0, false, false);
    add("b", 0, false, true);
    dispatcher.touchBegan({0, 0});
    dispatcher.touchMoved({1, 0});
    dispatcher.touchEnded({2, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"b began", "a began", "b moved", "b ended"}));
    EXPECT_FALSE(dispatcher.isTouchActive());
}

TEST_F(TouchTest, TouchCarriesStartPreviousAndCurrentLocation) {
    auto l = TouchListener::create(0, true);
    // Holds copies, so each entry keeps the locations as they were at that event.
    std::vector<Touch> seen;
    l->onBegan = [&](const Touch& t) {
        seen.push_back(t);
        return true;
    };
    l->onMoved = [&](const Touch& t) { seen.push_back(t); };
    l->onEnded = [&](const Touch& t) { seen.push_back(t); };
    dispatcher.addListener(l);
    dispatcher.touchBegan({10, 10});
    dispatcher.touchMoved({20, 15});
    dispatcher.touchEnded({30, 20});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].location, Vec2(30, 20));
    // The previous location is that of the last event, here the move to (20, 15), while the start
    // location stays at (10, 10) for the whole touch.
    EXPECT_EQ(seen[2].previousLocation, Vec2(20, 15));
    EXPECT_EQ(seen[2].startLocation, Vec2(10, 10));
}

TEST_F(TouchTest, CancelReachesClaimersAndASecondFingerIsIgnored) {
    add("a", 0, true, true);
    dispatcher.touchBegan({0, 0});
    dispatcher.touchBegan({5, 5});  // single touch: ignored while one is down
    dispatcher.cancelAll();
    dispatcher.touchMoved({1, 1});  // nothing active any more
    // The second began leaves no entry, and the move after the cancel finds no claimer.
    EXPECT_EQ(log, (std::vector<std::string>{"a began", "a cancelled"}));
}

TEST_F(TouchTest, ListenerRemovedDuringATouchHearsNothingMore) {
    RefPtr<TouchListener> b;
    auto a = add("a", 0, false, true);
    b = add("b", 0, false, true);  // served first
    // Replaces the began handler from add() but keeps the others, so "b ended" still comes from
    // there.
    b->onBegan = [&](const Touch&) {
        log.push_back("b began");
        dispatcher.removeListener(a);  // a dialog closing another screen
        return true;
    };
    dispatcher.touchBegan({0, 0});
    dispatcher.touchEnded({0, 0});
    // The removal happens while the began event is being handed out, and "a" must already be
    // skipped for that same event.
    EXPECT_EQ(log, (std::vector<std::string>{"b began", "b ended"}));
    EXPECT_EQ(dispatcher.listenerCount(), 1u);
}

TEST_F(TouchTest, DisabledListenerKeepsItsPlaceButIsSkipped) {
    auto a = add("a", 0, true, true);
    add("b", 0, true, true);
    // Two listeners, and the count must still be two after one is disabled and a touch has passed.
    auto c = dispatcher.listenerCount();
    a->setEnabled(false);
    dispatcher.touchBegan({0, 0});
    dispatcher.touchEnded({0, 0});
    EXPECT_EQ(dispatcher.listenerCount(), c);
    EXPECT_EQ(log, (std::vector<std::string>{"b began", "b ended"}));
}

// ---------------------------------------------------------------- layers on the stage

class TestLayer : public Layer {
public:
    // The layer borrows the log, which must outlive it. The handlers use the pointer without a
    // check, so a layer has to be made here before it gets input.
    static RefPtr<TestLayer> make(std::vector<std::string>* log, std::string name) {
        auto l = RefPtr<TestLayer>::adopt(new TestLayer());
        l->log_ = log;
        l->name_ = std::move(name);
        return l;
    }
    bool onTouchBegan(const Touch&) override {
        log_->push_back(name_ + " began");
        return true;
    }
    void onTouchEnded(const Touch&) override {
        log_->push_back(name_ + " ended");
        // May drop the last reference to this layer while its own handler is running, so nothing
        // may touch members after it.
        if (closeOnEnd) removeFromParent();
    }
    bool onKeyBack() override {
        log_->push_back(name_ + " back");
        return handlesBack;
    }
    bool closeOnEnd = false;
    bool handlesBack = true;

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class LayerInputTest : public EngineTest {
protected:
    std::vector<std::string> log;
    // Returns the Director's own dispatcher, the one that layers on the stage register with.
    TouchDispatcher& touches() { return Director::instance().getTouchDispatcher(); }
};

TEST_F(LayerInputTest, LayerListensOnlyWhileOnTheStage) {
    auto layer = TestLayer::make(&log, "menu");
    layer->setTouchEnabled(true, -128, true);
    // Enabling touch off the stage only stores the wish. The listener appears when the layer is
    // added to the scene and goes when it is removed.
    EXPECT_EQ(touches().listenerCount(), 0u);
    scene->addChild(layer);
    EXPECT_EQ(touches().listenerCount(), 1u);
    Director::instance().queueTouchBegan({5, 5});
    Director::instance().queueTouchEnded({5, 5});
    EXPECT_TRUE(log.empty());  // queued input waits for the next frame
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"menu began", "menu ended"}));
    layer->removeFromParent();
    EXPECT_EQ(touches().listenerCount(), 0u);
}

TEST_F(LayerInputTest, LayerMayCloseItselfFromItsOwnHandler) {
    // Taken before the dialog exists, so the comparison at the end shows that the dialog and
    // whatever it created were released.
    int64_t before = Ref::liveObjects();
    {
        auto dialog = TestLayer::make(&log, "dialog");
        dialog->setTouchEnabled(true, -128, true);
        dialog->closeOnEnd = true;
        // The block then ends and drops the local reference, leaving the scene's as the one that
        // keeps the dialog alive.
        scene->addChild(dialog);
    }
    Director::instance().queueTouchBegan({5, 5});
    Director::instance().queueTouchEnded({5, 5});
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog began", "dialog ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Ref::liveObjects(), before);
}

// "pause" was added last and is asked first. Returning false passes the key on to "game",
// returning true ends the search, and removing "pause" makes "game" the first to be asked.
TEST_F(LayerInputTest, BackKeyGoesToTheLayerOpenedLastUntilOneHandlesIt) {
    auto game = TestLayer::make(&log, "game");
    auto pause = TestLayer::make(&log, "pause");
    game->setKeypadEnabled(true);
    pause->setKeypadEnabled(true);
    scene->addChild(game);
    scene->addChild(pause);
    pause->handlesBack = false;
    Director::instance().queueBackKey();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"pause back", "game back"}));
    log.clear();
    pause->handlesBack = true;
    Director::instance().queueBackKey();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"pause back"}));
    log.clear();
    pause->removeFromParent();
    Director::instance().queueBackKey();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"game back"}));
}

}  // namespace
