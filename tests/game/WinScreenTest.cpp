/*
 * Wins a level and then works the screen that follows: its stars, score, sounds and advertisement,
 * its buttons, and the rate prompt that can stand in front of it. The tests play to the Won phase
 * through winAtOnce, wait out animations, tap widgets with queued touches, and read the outcome
 * from UserData, the settings, static flags and the host call log. Reading the sound or host log
 * empties it, so an early read clears the way for a later count.
 */
#include "WinFixture.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/ui/TextAtlas.h"
#include "tests/support/CaseName.h"

namespace wintest {
namespace {

using engine::Settings;

// The level is won with no moves left, so the result comes right after the announcement.
class WinScreen : public WinTest {
protected:
    // A fatal assertion in this helper ends only the helper, so tests check the screen pointer
    // again. Won is also reached when the rate prompt opens in place of the win screen.
    void winAtOnce(int number = 851) {
        WinLevel level;
        level.number = number;
        level.budget = 1;
        winBySwap(level);
        ASSERT_TRUE(runUntil([&] { return won(); }, 10.0f));
    }

    engine::ui::Widget* widget(engine::ui::TouchGroup* group, const char* name) {
        return group ? group->getWidgetByName(name) : nullptr;
    }
};

struct StoredStarsPopOneByOneAndTheRestStayHiddenCase {
    int stored;
    // The stored number capped at the three stars the screen has, so 7 stored stars pop 3.
    int popped;
};
const StoredStarsPopOneByOneAndTheRestStayHiddenCase kStoredStarsPopOneByOneAndTheRestStayHidden[] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}};
class StoredStarsPopOneByOneAndTheRestStayHidden
    : public WinScreen,
      public ::testing::WithParamInterface<StoredStarsPopOneByOneAndTheRestStayHiddenCase> {};

TEST_P(StoredStarsPopOneByOneAndTheRestStayHidden, EachCase) {
    const auto& c = GetParam();
    winAtOnce();
    vimo_VictoryLayer* screen = winScreen();
    ASSERT_NE(screen, nullptr);
    // The screen reads the stored stars when its opening animation ends.
    UserData::sharedUserData()->SetLevelStarNum(851, c.stored);
    effects();
    // Two seconds outlast the "Add" and "star" animations, 0.45 s + 1.4 s = 1.85 s.
    seconds(2.0f);
    const auto sounds = effects();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const bool pops = k < c.popped;
        // Sound names count from 1: with two stars stored, ui_winstar1 and ui_winstar2 are heard
        // once and ui_winstar3 not at all.
        EXPECT_EQ(count(sounds, "ui_winstar" + std::to_string(k + 1)), pops ? 1 : 0);
        ASSERT_NE(screen->getStar(k), nullptr);
        EXPECT_EQ(screen->getStar(k)->isVisible(), pops);
    }
}

INSTANTIATE_TEST_SUITE_P(WinScreen, StoredStarsPopOneByOneAndTheRestStayHidden,
                         ::testing::ValuesIn(kStoredStarsPopOneByOneAndTheRestStayHidden));

TEST_F(WinScreen, OpeningPausesTheMusicShowsTheStoredScoreAndAsksForAnInterstitial) {
    UserData::sharedUserData()->SetIsMusicOn(true);
    winAtOnce();
    vimo_VictoryLayer* screen = winScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isMusicWasOn());
    EXPECT_EQ(count(effects(), "win"), 1);
    auto* score = dynamic_cast<engine::ui::TextAtlas*>(widget(screen->getUiLayer(), "score"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), std::to_string(UserData::sharedUserData()->GetLevelScore(851)));
    // Rules out that the two texts agree merely because no score was stored.
    EXPECT_GT(UserData::sharedUserData()->GetLevelScore(851), 0);
    auto host = OpJni::drainHostCalls();
    EXPECT_EQ(std::count(host.begin(), host.end(), HostCall{"setLevel", {851}}), 1);
    // "Add" 0.45 s, "star" 1.4 s, then "on" and half a second later the interstitial.
    seconds(2.5f);
    host = OpJni::drainHostCalls();
    // The interstitial is due at 0.45 + 1.4 + 0.5 = 2.35 s, inside the 2.5 s wait. The earlier
    // drain keeps calls made during the opening out of this count.
    EXPECT_EQ(calls(host, "InterstitialForNecessary"), 1);
}

// "Next" advances the level only while a next level exists: the level before the last leads on to the
// last (it replayed itself, and the last level could be reached from the map only), the last stays.
struct NextGoesThroughTheLoadingScreenTowardsTheNextLevelCase {
    int levelCount;
    int expectedLevel;
};
// The level played is 851: with 900 or 852 levels it advances to 852, with 851 levels it is the
// last one and stays.
const NextGoesThroughTheLoadingScreenTowardsTheNextLevelCase
    kNextGoesThroughTheLoadingScreenTowardsTheNextLevel[] = {{900, 852}, {852, 852}, {851, 851}};
class NextGoesThroughTheLoadingScreenTowardsTheNextLevel
    : public WinScreen,
      public ::testing::WithParamInterface<NextGoesThroughTheLoadingScreenTowardsTheNextLevelCase> {};

TEST_P(NextGoesThroughTheLoadingScreenTowardsTheNextLevel, EachCase) {
    const auto& c = GetParam();
    winAtOnce();
    UserData::sharedUserData()->setMaxLevel(c.levelCount);
    seconds(0.5f);
    effects();
    tapWidget(widget(winScreen()->getUiLayer(), "btn_next"));
    seconds(0.6f);
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, c.expectedLevel);
    EXPECT_EQ(vimo_ScriptGame::screen(), "loading");
    EXPECT_TRUE(vimo_ConfigCsvData::isShowGiftLayer);
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGameOrLevel);
    EXPECT_EQ(count(effects(), "btnClick"), 1);
    const auto music = vimo_EarController::shareSoundController()->drainRequestedMusic();
    EXPECT_NE(std::find(music.begin(), music.end(), 101), music.end());
}

INSTANTIATE_TEST_SUITE_P(WinScreen, NextGoesThroughTheLoadingScreenTowardsTheNextLevel,
                         ::testing::ValuesIn(kNextGoesThroughTheLoadingScreenTowardsTheNextLevel));

// The native advertisement stands under the next button: its lower edge as a share of the height.
class NativeAdIsPlacedUnderTheNextButtonWhenOneIsAvailable : public WinScreen,
                                                             public ::testing::WithParamInterface<bool> {};

TEST_P(NativeAdIsPlacedUnderTheNextButtonWhenOneIsAvailable, EachCase) {
    const bool available = GetParam();
    // The answer has to be in place before the win, because the advertisement is requested as the
    // screen opens.
    DesktopHost::instance().setAnswer("usableNativeAds", available);
    winAtOnce();
    const auto host = OpJni::drainHostCalls();
    ASSERT_EQ(calls(host, "showNativeAdByPostion"), available ? 1 : 0);
    if (!available) return;
    auto placed = std::find_if(host.begin(), host.end(),
                               [](const HostCall& c) { return c.call == "showNativeAdByPostion"; });
    ASSERT_EQ(placed->args.size(), 1u);
    const double share = std::get<double>(placed->args[0]);
    // The lower edge of the next button, as it stands once the screen has opened.
    seconds(3.0f);
    engine::ui::Widget* next = widget(winScreen()->getUiLayer(), "btn_next");
    // Widget space starts at the lower left corner, so y = 0 is the lower edge and half the height
    // is the centre.
    const float centreY = next->convertToWorldSpace({0, next->getContentSize().height * 0.5f}).y;
    const float bottomY = next->convertToWorldSpace({0, 0}).y;
    EXPECT_GT(bottomY, 0.0f);
    EXPECT_LT(bottomY, centreY);
    // The share times a height of 1280 gives back the edge: a share of 0.25 would mean 320. A
    // difference of one unit is allowed.
    EXPECT_NEAR(share * 1280, bottomY, 1.0);
}

INSTANTIATE_TEST_SUITE_P(WinScreen, NativeAdIsPlacedUnderTheNextButtonWhenOneIsAvailable, ::testing::Bool());

TEST_F(WinScreen, MenuGoesThroughTheLoadingScreenToTheLevelMap) {
    winAtOnce();
    // With 900 levels a next one exists, so staying at 851 is owed to the menu button and not to a
    // lack of levels.
    UserData::sharedUserData()->setMaxLevel(900);
    // Both flags start out true, the opposite of what is expected below, so the test sees them
    // really being written.
    vimo_ConfigCsvData::isShowGiftLayer = true;
    vimo_ConfigCsvData::isShowGameOrLevel = true;
    seconds(0.5f);
    tapWidget(widget(winScreen()->getUiLayer(), "btn_menu"));
    EXPECT_TRUE(winScreen()->isBusy());
    seconds(0.6f);
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, 851);
    EXPECT_EQ(vimo_ScriptGame::screen(), "loading");
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGiftLayer);
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGameOrLevel);
}

TEST_F(WinScreen, ASecondPressWhileTheFirstIsUnderWayIsIgnored) {
    winAtOnce();
    UserData::sharedUserData()->setMaxLevel(900);
    seconds(0.5f);
    vimo_VictoryLayer* screen = winScreen();
    engine::ui::Widget* next = widget(screen->getUiLayer(), "btn_next");
    engine::ui::Widget* menu = widget(screen->getUiLayer(), "btn_menu");
    tapWidget(next);
    tapWidget(menu);
    // Each tap takes two frames, so the menu is pressed and released within four frames of the
    // first press, before the choice for "next" is made.
    EXPECT_EQ(screen->getChoice(), vimo_VictoryLayer::None) << "the choice is made after the release";
    frames(6);
    EXPECT_EQ(screen->getChoice(), vimo_VictoryLayer::Next);
    seconds(0.6f);
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, 852) << "the menu press was ignored";
}

// With the rating level reached, the rate prompt stands first and either answer opens the win screen.
struct RatePromptComesFirstFromTheRatingLevelOnCase {
    const char* name;
    int rateLevel;
    const char* button;
    bool rated;
    float untilWinScreen;
};
const RatePromptComesFirstFromTheRatingLevelOnCase kRatePromptComesFirstFromTheRatingLevelOn[] = {
    {"below the rating level", 852, nullptr, false, 0},
    {"close", 851, "btn_close", false, 0.2f},
    {"rate", 851, "btn_rate", true, 1.2f},
};
class RatePromptComesFirstFromTheRatingLevelOn
    : public WinScreen,
      public ::testing::WithParamInterface<RatePromptComesFirstFromTheRatingLevelOnCase> {};

TEST_P(RatePromptComesFirstFromTheRatingLevelOn, EachCase) {
    const auto& c = GetParam();
    // Replaces the 1000 that SetUp stores to keep the prompt away. With 852 stored, winning level
    // 851 opens no prompt; with 851 it does.
    Settings::instance().setInt("HAVE_RATE_LEVEL", c.rateLevel);
    winAtOnce();
    const HostCall winEvent{"onEvent", {std::string("win_level"), std::string("level_id"), 851}};
    if (!c.button) {
        EXPECT_NE(winScreen(), nullptr);
        EXPECT_EQ(ratePrompt(), nullptr);
        const auto host = OpJni::drainHostCalls();
        EXPECT_EQ(std::count(host.begin(), host.end(), winEvent), 1);
        return;
    }
    vimo_ReviveLayer* prompt = ratePrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(winScreen(), nullptr);
    // The default given is true, so a setting that was not written would fail here.
    EXPECT_FALSE(Settings::instance().getBool("IS_FUHUO", true));
    EXPECT_TRUE(widget(prompt->getUiLayer(), "Image_rate")->isVisible());
    EXPECT_FALSE(widget(prompt->getUiLayer(), "Image_fuhuo")->isVisible());
    auto host = OpJni::drainHostCalls();
    EXPECT_EQ(std::count(host.begin(), host.end(), winEvent), 0) << "sent when the win screen opens";

    tapWidget(widget(prompt->getUiLayer(), c.button));
    // The delay is bracketed: for "rate" the win screen is absent after 1.05 s and present after
    // 1.2 s, for "close" absent after 0.05 s and present after 0.2 s.
    seconds(c.untilWinScreen - 0.15f);
    EXPECT_EQ(winScreen(), nullptr);
    seconds(0.15f);
    EXPECT_NE(winScreen(), nullptr);
    EXPECT_EQ(ratePrompt(), nullptr);
    // The stored level doubles with either answer, 851 x 2 = 1702, which puts off the next prompt.
    EXPECT_EQ(Settings::instance().getInt("HAVE_RATE_LEVEL", 0), 1702);
    EXPECT_EQ(Settings::instance().getBool("HAVE_RATE", false), c.rated);
    host = OpJni::drainHostCalls();
    // The log was drained before the tap, so this event was sent after the prompt was answered.
    EXPECT_EQ(std::count(host.begin(), host.end(), winEvent), 1);
    EXPECT_EQ(calls(host, "callViewInMarket"), c.rated ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(WinScreen, RatePromptComesFirstFromTheRatingLevelOn,
                         ::testing::ValuesIn(kRatePromptComesFirstFromTheRatingLevelOn),
                         testsupport::NamedCase());

}  // namespace
}  // namespace wintest
