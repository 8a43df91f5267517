// The app going to the background and coming back: the window's and the system's notices, as SDL
// delivers them to the windowed loop's watch, reach the application object once per change; it tells
// the analytics, stops or restarts the frame loop and pauses the music, resuming it only when the music
// is switched on.

#if VIMO_WITH_GL

#include <SDL2/SDL.h>

#include <algorithm>

#include "LevelFixture.h"
#include "app/vimo_AppDelegate.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/SdlBackgroundWatch.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"

namespace leveltest {
namespace {

enum class Notice { Minimised, Restored, SystemAway, SystemBack };

struct LifecycleCase {
    const char* name;
    std::vector<Notice> notices;  // each delivered in its own frame
    bool musicOn;
    std::vector<std::string> analytics;  // calls told to the analytics, in order
    std::vector<std::string> music;      // music requests after the launch, in order
    bool animating;                      // the frame loop runs at the end
};

void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

const char* kAway = "applicationDidEnterBackground";
const char* kBack = "applicationWillEnterForeground";

const std::vector<LifecycleCase> kCases = {
    {"MinimiseStopsAndPauses", {Notice::Minimised}, true, {kAway}, {"pause"}, false},
    {"RestoreWithMusicOnResumes",
     {Notice::Minimised, Notice::Restored},
     true,
     {kAway, kBack},
     {"pause", "resume"},
     true},
    {"RestoreWithMusicOffKeepsItPaused",
     {Notice::Minimised, Notice::Restored},
     false,
     {kAway, kBack},
     {"pause"},
     true},
    {"SystemNoticesDoTheSame",
     {Notice::SystemAway, Notice::SystemBack},
     true,
     {kAway, kBack},
     {"pause", "resume"},
     true},
    // A minimised window of an app the system then sends away is told once, and once when it is back.
    {"MinimisedThenSentAwayIsToldOnce",
     {Notice::Minimised, Notice::SystemAway, Notice::SystemBack, Notice::Restored},
     true,
     {kAway, kBack},
     {"pause", "resume"},
     true},
    // Restoring a maximised window is no return from the background.
    {"RestoreWithoutGoingAwayTellsNothing", {Notice::Restored}, true, {}, {}, true},
};

SDL_Event eventOf(Notice n) {
    SDL_Event e{};
    switch (n) {
        case Notice::Minimised:
        case Notice::Restored:
            e.type = SDL_WINDOWEVENT;
            e.window.event = n == Notice::Minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
            break;
        case Notice::SystemAway:
            e.type = SDL_APP_WILLENTERBACKGROUND;
            break;
        case Notice::SystemBack:
            e.type = SDL_APP_DIDENTERFOREGROUND;
            break;
    }
    return e;
}

class AppLifecycle : public LevelTest, public ::testing::WithParamInterface<LifecycleCase> {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        engine::AudioEngine::install(std::make_unique<engine::SilentAudioEngine>());
        umeng::MobClickCpp::reset();
        umeng::MobClickCpp::setLogDirectory("");
        vimo_ConfigCsvData::isShowGameOrLevel = false;
        vimo_ConfigCsvData::isShowGiftLayer = false;
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        engine::AudioEngine::install(nullptr);
        LevelTest::TearDown();
    }
    static engine::SilentAudioEngine& audio() {
        return static_cast<engine::SilentAudioEngine&>(engine::AudioEngine::instance());
    }
    static std::vector<std::string> musicRequests() {
        std::vector<std::string> kinds;
        for (const auto& r : audio().requests())
            if (r.kind == "pause" || r.kind == "resume") kinds.push_back(r.kind);
        return kinds;
    }
    static std::vector<std::string> analyticsCalls() {
        std::vector<std::string> names;
        for (const auto& c : umeng::MobClickCpp::drainCalls())
            if (c.call == kAway || c.call == kBack) names.push_back(c.call);
        return names;
    }
};

TEST_P(AppLifecycle, NoticesReachTheApplicationOnceEach) {
    const LifecycleCase& c = GetParam();
    vimo_AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching({720, 1280}, 801));
    frames(2);
    UserData::sharedUserData()->SetIsMusicOn(c.musicOn);
    umeng::MobClickCpp::drainCalls();
    audio().clearRequests();

    // Wired as the vimo executable wires its hooks.
    engine::SdlBackgroundWatch watch([&app] { app.applicationDidEnterBackground(); },
                                     [&app] { app.applicationWillEnterForeground(); });
    watch.attach();
    for (Notice n : c.notices) {
        SDL_Event e = eventOf(n);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        watch.deliver();
        frames(1);
    }
    watch.detach();

    EXPECT_EQ(analyticsCalls(), c.analytics);
    EXPECT_EQ(musicRequests(), c.music);
    EXPECT_EQ(engine::Director::instance().isAnimating(), c.animating);
    // No game time passes while the app is away.
    const auto counted = engine::Director::instance().getFrameCount();
    frames(5);
    EXPECT_EQ(engine::Director::instance().getFrameCount() - counted, c.animating ? 5u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Notices, AppLifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leveltest

#endif
