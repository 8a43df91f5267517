/*
 * Plays the main menu as a user would and checks stored switches, audio requests, host calls and
 * the screen that follows. Button actions run a short time after the tap, so the tests look once
 * right after the touch and again about 0.15 s later. The two switches also have a pause in which
 * further presses are ignored, which is why some waits are longer. Because reading host calls
 * empties their list, many tests read it once just to drop what the arrival of the menu recorded.
 */
#include "MenuFixture.h"

// The main menu driven through the real frame loop: what it shows and starts on arrival, its two
// switches, and where its buttons lead.
namespace menutest {
namespace {

using engine::Settings;

TEST_F(MenuTest, FirstLaunchShowsBothSwitchesOnStartsTheMenuTrackAndForgetsTheLevel) {
    // A level other than 0 is stored first, so the 0 expected below can only come from the menu.
    UserData::sharedUserData()->currentLevel = 7;
    showMenu();
    ASSERT_NE(menu(), nullptr);
    // The boxes are inverted: unselected means the switch is on.
    EXPECT_FALSE(checkBox("CheckBox_sound")->isSelected());
    EXPECT_FALSE(checkBox("CheckBox_music")->isSelected());
    EXPECT_EQ(music(), std::vector<int>{101});
    EXPECT_EQ(audioRequests("music"), 1);
    EXPECT_EQ(audioRequests("pause"), 0);
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, 0);
    EXPECT_TRUE(UINameUtil::sharedUINameUtil()->isLoaded());
    EXPECT_FALSE(UINameUtil::sharedUINameUtil()->getUIName("tut_swap").empty());
}

TEST_F(MenuTest, StartUpRewardIsAskedForHalfASecondAfterTheMenuIsBuilt) {
    showMenu();
    seconds(0.4f);
    EXPECT_EQ(count(hostCalls(), "callStartRewardAwaken"), 0);
    // Together the waits make 0.6 s, just past the half second. The next count covers only the two
    // seconds after it, since each read drains the list, so 0 means that no second request was
    // made.
    seconds(0.2f);
    EXPECT_EQ(count(hostCalls(), "callStartRewardAwaken"), 1);
    seconds(2);
    EXPECT_EQ(count(hostCalls(), "callStartRewardAwaken"), 0) << "asked once only";
}

TEST_F(MenuTest, PromotionalIconIsShownOnlyWhenTheHostHasOne) {
    for (bool hasIcon : {false, true}) {
        // The answer is set before the menu is built, and the list is drained so that the calls of
        // the previous round are not counted.
        DesktopHost::instance().setAnswer("hasIcon", hasIcon);
        OpJni::drainHostCalls();
        showMenu();
        EXPECT_EQ(count(hostCalls(), "showIcon"), hasIcon ? 1 : 0) << "host has an icon: " << hasIcon;
    }
}

TEST_F(MenuTest, BoxesShowTheStoredSwitchesSelectedWhenOff) {
    struct Case {
        bool soundOn, musicOn;
    };
    // The fourth combination, both switches on, is the state checked by the first launch test.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        UserData::sharedUserData()->SetIsSoundOn(c.soundOn);
        UserData::sharedUserData()->SetIsMusicOn(c.musicOn);
        showMenu();
        EXPECT_EQ(checkBox("CheckBox_sound")->isSelected(), !c.soundOn) << c.soundOn << c.musicOn;
        EXPECT_EQ(checkBox("CheckBox_music")->isSelected(), !c.musicOn) << c.soundOn << c.musicOn;
    }
}

TEST_F(MenuTest, WithMusicOffTheMenuTrackLoadsPausedAndTheMusicBoxResumesIt) {
    UserData::sharedUserData()->SetIsMusicOn(false);
    showMenu();
    // The track is requested even with music off and then paused, so that the switch has something
    // to resume.
    EXPECT_EQ(audioRequests("music"), 1);
    EXPECT_EQ(audioRequests("pause"), 1);
    EXPECT_TRUE(checkBox("CheckBox_music")->isSelected());

    tapWidget("CheckBox_music");
    EXPECT_EQ(audioRequests("resume"), 0) << "the switch waits for the button to grow back";
    seconds(0.15f);
    EXPECT_TRUE(UserData::sharedUserData()->GetIsMusicOn());
    EXPECT_EQ(audioRequests("resume"), 1);
    EXPECT_FALSE(checkBox("CheckBox_music")->isSelected());

    // This wait lets the pause between presses run out; a press made too early would be ignored.
    seconds(0.5f);
    tapWidget("CheckBox_music");
    seconds(0.15f);
    EXPECT_FALSE(UserData::sharedUserData()->GetIsMusicOn());
    // The count includes the pause made at loading: 1 from then and 1 from this press.
    EXPECT_EQ(audioRequests("pause"), 2);
    EXPECT_TRUE(checkBox("CheckBox_music")->isSelected());
}

TEST_F(MenuTest, SoundBoxPressedTwiceWithinTheSwitchPauseSwitchesOnceAndShowsTheStoredSwitch) {
    showMenu();
    tapWidget("CheckBox_sound");
    seconds(0.15f);
    EXPECT_FALSE(UserData::sharedUserData()->GetIsSoundOn());
    tapWidget("CheckBox_sound");  // about 0.05 s after the switch ran
    seconds(0.5f);
    EXPECT_FALSE(UserData::sharedUserData()->GetIsSoundOn()) << "the second press is ignored";
    EXPECT_TRUE(checkBox("CheckBox_sound")->isSelected()) << "the box must still show sound off";

    tapWidget("CheckBox_sound");
    seconds(0.15f);
    EXPECT_TRUE(UserData::sharedUserData()->GetIsSoundOn()) << "a press after the pause switches again";
    EXPECT_FALSE(checkBox("CheckBox_sound")->isSelected());
}

TEST_F(MenuTest, SecondPressBeforeTheFirstSwitchRanIsIgnoredToo) {
    showMenu();
    tapWidget("CheckBox_sound");
    tapWidget("CheckBox_sound");  // the first press's switch has not run yet
    // Long enough for both presses to have acted. Two switches would have turned sound on again,
    // so off shows that only one ran.
    seconds(0.6f);
    EXPECT_FALSE(UserData::sharedUserData()->GetIsSoundOn());
    EXPECT_TRUE(checkBox("CheckBox_sound")->isSelected());
}

TEST_F(MenuTest, ClickAfterTurningSoundOffIsSilentAndAfterTurningItOnSounds) {
    showMenu();
    effects();
    // The start of the menu has made requests of its own, and audioRequests counts everything
    // since the last clearing.
    audio().clearRequests();
    tapWidget("CheckBox_sound");
    seconds(0.3f);
    // The click obeys the new value of the switch, so the press that turns sound off is already
    // silent.
    EXPECT_EQ(audioRequests("effect"), 0);
    seconds(0.3f);
    tapWidget("CheckBox_sound");
    seconds(0.3f);
    EXPECT_EQ(audioRequests("effect"), 1);
}

TEST_F(MenuTest, ButtonsCallTheHostAfterGrowingBack) {
    struct Case {
        const char* widget;
        const char* hostCall;
    };
    for (const Case c : {Case{"btn_like", "callViewInMarket"}, Case{"btn_share", "callShare"}}) {
        showMenu();
        hostCalls();
        effects();
        tapWidget(c.widget);
        // This read also empties the list, so the 1 expected below was recorded during the wait.
        EXPECT_EQ(count(hostCalls(), c.hostCall), 0) << c.widget;
        seconds(0.15f);
        EXPECT_EQ(count(hostCalls(), c.hostCall), 1) << c.widget;
        EXPECT_EQ(effects(), std::vector<std::string>{"btnClick"}) << c.widget;
        EXPECT_FALSE(menu()->isBusy()) << c.widget << ": the busy flag clears at once";
    }
}

TEST_F(MenuTest, PlayHidesTheIconAndOpensTheLevelMap) {
    showMenu();
    hostCalls();
    tapWidget("btn_play");
    seconds(0.15f);
    EXPECT_EQ(count(hostCalls(), "hiddenIcon"), 1);
    // The scene change needs one more frame after the button's action before the map can be found.
    frames(1);
    EXPECT_NE(map(), nullptr);
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(MenuTest, TouchLiftedOutsideAButtonRunsNothing) {
    showMenu();
    engine::Vec2 p;
    ASSERT_TRUE(vimo_ScriptGame::widgetCentre("btn_play", p));
    engine::Director& d = engine::Director::instance();
    d.queueTouchBegan(p);
    frames(1);
    // The finger goes down on the button but lifts near the corner of the screen. The half second
    // that follows is well beyond the delay after which a real tap would have acted.
    d.queueTouchEnded({5, 5});
    frames(1);
    seconds(0.5f);
    EXPECT_NE(menu(), nullptr);
    EXPECT_FALSE(menu()->isBusy());
}

TEST_F(MenuTest, BackKeyAsksTheHostAndStaysOnTheMenu) {
    showMenu();
    hostCalls();
    engine::Director::instance().queueBackKey();
    // The key is only queued, so frames have to run before the host hears of it.
    frames(2);
    EXPECT_EQ(count(hostCalls(), "callOnBackPressed"), 1);
    EXPECT_NE(menu(), nullptr);
}

}  // namespace
}  // namespace menutest
