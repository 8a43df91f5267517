/*
 * Checks how the Director maps screens of different shapes onto a 720 by 1280 design, and how it
 * changes scenes, runs queued work and counts time. The fitting tests set a frame size and read
 * back the visible size or a world point. Many of the scene tests hand the Director scenes that
 * write their callbacks to a shared log, step it by frames of 1/60 s and compare the order of the
 * entries. Both fixtures reset the Director, since it is one instance shared by the tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// One screen: w and h are pixels, visible is the expected size in world units. One side keeps its
// design length, the width of 720 when fitsWidth is true and the height of 1280 otherwise, and the
// other is at least its own.
struct FitCase {
    const char* name;
    float w, h;
    bool fitsWidth;
    Size visible;
};

class FitRule : public ::testing::TestWithParam<FitCase> {
protected:
    void TearDown() override { Director::reset(); }
};

TEST_P(FitRule, ChoosesTheSideAndTheVisibleSize) {
    const FitCase& c = GetParam();
    Director& d = Director::instance();
    d.setFrameSize({c.w, c.h});
    EXPECT_EQ(d.fitsWidth(), c.fitsWidth);
    EXPECT_NEAR(d.getVisibleSize().width, c.visible.width, 0.01);
    EXPECT_NEAR(d.getVisibleSize().height, c.visible.height, 0.01);
}

// A screen wider in shape than 720:1280 fits its height. The tablet's scale is 2048 / 1280 = 1.6,
// so its 1536 pixels show 960 units; the tall phone's is 1080 / 720 = 1.5, so its 2340 pixels show
// 1560. The last argument makes name part of the test's name, where only letters, digits and
// underscores may stand.
INSTANTIATE_TEST_SUITE_P(Screens, FitRule,
                         ::testing::Values(FitCase{"design", 720, 1280, true, {720, 1280}},
                                           FitCase{"fullHd", 1080, 1920, true, {720, 1280}},
                                           FitCase{"tablet3by4", 1536, 2048, false, {960, 1280}},
                                           FitCase{"phone9by19_5", 1080, 2340, true, {720, 1560}},
                                           FitCase{"wide", 1280, 720, false, {2275.56f, 1280}},
                                           FitCase{"smallTall", 480, 854, true, {720, 1281}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs without a parameter, so GetParam() can't be used here. At 1080 by 1920 a unit is 1.5 pixels
// and y is flipped: pixel row 0 is world y 1280.
TEST_F(FitRule, PixelsMapToWorldWithYUp) {
    Director& d = Director::instance();
    d.setFrameSize({1080, 1920});
    Vec2 topLeft = d.pixelToWorld({0, 0});
    Vec2 bottomRight = d.pixelToWorld({1080, 1920});
    EXPECT_EQ(topLeft, Vec2(0, 1280));
    EXPECT_NEAR(bottomRight.x, 720, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
}

// The overrides log before they call Scene, so an entry marks the start of a callback. They use
// log_ without a null check, so a scene must come from make().
class ProbeScene : public Scene {
public:
    static RefPtr<ProbeScene> make(std::string name, std::vector<std::string>* log) {
        auto s = RefPtr<ProbeScene>::adopt(new ProbeScene());
        s->name_ = std::move(name);
        s->log_ = log;
        return s;
    }
    void onEnter() override {
        log_->push_back("enter " + name_);
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("entered " + name_);
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back("exit " + name_);
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + name_);
        Scene::cleanup();
    }

private:
    std::string name_;
    // Not owned: the vector must outlive the last callback the scene gets.
    std::vector<std::string>* log_ = nullptr;
};

class SceneChangeTest : public ::testing::Test {
protected:
    void SetUp() override { Director::reset(); }
    // Runs while log still exists, so a scene the Director holds until now can write to it during
    // the reset.
    void TearDown() override { Director::reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().drawFrame(1.0f / 60);
    }
    std::vector<std::string> log;
};

TEST_F(SceneChangeTest, ReplacementRunsTheOldScenesExitThenTheNewOnesEntry) {
    Director& d = Director::instance();
    auto menu = ProbeScene::make("menu", &log);
    d.runWithScene(menu);
    EXPECT_EQ(log, (std::vector<std::string>{"enter menu", "entered menu"}));
    log.clear();
    auto map = ProbeScene::make("map", &log);
    d.replaceScene(map);
    EXPECT_EQ(d.getRunningScene(), menu.get());  // changes at the end of the frame
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"exit menu", "cleanup menu", "enter map", "entered map"}));
    EXPECT_EQ(d.getRunningScene(), map.get());
}

// The change comes on the seventh frame after the call (1 + 5 + 1) and the finished entry on the
// thirteenth (5 + 1 more). Until the change the old scene gets no callback at all.
TEST_F(SceneChangeTest, FadeTakesATenthOfASecondEachWay) {
    Director& d = Director::instance();
    d.runWithScene(ProbeScene::make("menu", &log).get());
    log.clear();
    auto level = ProbeScene::make("level", &log);
    d.replaceScene(level, true);
    frames(1);
    EXPECT_TRUE(d.isInTransition());
    frames(5);
    EXPECT_TRUE(log.empty());
    EXPECT_GT(d.getTransitionFade(), 0.8f);
    frames(1);  // 0.1 s of fading out: the change
    EXPECT_EQ(log, (std::vector<std::string>{"exit menu", "cleanup menu", "enter level"}));
    EXPECT_EQ(d.getRunningScene(), level.get());
    frames(5);
    EXPECT_EQ(log.size(), 3u);
    frames(1);  // 0.1 s of fading in
    EXPECT_EQ(log.back(), "entered level");
    EXPECT_FALSE(d.isInTransition());
    EXPECT_FLOAT_EQ(d.getTransitionFade(), 0);
}

TEST_F(SceneChangeTest, FadeCoverIsDrawnOverTheSceneOnlyWhileFading) {
    Director& d = Director::instance();
    Renderer renderer;
    d.setRenderer(&renderer);
    d.runWithScene(Scene::create().get());
    frames(1);
    int plain = renderer.drawCallsLastFrame();
    d.replaceScene(Scene::create().get(), true);
    // Still inside the fade, which is over after thirteen frames; the twenty below go past its
    // end.
    frames(2);
    EXPECT_EQ(renderer.drawCallsLastFrame(), plain + 1);
    frames(20);
    EXPECT_EQ(renderer.drawCallsLastFrame(), plain);
    // The renderer is a local that dies before TearDown runs, so the Director must let go of its
    // pointer here.
    d.setRenderer(nullptr);
}

// Three frames in, the screen is still fading out and menu is still running. The log must hold no
// entry for map: it is dropped without ever being entered, and menu exits only once.
TEST_F(SceneChangeTest, ASecondChangeDuringAFadeGoesToTheLatestScene) {
    Director& d = Director::instance();
    d.runWithScene(ProbeScene::make("menu", &log).get());
    log.clear();
    d.replaceScene(ProbeScene::make("map", &log).get(), true);
    frames(3);
    auto level = ProbeScene::make("level", &log);
    d.replaceScene(level, true);
    frames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"exit menu", "cleanup menu", "enter level", "entered level"}));
    EXPECT_EQ(d.getRunningScene(), level.get());
    EXPECT_FALSE(d.isInTransition());
}

TEST_F(SceneChangeTest, OldSceneWithItsLayersActionsAndTimersIsFreed) {
    Director& d = Director::instance();
    int64_t before = Ref::liveObjects();
    {
        auto menu = Scene::create();
        auto layer = Layer::create();
        layer->setTouchEnabled(true);
        menu->addChild(layer);
        d.runWithScene(menu);
        layer->runAction(RepeatForever::create(RotateBy::create(1, 90).get()).get());
        layer->schedule(
            "tick", [](float) {}, 0.5f);
        frames(3);
        d.replaceScene(Scene::create().get());
        frames(1);
        // menu and layer are still held by this block, so the listener must go when the scene is
        // left, not when the layer is destroyed.
        EXPECT_EQ(d.getTouchDispatcher().listenerCount(), 0u);
    }
    // The block has released its own references and the reset drops the running scene, so whatever
    // still counts as live beyond before is a leak, such as a timer or action holding its node.
    Director::reset();
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(SceneChangeTest, TouchHeldAcrossASceneChangeIsCancelledForItsClaimer) {
    Director& d = Director::instance();
    d.runWithScene(Scene::create().get());
    bool cancelled = false;
    auto l = TouchListener::create(0, true);
    // Returning true claims the touch; the claimer is then owed an end to it, here onCancelled, as
    // the finger is never lifted.
    l->onBegan = [](const Touch&) { return true; };
    l->onCancelled = [&](const Touch&) { cancelled = true; };
    d.getTouchDispatcher().addListener(l);
    d.queueTouchBegan({1, 1});
    frames(1);
    d.replaceScene(Scene::create().get());
    frames(1);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(d.getTouchDispatcher().isTouchActive());
}

TEST_F(SceneChangeTest, WorkFromOtherThreadsRunsAtTheStartOfTheNextFrame) {
    Director& d = Director::instance();
    d.runWithScene(Scene::create().get());
    std::atomic<int> queued{0};
    std::vector<int> ran;
    std::thread host([&] {
        for (int i = 0; i < 100; ++i) {
            d.runOnMainThread([&ran, i] { ran.push_back(i); });
            ++queued;
        }
    });
    host.join();
    // The thread has ended, so an empty ran shows that runOnMainThread only queues. It also means
    // ran is touched by this thread alone and needs no lock.
    EXPECT_TRUE(ran.empty());
    std::vector<int> seenByTimer;
    d.getScheduler().schedule(
        nullptr, "probe", [&](float) { seenByTimer.push_back(int(ran.size())); }, 0,
        Scheduler::kRepeatForever, 0);
    frames(1);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(seenByTimer, (std::vector<int>{100}));  // before the timers of that frame
}

TEST_F(SceneChangeTest, StoppedAnimationPassesNoGameTime) {
    Director& d = Director::instance();
    d.runWithScene(Scene::create().get());
    frames(10);
    d.stopAnimation();
    bool hostCall = false;
    d.runOnMainThread([&] { hostCall = true; });
    frames(10);
    EXPECT_NEAR(d.getTotalTime(), 10.0 / 60, 1e-6);
    EXPECT_TRUE(hostCall);
    d.startAnimation();
    frames(1);
    // Ten frames before the stop and one after it: the ten stopped ones add neither time nor
    // count, though they do run the queued host call.
    EXPECT_EQ(d.getFrameCount(), 11u);
}

}  // namespace
