#include <algorithm>

#include "MenuFixture.h"
#include "engine/scene/ScrollView.h"
#include "engine/ui/TextAtlas.h"

// The level map driven through the real frame loop: which levels are playable, where the list stands on
// arrival, where a tap on a level leads, the free-coin buttons, and the way back to the main menu.
namespace menutest {
namespace {

using engine::Vec2;

class LevelMap : public MenuTest {
protected:
    // The grid's places and scroll positions below are worked out for 60 levels.
    void SetUp() override {
        // The base set-up goes first so that the 60-level table is the one in force when a test
        // starts.
        MenuTest::SetUp();
        vimo_ConfigCsvData::SharedConfigData()->initFromContent("key,value,price\nmax_level,60,\n");
    }
    // The value is the last level passed, not the last one open: with 10 set, level 11 can be
    // played too.
    static void setUnlockLevel(int level) { UserData::sharedUserData()->SetUnlockLevel(level); }
    // Shows the map with the list scrolled so that the level's button stands in the middle of the view.
    vimo_LevelLock* showMapAt(int level) {
        // A button's height in the view is its container y plus the scroll offset, so half the
        // view height minus y centres it. Level 30 stands at y 2310, and with a view of 880 the
        // offset is 440 - 2310 = -1870. A level that does not exist returns null before the list
        // is moved.
        showMap();
        vimo_LevelLock* lock = map()->getLevelLock(level);
        if (!lock) return nullptr;
        map()->getScrollView()->setContentOffset(
            {0, vimo_GuankaScene::kViewHeight / 2 - lock->getPositionY()});
        frames(1);
        return lock;
    }
    // Aims at the menu item, which a locked level does not have, so the level must be playable and
    // scrolled into view first.
    void tapLevel(vimo_LevelLock* lock) { tapAt(worldCentre(lock->getMenuItem())); }
};

TEST_F(LevelMap, PlayableLevelsFollowTheUnlockLevel) {
    struct Case {
        int unlock, lastPlayable;
    };
    // The cases are a new player, who can play level 1 alone, one in the middle, and 59, where the
    // next level is also the last.
    for (const Case c : {Case{0, 1}, Case{10, 11}, Case{59, 60}}) {
        setUnlockLevel(c.unlock);
        // Shown again for each case, so the buttons are built from the unlock level just set.
        showMap();
        const int levels = UserData::sharedUserData()->getMaxLevel();
        ASSERT_EQ(levels, 60);
        for (int level = 1; level <= levels; ++level) {
            vimo_LevelLock* lock = map()->getLevelLock(level);
            ASSERT_NE(lock, nullptr) << level;
            const bool playable = level <= c.lastPlayable;
            EXPECT_EQ(lock->isPlayable(), playable) << "unlock " << c.unlock << " level " << level;
            EXPECT_EQ(lock->getMenuItem() != nullptr, playable) << "a locked level takes no touch";
        }
    }
}

TEST_F(LevelMap, MissingLevelCountGivesNinetyNineLevelsInThirtyThreeRows) {
    for (const char* config : {"key,value,price\n", "key,value,price\nmax_level,,\n"}) {
        vimo_ConfigCsvData::SharedConfigData()->initFromContent(config);
        showMap();
        EXPECT_EQ(UserData::sharedUserData()->getMaxLevel(), 99);
        EXPECT_NE(map()->getLevelLock(99), nullptr);
        EXPECT_EQ(map()->getLevelLock(100), nullptr);
        // the list holds 33 rows of 220 points: from its top, scrolled to its foot, it moves by the rows
        // less what the rows' own band shows, whatever room the screen gives over and under the rows
        engine::ScrollView* view = map()->getScrollView();
        const float under = vimo_GuankaScene::kViewY - view->getPositionY();
        EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height - view->getViewSize().height + under,
                        33 * 220 - vimo_GuankaScene::kViewHeight);
    }
}

// The pin over the next level bobs above its button. Over a top-row level it stood above the rows' own
// band and lost its head; on a tall phone the rows vanished in the middle of the sky while the list
// scrolled. The list now shows through up to the top bar, with the rows where they stood before.
TEST_F(LevelMap, ListShowsUpToTheTopBarAndThePinOverTheTopRowWhole) {
    for (engine::Size frame : {engine::Size(720, 1280), engine::Size(720, 1560), engine::Size(960, 1280)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + "x" +
                     std::to_string(static_cast<int>(frame.height)));
        TearDown();
        SetUp();
        engine::Director::instance().setFrameSize(frame);
        setUnlockLevel(0);  // a new player: level 1, in the top row, is the next to play
        showMap();
        engine::ScrollView* view = map()->getScrollView();
        const float viewTop = view->convertToWorldSpace({0, view->getViewSize().height}).y;
        engine::ui::Widget* bar = map()->getUiLayer()->getWidgetByName("Image_topbar");
        ASSERT_NE(bar, nullptr);
        EXPECT_NEAR(viewTop, bar->convertToWorldSpace({0, 0}).y, 0.5f) << "the list reaches the top bar";
        engine::ui::Widget* foot = map()->getUiLayer()->getWidgetByName("Image_bottombar");
        ASSERT_NE(foot, nullptr);
        EXPECT_NEAR(view->convertToWorldSpace({0, 0}).y,
                    foot->convertToWorldSpace({0, foot->getContentSize().height}).y, 0.5f)
            << "the list reaches the bottom bar";

        engine::Node* pin = map()->getLevelLock(1)->getParent()->getChildByName("mapMarker");
        ASSERT_NE(pin, nullptr);
        float highest = 0;
        for (int i = 0; i < 60; ++i) {  // over one bob
            highest = std::max(highest, pin->convertToWorldSpace({0, pin->getContentSize().height}).y);
            frames(1);
        }
        EXPECT_LE(highest, viewTop) << "the pin's head is cut off by the list's edge";

        // the list shows its top: level 1's row just under the top bar, room for the pin and no more (on
        // a tall phone 350 points of empty sky stood between them)
        vimo_LevelLock* first = map()->getLevelLock(1);  // its origin is the middle of its face
        const float rowTop = first->convertToWorldSpace({0, 0}).y + first->getContentSize().height / 2;
        EXPECT_LE(rowTop, viewTop - 60) << "no room for the pin";
        EXPECT_GE(rowTop, viewTop - 120) << "an empty band over the top row";
        EXPECT_FLOAT_EQ(view->getContentOffset().y, view->minContainerOffset().y) << "not at the top";
    }
}

TEST_F(LevelMap, ButtonsStandInThreeColumnsLevelOneAtTheTop) {
    showMap();
    const float width = map()->getLevelLock(1)->getContentSize().width;
    // Three buttons and four equal gaps fill the width of 720. With a width of 200 the gap would
    // be 30 and the column centres 130, 360 and 590.
    const float gap = (720 - 3 * width) / 4;
    struct Case {
        int level;
        float x, y;
    };
    // 60 levels: 20 rows, the top row's centre 110 points below the container's top (4400).
    const Case cases[] = {
        {1, gap + width / 2, 4290}, {2, 2 * gap + 1.5f * width, 4290}, {3, 3 * gap + 2.5f * width, 4290},
        {4, gap + width / 2, 4070}, {59, 2 * gap + 1.5f * width, 110}, {60, 3 * gap + 2.5f * width, 110},
    };
    for (const Case& c : cases) {
        // Rows are 220 points apart: level 4 opens the second row at 4290 - 220 = 4070, and levels
        // 59 and 60 lie in the twentieth at 4290 - 19 * 220 = 110.
        const Vec2 p = map()->getLevelLock(c.level)->getPosition();
        EXPECT_FLOAT_EQ(p.x, c.x) << "level " << c.level;
        EXPECT_FLOAT_EQ(p.y, c.y) << "level " << c.level;
    }
}

// The view of 880 holds four rows. An offset of -6160 leaves 28 of the 33 rows below it and shows
// rows 2 to 5, levels 4 to 15, so with unlock level 10 the next level to play is in sight. Zero is
// the bottom of the list, and more negative offsets lie nearer the top.
TEST_F(LevelMap, FirstScrollPositionShowsTheUnlockLevelOrTheLevelJustPlayed) {
    struct Case {
        int levels, unlock, current;
        float offset;
    };
    const Case cases[] = {
        {99, 0, 0, -6380},   // new player: the top of the list (880 - 7260)
        {60, 0, 0, -3520},   // the top of 60 levels (880 - 4400)
        {99, 10, 0, -6160},  // one row shift, 29 rows up
        {99, 10, 8, -6160},  // a level close to the unlock level does not move the list
        {99, 10, 3, -6380},  // far below the unlock level: target 5, two rows shift
        {99, 91, 0, -220},   // the last level before the bottom eight
        {99, 92, 0, 0},      // the last eight levels show the bottom
        {99, 99, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(vimo_GuankaScene::firstOffsetY(c.levels, c.unlock, c.current), c.offset)
            << c.levels << " levels, unlock " << c.unlock << ", current " << c.current;
}

TEST_F(LevelMap, ArrivalAppliesTheFirstScrollPositionAtOnce) {
    setUnlockLevel(10);
    UserData::sharedUserData()->currentLevel = 0;
    showMap();
    // the first position places the rows from the foot of their own band, 200 points up
    vimo_LevelLock* next = map()->getLevelLock(11);
    EXPECT_FLOAT_EQ(next->convertToWorldSpace({0, 0}).y, vimo_GuankaScene::kViewY + next->getPositionY() +
                                                             vimo_GuankaScene::firstOffsetY(60, 10, 0));
    // Level 11, the next to play, is inside the view.
    const float viewY =
        map()->getLevelLock(11)->getPositionY() + map()->getScrollView()->getContentOffset().y;
    EXPECT_GT(viewY, 0);
    EXPECT_LT(viewY, vimo_GuankaScene::kViewHeight);
}

TEST_F(LevelMap, TapOnAnEarlyLevelGoesToTheLoadingScreenALaterOneOpensTheGiftBox) {
    struct Case {
        int level;
        bool giftBox;
    };
    // The border lies between levels 5 and 6. The unlock level of 10 keeps all four playable, so
    // each has a menu item to tap.
    for (const Case c : {Case{1, false}, Case{5, false}, Case{6, true}, Case{9, true}}) {
        // The flag is static and the tap sets it, so without this reset the later cases would pass
        // on the value left by the first.
        vimo_ConfigCsvData::isShowGameOrLevel = false;
        setUnlockLevel(10);
        vimo_LevelLock* lock = showMapAt(c.level);
        ASSERT_NE(lock, nullptr);
        effects();
        tapLevel(lock);
        frames(1);
        EXPECT_EQ(UserData::sharedUserData()->currentLevel, c.level);
        EXPECT_EQ(count(effects(), "btnClick"), 1) << c.level;
        EXPECT_TRUE(vimo_ConfigCsvData::isShowGameOrLevel) << c.level;
        if (c.giftBox) {
            EXPECT_NE(giftBox(), nullptr) << c.level;
            EXPECT_NE(map(), nullptr) << "the map stays below the gift box";
            EXPECT_FALSE(onLoadingScreen());
        } else {
            EXPECT_TRUE(onLoadingScreen()) << c.level;
            EXPECT_EQ(giftBox(), nullptr);
        }
    }
}

TEST_F(LevelMap, LockedLevelIgnoresATap) {
    setUnlockLevel(2);
    vimo_LevelLock* lock = showMapAt(5);
    ASSERT_NE(lock, nullptr);
    // Aims at the lock itself because a locked level has no menu item. Unlock level 2 opens levels
    // up to 3, so 5 is locked.
    tapAt(worldCentre(lock));
    frames(1);
    EXPECT_NE(map(), nullptr);
    EXPECT_FALSE(onLoadingScreen());
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, 1) << "unchanged";
}

TEST_F(LevelMap, ButtonMostlyOutsideTheVisibleBandIgnoresItsTap) {
    struct Case {
        // Height of the button's centre within the 880-point view. At 960 the lower edge of a
        // 200-point button is at 860, leaving 20 points inside; half a point more and the tap is
        // refused. The lower end mirrors this at -80, and both limits themselves still count as
        // tappable.
        float viewY;
        bool tappable;
    };
    // A 200-point button may reach out 80 points at either end.
    for (const Case c :
         {Case{440, true}, Case{960, true}, Case{960.5f, false}, Case{-80, true}, Case{-80.5f, false}})
        EXPECT_EQ(vimo_LevelLock::isInTappableBand(c.viewY, 200), c.tappable) << c.viewY;

    // The menu reports a tap of a button far above the view: nothing happens.
    setUnlockLevel(10);
    showMap();
    vimo_LevelLock* lock = map()->getLevelLock(3);
    // Puts the button's centre at 880 + 200 = 1080, beyond the upper limit of 960.
    map()->getScrollView()->setContentOffset({0, vimo_GuankaScene::kViewHeight + 200 - lock->getPositionY()});
    effects();
    // Calls the menu's handler directly, since a touch at that height might never reach the button
    // and the handler's own check would go untested.
    lock->playGame(lock->getMenuItem());
    frames(1);
    EXPECT_TRUE(effects().empty());
    EXPECT_NE(map(), nullptr);
    EXPECT_FALSE(onLoadingScreen());
}

TEST_F(LevelMap, DragAcrossALevelScrollsWithoutStartingIt) {
    setUnlockLevel(10);
    vimo_LevelLock* lock = showMapAt(2);
    ASSERT_NE(lock, nullptr);
    const float before = map()->getScrollView()->getContentOffset().y;
    const Vec2 start = worldCentre(lock->getMenuItem());
    engine::Director& d = engine::Director::instance();
    d.queueTouchBegan(start);
    frames(1);
    for (int i = 1; i <= 5; ++i) {
        // Five steps of 8 points make a drag of 40, one step per frame. It starts on a playable
        // button, so only the movement tells it from a tap.
        d.queueTouchMoved(start + Vec2(0, -8.0f * i));
        frames(1);
    }
    d.queueTouchEnded(start + Vec2(0, -40));
    frames(2);
    EXPECT_FALSE(onLoadingScreen());
    EXPECT_NE(map()->getScrollView()->getContentOffset().y, before);
}

TEST_F(LevelMap, ArrivingAfterARetryOpensTheGiftBoxAfterAFifthOfASecond) {
    // The flag must be set before the map is shown. The checks at 0.1 and 0.25 seconds then
    // bracket the delay of a fifth of a second.
    vimo_ConfigCsvData::isShowGiftLayer = true;
    UserData::sharedUserData()->currentLevel = 8;
    showMap();
    seconds(0.1f);
    EXPECT_EQ(giftBox(), nullptr);
    seconds(0.15f);
    ASSERT_NE(giftBox(), nullptr);
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGiftLayer) << "the box clears it, so the next map opens none";
    EXPECT_EQ(running()->getChildByTag(vimo_GuankaScene::kGiftTag)->getZOrder(),
              vimo_GuankaScene::kGiftZOrder);
}

TEST_F(LevelMap, FreeCoinButtonsFollowTheHostsVideoAndOfferWall) {
    struct Case {
        bool video, offer, shown;
    };
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        DesktopHost::instance().setAnswer("callIsVideoReady", c.video);
        DesktopHost::instance().setAnswer("hasOffer", c.offer);
        showMap();
        engine::ui::TouchGroup* ui = map()->getUiLayer();
        engine::ui::Widget* free = ui->getWidgetByName("btn_FreeCoins");
        // The counter doubles as a button. It stays visible to show the balance when nothing is on
        // offer and merely stops taking touches, whereas the other two disappear.
        engine::ui::Widget* coins = ui->getWidgetByName("btn_coins");
        engine::ui::Widget* add = ui->getWidgetByName("btn_add");
        EXPECT_EQ(free->isVisible(), c.shown) << c.video << c.offer;
        EXPECT_EQ(free->isEnabled(), c.shown) << c.video << c.offer;
        EXPECT_TRUE(coins->isVisible()) << "the coin counter is always shown";
        EXPECT_EQ(coins->isEnabled(), c.shown) << c.video << c.offer;
        EXPECT_EQ(add->isVisible(), c.shown) << c.video << c.offer;
    }
}

TEST_F(LevelMap, CoinCounterShowsTheBalance) {
    engine::Settings::instance().setInt("USER_GOLD", 1234);
    showMap();
    auto* label =
        dynamic_cast<engine::ui::TextAtlas*>(map()->getUiLayer()->getWidgetByName("AtlasLabel_coins"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "1234");
    engine::Settings::instance().setInt("USER_GOLD", 7);
    // The balance is written to the settings behind the map's back, so the map is told to read it
    // again. The label fetched earlier stays valid because its text is changed in place.
    map()->frefeshGoldLable();
    EXPECT_EQ(label->getString(), "7");
}

TEST_F(LevelMap, BackButtonReturnsToTheMenuWhichForgetsTheLevel) {
    setUnlockLevel(10);
    showMenu();
    tapWidget("btn_play");
    seconds(0.2f);
    ASSERT_NE(map(), nullptr);
    UserData::sharedUserData()->currentLevel = 7;  // as after playing level 7
    effects();
    tapWidget("btn_back");
    seconds(0.5f);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(map(), nullptr);
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, 0);
    EXPECT_EQ(count(effects(), "btnClick"), 1);
    // So the next map scrolls to the unlock level again.
    tapWidget("btn_play");
    seconds(0.2f);
    ASSERT_NE(map(), nullptr);
    vimo_LevelLock* next = map()->getLevelLock(11);
    EXPECT_FLOAT_EQ(next->convertToWorldSpace({0, 0}).y, vimo_GuankaScene::kViewY + next->getPositionY() +
                                                             vimo_GuankaScene::firstOffsetY(60, 10, 0));
}

TEST_F(LevelMap, BackKeyClosesTheGiftBoxFirstThenReturnsToTheMenu) {
    setUnlockLevel(10);
    // Level 7 is past the early levels that go straight to loading, so its tap opens the gift box
    // needed here.
    vimo_LevelLock* lock = showMapAt(7);
    tapLevel(lock);
    frames(1);
    ASSERT_NE(giftBox(), nullptr);
    engine::Director::instance().queueBackKey();
    // Two frames are enough because the box closes without a long animation. The next key is sent
    // only after it has gone, so that it reaches the map.
    frames(2);
    EXPECT_EQ(giftBox(), nullptr);
    EXPECT_NE(map(), nullptr) << "only the box closes";
    engine::Director::instance().queueBackKey();
    seconds(0.5f);
    EXPECT_NE(menu(), nullptr);
}

// A retry of level 8 comes back to the map, which is left before its box has opened: the box belongs to
// the level left behind, and no game of "level 0" may follow.
TEST_F(LevelMap, LeavingBeforeTheGiftBoxOfARetryOpensForgetsTheBox) {
    setUnlockLevel(10);
    vimo_ConfigCsvData::isShowGiftLayer = true;
    UserData::sharedUserData()->currentLevel = 8;
    showMap();
    seconds(0.1f);
    engine::Director::instance().queueBackKey();
    seconds(0.5f);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, 0);
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGiftLayer);
    tapWidget("btn_play");
    seconds(1.0f);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(giftBox(), nullptr) << "a box for level 0";
    EXPECT_FALSE(onLoadingScreen());
}

TEST_F(LevelMap, NoGiftBoxOpensForLevelZero) {
    vimo_ConfigCsvData::isShowGiftLayer = true;
    UserData::sharedUserData()->currentLevel = 0;
    showMap();
    seconds(1.0f);
    EXPECT_EQ(giftBox(), nullptr);
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGiftLayer);
}

// The dump lists the dialogs that open on the map's scene: the gift box, then the free-coins screen.
TEST_F(LevelMap, DumpListsTheGiftBoxAndTheFreeCoinsScreen) {
    DesktopHost::instance().setAnswer("callIsVideoReady", true);
    vimo_ConfigCsvData::isShowGiftLayer = true;
    UserData::sharedUserData()->currentLevel = 8;
    showMap();
    EXPECT_EQ(vimo_ScriptGame::dialogsJson(), "[]");
    seconds(0.3f);
    ASSERT_NE(giftBox(), nullptr);
    EXPECT_EQ(vimo_ScriptGame::dialogsJson(), "[5001]");
    giftBox()->closegiftbox();
    seconds(1.0f);
    tapWidget("btn_FreeCoins");
    seconds(0.5f);
    EXPECT_EQ(vimo_ScriptGame::dialogsJson(), "[898989]");
}

}  // namespace
}  // namespace menutest
