/*
 * Checks the pause screen over a running level: what opening it does to music, sounds and host
 * calls, how its sliders switch the stored settings, and where its buttons lead. The fixture
 * starts a level, opens the screen and keeps it in stop_, and the tests then act through queued
 * touches and let frames or seconds pass before looking. Sounds, music requests and host calls are
 * recorded in lists that get drained, so a test empties a list just before the action it wants to
 * measure.
 */
#include <algorithm>
#include <string>

#include "LevelFixture.h"
#include "board/vimo_MyArmaturePool.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Slider.h"
#include "level/vimo_GameStop.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/DesktopHost.h"

namespace leveltest {
namespace {

using engine::Settings;

class PauseTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        DesktopHost::instance().reset();
    }
    void TearDown() override {
        DesktopHost::instance().reset();
        LevelTest::TearDown();
    }

    // Plays the level past its objective panel and opens the pause screen with the back key.
    void pauseLevel(int level) {
        play(level);
        // Throws away the sounds of the level's start, so that a later effects() holds only those
        // made from the pause on.
        effects();
        engine::Director::instance().queueBackKey();
        frames(2);
        stop_ = dynamic_cast<vimo_GameStop*>(game_->getChildByTag(vimo_StarScene::kGameStopTag));
        ASSERT_NE(stop_, nullptr) << "level " << level << " opens the pause screen";
    }

    // The first levels teach the game and refuse the pause button while their lesson runs; here the
    // screen is opened over the frozen level as the pause button would.
    void pauseTutorialLevel(int level) {
        // Unlike pauseLevel, this leaves the sounds recorded so far in the list, so click counts
        // taken afterwards would include them.
        play(level);
        game_->PauseGame();
        vimo_GameStop::openOn(game_);
        frames(2);
        stop_ = dynamic_cast<vimo_GameStop*>(game_->getChildByTag(vimo_StarScene::kGameStopTag));
        ASSERT_NE(stop_, nullptr);
    }

    void tapWidget(const std::string& name) {
        engine::Vec2 p;
        ASSERT_TRUE(vimo_ScriptGame::widgetCentre(name, p)) << name;
        engine::Director::instance().queueTouchBegan(p);
        frames(1);
        engine::Director::instance().queueTouchEnded(p);
        frames(1);
    }

    // A finger puts the slider's ball down at that percent and lets go.
    void slideTo(engine::ui::Slider* slider, int percent) {
        // The target is a share of the slider's width at half its height: on a slider 200 wide, 51
        // percent is the local point x = 102.
        const engine::Size s = slider->getContentSize();
        const engine::Vec2 p = slider->convertToWorldSpace({s.width * percent / 100.0f, s.height * 0.5f});
        // Checks that the point maps back to the same percent. Without it, rounding could turn 51
        // into 50, which lies on the other side of the switching point.
        ASSERT_EQ(slider->percentAt(p), percent);
        engine::Director::instance().queueTouchBegan(p);
        frames(1);
        engine::Director::instance().queueTouchEnded(p);
        frames(1);
    }

    static int clicks(const std::vector<std::string>& list) {
        return static_cast<int>(std::count(list.begin(), list.end(), "btnClick"));
    }

    // Borrowed from the scene graph, which drops the screen on resume; do not use it after the
    // screen has closed.
    vimo_GameStop* stop_ = nullptr;
};

struct OpeningLeavesTheMusicAsItWasCase {
    bool musicOn;
    int slider;
    int screenClicks;
};
// A slider rests at 87 for on and at 13 for off. With the pause button's own click added, the test
// expects 1 + 2 = 3 clicks with music on and 1 + 0 = 1 with music off.
const OpeningLeavesTheMusicAsItWasCase kOpeningLeavesTheMusicAsItWas[] = {{true, 87, 2}, {false, 13, 0}};
class OpeningLeavesTheMusicAsItWas : public PauseTest,
                                     public ::testing::WithParamInterface<OpeningLeavesTheMusicAsItWasCase> {
};

TEST_P(OpeningLeavesTheMusicAsItWas, EachCase) {
    const auto& c = GetParam();
    // Set before the level starts, so that the level itself begins with or without music and the
    // pause screen meets that state.
    UserData::sharedUserData()->SetIsMusicOn(c.musicOn);
    pauseLevel(801);
    EXPECT_EQ(stop_->getZOrder(), vimo_StarScene::kGameStopZ);
    EXPECT_EQ(UserData::sharedUserData()->GetIsMusicOn(), c.musicOn);
    EXPECT_EQ(engine::AudioEngine::instance().isMusicPlaying(), c.musicOn) << "music on: " << c.musicOn;
    EXPECT_EQ(stop_->getMusicSlider()->getPercent(), c.slider);
    EXPECT_EQ(stop_->isMusicWasOn(), c.musicOn);
    // The pause button's own click comes first.
    EXPECT_EQ(clicks(effects()), 1 + c.screenClicks) << "music on: " << c.musicOn;
    EXPECT_TRUE(game_->isPaused());
    EXPECT_TRUE(layer_->isPaused());
}

INSTANTIATE_TEST_SUITE_P(PauseTest, OpeningLeavesTheMusicAsItWas,
                         ::testing::ValuesIn(kOpeningLeavesTheMusicAsItWas));

// The native advertisement stands under the pause screen's buttons, as on the win screen.
TEST_F(PauseTest, NativeAdIsPlacedUnderTheButtons) {
    // The answer has to be in place before the screen opens, because the host is asked for usable
    // ads while it opens.
    DesktopHost::instance().setAnswer("usableNativeAds", true);
    DesktopHost::instance().drainCalls();
    ASSERT_NO_FATAL_FAILURE(pauseLevel(801));
    // Starts below any valid share, so the assertion after the loop can tell that no placement
    // call came. If there are several, the last one counts.
    double share = -1;
    for (const HostCall& call : DesktopHost::instance().drainCalls())
        if (call.call == "showNativeAdByPostion" && call.args.size() == 1)
            share = std::get<double>(call.args[0]);
    ASSERT_GE(share, 0) << "no native advertisement was placed";
    // Lets the opening animation finish; measured earlier, the buttons would not yet stand at
    // their final height.
    seconds(1);
    float lowest = 1e9f;
    for (const char* name : {"btn_resume", "btn_restart", "btn_menu"}) {
        engine::ui::Widget* w = stop_->getUiLayer()->getWidgetByName(name);
        ASSERT_NE(w, nullptr) << name;
        lowest = std::min(lowest, w->convertToWorldSpace({0, 0}).y);
    }
    // The share is a fraction of a height of 1280 units measured from the bottom: a lowest button
    // edge at y = 320 would need a share of 0.25.
    EXPECT_NEAR(share * 1280, lowest, 1.0);
    EXPECT_LT(share, 0.45) << "below the middle of the panel";
}

TEST_F(PauseTest, TellsTheHostOfThePauseAroundItsNativeAdvertisement) {
    DesktopHost::instance().setAnswer("usableNativeAds", true);
    play(801);
    // Drops the calls made while the level started, since the list below is compared as a whole,
    // including its order.
    DesktopHost::instance().drainCalls();
    engine::Director::instance().queueBackKey();
    frames(2);
    std::vector<std::string> names;
    for (const HostCall& call : DesktopHost::instance().drainCalls()) names.push_back(call.call);
    const std::vector<std::string> expected = {"callShowInterstitial", "onEvent", "usableNativeAds",
                                               "showNativeAdByPostion", "callShowInterstitialByAfter"};
    EXPECT_EQ(names, expected);
    tapWidget("btn_resume");
    seconds(1);
    names.clear();
    for (const HostCall& call : DesktopHost::instance().drainCalls()) names.push_back(call.call);
    EXPECT_NE(std::find(names.begin(), names.end(), "concealNativeAd"), names.end()) << "resume hides the ad";
}

TEST_F(PauseTest, SlidersRestOnlyAtOnOrOffAndSwitchTheStoredValues) {
    struct Case {
        bool music;  // the music slider, else the effects slider
        int to;
        int rests;
        bool on;
    };
    // The switch lies between 50 and 51: 50 falls back to 13 and 51 goes on to 87. Order matters,
    // as every case starts from the state the one before it left and flips it, so a slider that
    // did nothing would fail at once.
    const Case cases[] = {
        {true, 40, 13, false},  {true, 51, 87, true},  {true, 50, 13, false},
        {false, 50, 13, false}, {false, 51, 87, true}, {false, 20, 13, false},
    };
    UserData::sharedUserData()->SetIsMusicOn(true);
    UserData::sharedUserData()->SetIsSoundOn(true);
    pauseLevel(801);
    for (const Case& c : cases) {
        engine::ui::Slider* slider = c.music ? stop_->getMusicSlider() : stop_->getVoiceSlider();
        slideTo(slider, c.to);
        EXPECT_EQ(slider->getPercent(), c.rests) << (c.music ? "music " : "effects ") << c.to;
        const UserData* user = UserData::sharedUserData();
        EXPECT_EQ(c.music ? user->GetIsMusicOn() : user->GetIsSoundOn(), c.on) << c.to;
        if (c.music) {
            EXPECT_EQ(engine::AudioEngine::instance().isMusicPlaying(), c.on) << c.to;
        }
    }
}

TEST_F(PauseTest, ResumeContinuesTheSameLevel) {
    play(801);
    // One move is played until the board is at rest before the figures are taken; a cascade still
    // running would change board and score on its own and spoil the comparison after the resume.
    swap(2, 2, 2, 3);
    ASSERT_TRUE(settle());
    const int moves = layer_->getMovesLeft(), score = layer_->getScore();
    const std::string board = vimo_ScriptGame::boardJson();
    // The key is queued directly because pauseLevel would start the level again and lose the move
    // just made.
    engine::Director::instance().queueBackKey();
    frames(2);
    ASSERT_NE(game_->getChildByTag(vimo_StarScene::kGameStopTag), nullptr);
    // The board is frozen under the screen: its swap mode stops and the pool holds every cell as it stands.
    vimo_Map* map = game_->getMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getRemoveLogic()->isPaused());
    // Counts the occupied cells only; holes in the board have no grid and are not expected in the
    // pool's list.
    size_t cells = 0;
    for (int r = 0; r < map->getRows(); ++r)
        for (int c = 0; c < map->getCols(); ++c) cells += map->getGrid(r, c) ? 1 : 0;
    EXPECT_EQ(vimo_MyArmaturePool::SharedArmaturePool()->getGridRemoveList().size(), cells);
    // Emptied here so that a request for track 102 found below can only come from the resume.
    vimo_EarController::shareSoundController()->drainRequestedMusic();
    tapWidget("btn_resume");
    seconds(1);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kGameStopTag), nullptr);
    EXPECT_FALSE(game_->isPaused());
    EXPECT_FALSE(layer_->isPaused());
    EXPECT_FALSE(map->getRemoveLogic()->isPaused()) << "the resume thaws the board";
    EXPECT_EQ(layer_->getMovesLeft(), moves);
    EXPECT_EQ(layer_->getScore(), score);
    EXPECT_EQ(vimo_ScriptGame::boardJson(), board);
    const auto music = vimo_EarController::shareSoundController()->drainRequestedMusic();
    EXPECT_NE(std::find(music.begin(), music.end(), 102), music.end());
    // And play goes on.
    swap(4, 3, 4, 4);
    frames(20);
    // Exactly one move is spent, which shows that the board takes input again and that the swap
    // was accepted as a valid one.
    EXPECT_EQ(layer_->getMovesLeft(), moves - 1);
}

// Leaving through the pause screen goes through the loading screen; only the first levels come straight
// back, later ones show the map (which opens the gift box). Neither records a loss.
struct RestartAndMenuGoThroughTheLoadingScreenCase {
    int level;
    const char* button;
    const char* screen;
    bool giftFlag;
};
// Both restarts raise the gift flag, even the one that returns to level 3 without showing the map;
// the menu button leaves it down.
const RestartAndMenuGoThroughTheLoadingScreenCase kRestartAndMenuGoThroughTheLoadingScreen[] = {
    {3, "btn_restart", "level", true},
    {8, "btn_restart", "map", true},
    {3, "btn_menu", "map", false},
};
class RestartAndMenuGoThroughTheLoadingScreen
    : public PauseTest,
      public ::testing::WithParamInterface<RestartAndMenuGoThroughTheLoadingScreenCase> {};

TEST_P(RestartAndMenuGoThroughTheLoadingScreen, EachCase) {
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(pauseTutorialLevel(c.level));
    seconds(1);  // the opening animation
    tapWidget(c.button);
    // Long enough to reach the loading screen but not to leave it. The routing flags are read at
    // this point, before the next screen can change them, and the further 2.5 seconds carry the
    // game to its destination.
    seconds(0.8f);
    EXPECT_EQ(vimo_ScriptGame::screen(), "loading") << c.level << " " << c.button;
    EXPECT_EQ(vimo_ConfigCsvData::isShowGiftLayer, c.giftFlag);
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGameOrLevel);
    seconds(2.5f);
    EXPECT_EQ(vimo_ScriptGame::screen(), c.screen) << c.level << " " << c.button;
    if (std::string(c.screen) == "level") {
        ASSERT_NE(vimo_ScriptGame::runningLevel(), nullptr);
        EXPECT_EQ(vimo_ScriptGame::runningLevel()->getLevel(), c.level);
    }
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, c.level);
    EXPECT_EQ(UserData::sharedUserData()->getLevelLoseTimes(c.level), 0);
}

INSTANTIATE_TEST_SUITE_P(PauseTest, RestartAndMenuGoThroughTheLoadingScreen,
                         ::testing::ValuesIn(kRestartAndMenuGoThroughTheLoadingScreen));

}  // namespace
}  // namespace leveltest
