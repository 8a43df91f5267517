// A still screen lets the window's frame loop sleep for as long as nothing is due, so the loop must wake
// for everything that can arrive in the meantime and give the game its time right when it does.

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "GoldenFixture.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"

namespace goldentest {
namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

class SdlPlatformSleepTest : public GoldenTest {
protected:
    void SetUp() override {
        GoldenTest::SetUp();
        if (IsSkipped()) return;
        Director::instance().runWithScene(Scene::create().get());
        Director::instance().drawFrame(1.0f / 60);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

// A call from the host (a purchase confirmed, a reward granted) comes from another thread and is no window
// event; with nothing scheduled the loop would otherwise sleep until the player touches the screen.
TEST_F(SdlPlatformSleepTest, AHostCallFromAnotherThreadWakesALoopWithNothingScheduled) {
    Director& d = Director::instance();
    ASSERT_EQ(d.idleSeconds(), std::numeric_limits<double>::infinity());
    std::atomic<bool> ran{false};
    std::thread host([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        d.runOnMainThread([&] { ran = true; });
    });
    auto t0 = Clock::now();
    // At most 30 s, so that a loop the call fails to wake ends the test instead of hanging it.
    platform()->sleepWhileIdle(0, 1.0, 30.0);
    double slept = secondsSince(t0);
    host.join();
    EXPECT_GE(slept, 0.05) << "it slept until the call came";
    EXPECT_LT(slept, 15.0) << "the call woke it";
    EXPECT_FALSE(ran) << "the call runs in the game's frame, not on the host's thread";
    EXPECT_TRUE(platform()->pumpEvents());
    d.drawFrame(1.0f / 60);
    EXPECT_TRUE(ran);
}

TEST_F(SdlPlatformSleepTest, ManyHostCallsQueueOneWakeUpAndEachRunsOnce) {
    Director& d = Director::instance();
    int ran = 0;
    std::thread host([&] {
        for (int i = 0; i < 1000; ++i) d.runOnMainThread([&ran] { ++ran; });
    });
    host.join();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1)
        << "one wake-up in SDL's queue, however many calls";
    EXPECT_TRUE(platform()->pumpEvents());
    d.drawFrame(1.0f / 60);
    EXPECT_EQ(ran, 1000);
    // Once delivered, the next call wakes the loop again.
    d.runOnMainThread([] {});
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
    EXPECT_TRUE(platform()->pumpEvents());
}

// The loop sleeps through the wait for a timer; the frame after the sleep must take the whole sleep as its
// time, or the timer would fire a frame's stall limit at a time, seconds late.
TEST_F(SdlPlatformSleepTest, TheLoopSleepsUntilATimerIsDueAndFiresItOnTime) {
    Director& d = Director::instance();
    int frames = 0;
    double firedAtGameTime = -1;
    d.getScheduler().scheduleEachFrame("count", [&frames](float) { ++frames; });
    d.getRunningScene()->scheduleOnce(
        "due",
        [&](float) {
            firedAtGameTime = d.getTotalTime();
            // With nothing left scheduled the loop would sleep until an event; this one lets it end.
            d.runOnMainThread([] {});
        },
        1.5f);
    auto t0 = Clock::now();
    platform()->runLoop([&] { return firedAtGameTime < 0 && secondsSince(t0) < 10; });
    EXPECT_GE(firedAtGameTime, 1.5);
    EXPECT_LT(firedAtGameTime, 1.6) << "game time kept up with the sleep";
    EXPECT_GE(secondsSince(t0), 1.45);
    EXPECT_LE(frames, 4) << "it slept through instead of waking every frame or every few tenths";
}

}  // namespace
}  // namespace goldentest
