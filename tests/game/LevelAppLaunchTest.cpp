/*
 * Launches the application object, or just its loading screen, and checks what it asked of its
 * surroundings and which screen came up. Sound goes to a silent engine that records requests, and
 * calls to analytics and the Java host are read from logs. Reading a log drains it, so each check
 * sees only the calls made since the last one. The fixture empties the logs and clears the static
 * routing flags first, because both outlive a single test. Time moves only when a test runs frames
 * or seconds.
 */
#include <algorithm>
#include <functional>

#include "LevelFixture.h"
#include "app/vimo_AppDelegate.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/audio/AudioEngine.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"
#include "screens/vimo_EnterGameScene.h"
#include "screens/vimo_GuankaScene.h"
#include "screens/vimo_LoadLayer.h"

// The application object's launch sequence, the loading hand-over into a level, and the app going to
// the background and coming back.
namespace leveltest {
namespace {

class AppLaunch : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Installed before any test body runs, because audio() casts the current engine to this
        // type without a check.
        engine::AudioEngine::install(std::make_unique<engine::SilentAudioEngine>());
        umeng::MobClickCpp::reset();
        umeng::MobClickCpp::setLogDirectory("");
        // Calls left by an earlier test would otherwise turn up in this test's first drain.
        OpJni::drainHostCalls();
        // Both flags are static, so a true left by an earlier test could change the route out of
        // the loading screen.
        vimo_ConfigCsvData::isShowGameOrLevel = false;
        vimo_ConfigCsvData::isShowGiftLayer = false;
    }
    void TearDown() override {
        // From here on audio() may no longer be used: its cast holds only while the silent engine
        // is installed.
        engine::AudioEngine::install(nullptr);
        LevelTest::TearDown();
    }
    static engine::SilentAudioEngine& audio() {
        return static_cast<engine::SilentAudioEngine&>(engine::AudioEngine::instance());
    }
    // Looks at everything recorded since the last clearRequests(), so a check that something was
    // not requested must clear the list first.
    static bool requested(const std::string& kind) {
        const auto& r = audio().requests();
        return std::any_of(r.begin(), r.end(), [&](const auto& q) { return q.kind == kind; });
    }
    // Keeps order and repeats, so a test can compare positions or count calls; the arguments are
    // dropped.
    static std::vector<std::string> callNames(const std::vector<HostCall>& calls) {
        std::vector<std::string> names;
        for (const auto& c : calls) names.push_back(c.call);
        return names;
    }
};

TEST_F(AppLaunch, LaunchStartsAnalyticsAndTheHostThenHandsOverToTheLevel) {
    vimo_AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching({1080, 1920}, 801));
    EXPECT_TRUE(engine::Director::instance().fitsWidth()) << "9:16 fits the width";
    EXPECT_EQ(UserData::sharedUserData()->getMaxLevel(), vimo_GuankaScene::levelCount())
        << "a level opened straight away still knows how many levels follow it";
    EXPECT_DOUBLE_EQ(engine::Director::instance().getFrameInterval(), 1.0 / 60.0);
    // The default of -1 tells a missing entry from a stored one: the 50 coins must really have
    // been written by the launch.
    EXPECT_EQ(engine::Settings::instance().getInt("USER_GOLD", -1), 50);
    EXPECT_TRUE(engine::Settings::instance().getBool("INIT_PROP_CNT"));

    // Draining here also leaves the log empty, so the drain after the loading screen holds only
    // what came later.
    const auto analytics = callNames(umeng::MobClickCpp::drainCalls());
    ASSERT_FALSE(analytics.empty());
    EXPECT_EQ(analytics.front(), "doNotCallItFromYourCode");
    // The launch advertisement is asked for before the host hears that the game has started.
    const auto host = callNames(OpJni::drainHostCalls());
    // Both searches run over the same list, so the iterators compare as positions. The two
    // assertions must come first: a missing "callOnRewardAwaken" would give end(), which lies
    // behind every entry and would pass the order check.
    const auto begin = std::find(host.begin(), host.end(), "showLaunchAd");
    const auto waken = std::find(host.begin(), host.end(), "callOnRewardAwaken");
    ASSERT_NE(begin, host.end());
    ASSERT_NE(waken, host.end());
    EXPECT_LT(begin, waken);

    frames(1);
    EXPECT_EQ(vimo_ScriptGame::screen(), "loading");
    // The loading screen hands over on its fifteenth tick of 0.1 s.
    seconds(1.4f);
    // 1.4 s makes fourteen ticks, one short of the hand-over; the next 0.2 s reach 1.6 s and pass
    // the fifteenth tick at 1.5 s.
    EXPECT_EQ(vimo_ScriptGame::screen(), "loading");
    seconds(0.2f);
    ASSERT_EQ(vimo_ScriptGame::screen(), "level");
    EXPECT_EQ(vimo_ScriptGame::runningLevel()->getLevel(), 801);
    const auto started = umeng::MobClickCpp::drainCalls();
    // The level is reported as text, "801". The name and the empty list are tested before the
    // first argument is read, since std::get throws when the argument holds another type.
    EXPECT_TRUE(std::any_of(started.begin(), started.end(), [](const HostCall& c) {
        return c.call == "startLevel" && !c.args.empty() && std::get<std::string>(c.args[0]) == "801";
    }));
}

TEST_F(AppLaunch, SecondLaunchKeepsWhatThePlayerHas) {
    {
        // The block ends the first application object before the director is reset and the second
        // one starts.
        vimo_AppDelegate first;
        first.applicationDidFinishLaunching({720, 1280}, 801);
    }
    // Only the director starts afresh; the settings stay, as they would on a device between two
    // launches.
    engine::Director::reset();
    // Both values differ from what a first launch could leave unnoticed: 7 is not the starting 50,
    // and a stored 0 must count as a value, not as a missing entry to be filled again.
    engine::Settings::instance().setInt("USER_GOLD", 7);
    engine::Settings::instance().setInt("PRO_1_CONT", 0);
    vimo_AppDelegate second;
    second.applicationDidFinishLaunching({720, 1280}, 801);
    EXPECT_EQ(engine::Settings::instance().getInt("USER_GOLD"), 7);
    EXPECT_EQ(engine::Settings::instance().getInt("PRO_1_CONT"), 0);
}

TEST_F(AppLaunch, ForegroundResumesTheMusicOnlyWhenItIsSwitchedOn) {
    vimo_AppDelegate app;
    app.applicationDidFinishLaunching({720, 1280}, 801);
    UserData::sharedUserData()->SetIsMusicOn(false);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    EXPECT_TRUE(requested("pause"));
    // Drops the pause request and anything before it, so the next check sees only what coming to
    // the foreground asks for.
    audio().clearRequests();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_FALSE(requested("resume"));

    UserData::sharedUserData()->SetIsMusicOn(true);
    // Goes through the background once more, so that the resume follows a real pause with the
    // music switched on.
    app.applicationDidEnterBackground();
    audio().clearRequests();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(requested("resume"));
}

TEST_F(AppLaunch, WithoutALevelTheMainMenuComesFirst) {
    vimo_AppDelegate app;
    app.applicationDidFinishLaunching({720, 1280});
    frames(1);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->getChildByTag(vimo_EnterGameScene::kTag), nullptr);
    EXPECT_EQ(vimo_ScriptGame::screen(), "menu");
}

TEST_F(AppLaunch, AnalyticsTickIsToldTheTimeThatPassed) {
    vimo_AppDelegate app;
    app.applicationDidFinishLaunching({720, 1280});
    // The launch may already have ticked some time, so the test compares a difference and not the
    // total.
    const double atLaunch = umeng::MobClickCpp::tickedSeconds();
    frames(120);
    // 120 frames of 1/60 s make 2 s; the tolerance of 0.025 s allows one frame more or less, but
    // not two.
    EXPECT_NEAR(umeng::MobClickCpp::tickedSeconds() - atLaunch, 2.0, 1.5 / 60) << "two seconds of frames";
}

struct RouteCase {
    int level;
    bool showGameOrLevel, showGiftLayer;
    bool level_next;
};

// The route depends on nothing but the three values passed in, so the table needs neither a scene
// nor the level fixture.
class LoadingRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(LoadingRoute, GoesToTheLevelOrBackToTheMap) {
    const RouteCase& c = GetParam();
    EXPECT_EQ(vimo_LoadLayer::levelComesNext(c.level, c.showGameOrLevel, c.showGiftLayer), c.level_next)
        << "level " << c.level << " flags " << c.showGameOrLevel << c.showGiftLayer;
}

// With neither flag, levels 5 and 6 go back to the map. The gift flag alone is enough for level 5
// but not for level 8, and level 0 goes to the map even with both flags set.
INSTANTIATE_TEST_SUITE_P(Table, LoadingRoute,
                         ::testing::Values(RouteCase{6, true, false, true}, RouteCase{6, true, true, true},
                                           RouteCase{8, false, true, false},
                                           RouteCase{6, false, false, false},
                                           RouteCase{5, false, false, false}, RouteCase{3, true, false, true},
                                           RouteCase{5, false, true, true}, RouteCase{1, true, true, true},
                                           RouteCase{0, true, true, false}));

TEST_F(AppLaunch, LoadingScreenReturnsToTheMapWhenNoLevelIsAsked) {
    // SetUp cleared both flags, and level 8 has no route of its own into play, so the map must
    // follow.
    UserData::sharedUserData()->currentLevel = 8;
    engine::Director::instance().runWithScene(vimo_LoadLayer::scene().get());
    seconds(1.6f);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->getChildByTag(vimo_GuankaScene::kTag), nullptr) << "level 8 returns to the map";
    EXPECT_EQ(vimo_ScriptGame::screen(), "map");
    const auto host = callNames(OpJni::drainHostCalls());
    EXPECT_EQ(std::count(host.begin(), host.end(), "concealNativeAd"), 2) << "once on leaving, once after";
}

// The loading words and the turning wheel keep their shape on every screen: as parts of the background,
// which stretches to the screen, they were drawn three times as wide in landscape and the wheel turned as
// an ellipse; they stand in the middle, a quarter of the way up.
TEST_F(AppLaunch, LoadingWordsAndWheelKeepTheirShapeOnEveryScreen) {
    for (engine::Size frame : {engine::Size(720, 1280), engine::Size(720, 1560), engine::Size(960, 1280),
                               engine::Size(1280, 720)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + "x" +
                     std::to_string(static_cast<int>(frame.height)));
        engine::Director::instance().setFrameSize(frame);
        // A new loading scene is made for each shape, after the frame size is set, so that it is
        // laid out for that screen.
        engine::Director::instance().runWithScene(vimo_LoadLayer::scene().get());
        frames(1);
        const engine::Size vs = engine::Director::instance().getVisibleSize();
        engine::Scene* scene = engine::Director::instance().getRunningScene();
        ASSERT_NE(scene, nullptr);
        struct Part {
            const char* name;
            float y;
        };
        // Heights count from the bottom of the visible area: if it is 1280 high, the words stand
        // at 320 + 50 = 370 and the wheel at 320 + 120 = 440.
        for (const Part part :
             {Part{"loadingWords", vs.height * 0.25f + 50}, Part{"loadingWheel", vs.height * 0.25f + 120}}) {
            // Searches depth first and returns the first node of that name, at whatever depth it
            // hangs. It is a std::function because a plain lambda cannot call itself by name.
            std::function<engine::Node*(engine::Node*)> find = [&](engine::Node* n) -> engine::Node* {
                if (n->getName() == part.name) return n;
                for (const auto& child : n->getChildren())
                    if (engine::Node* found = find(child.get())) return found;
                return nullptr;
            };
            engine::Node* node = find(scene);
            ASSERT_NE(node, nullptr) << part.name;
            // The content size is the size before any scaling, so equal lengths on screen mean
            // that no parent stretches the part.
            const engine::Size s = node->getContentSize();
            // its sides as drawn (the wheel turns: measured along its own sides)
            const engine::Vec2 low = node->convertToWorldSpace({0, 0});
            const float across = node->convertToWorldSpace({s.width, 0}).distance(low);
            const float up = node->convertToWorldSpace({0, s.height}).distance(low);
            EXPECT_NEAR(across, s.width, 0.5f) << part.name << " is stretched";
            EXPECT_NEAR(up, s.height, 0.5f) << part.name << " is stretched";
            // The centre stays put while the wheel turns about it; a corner would travel round and
            // could not be compared with a fixed place.
            const engine::Vec2 centre = node->convertToWorldSpace({s.width / 2, s.height / 2});
            EXPECT_NEAR(centre.x, vs.width / 2, 0.5f) << part.name;
            EXPECT_NEAR(centre.y, part.y, 0.5f) << part.name;
        }
    }
}

}  // namespace
}  // namespace leveltest
