/*
 * Plays levels until their move or time budget is spent and checks what follows: the wait, the
 * recorded loss, the revive offer or rate prompt, the revive itself, and the lose screen. The
 * fixture's helpers build on one another: host() sets the platform's video answer and the rated
 * flag, a swap starts the loss, waitForDialog() steps frames until a tagged dialog stands on the
 * game layer, and tapWidget() presses its buttons. Host answers and settings live in singletons,
 * so they have to be set before the loss that reads them. A few tests need no running level and
 * ask the static choice and price functions directly.
 */
#include <algorithm>
#include <string>

#include "LevelFixture.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TouchGroup.h"
#include "level/vimo_DefeateLayer.h"
#include "level/vimo_GameStop.h"
#include "level/vimo_RebornUILayer.h"
#include "level/vimo_ReviveLayer.h"
#include "platform/DesktopHost.h"
#include "platform/OpJni.h"
#include "platform/UiPress.h"
#include "screens/vimo_FreeGolds.h"
#include "tests/support/CaseName.h"

namespace leveltest {
namespace {

// A button that cannot be pressed is dimmed: the layouts' disabled pictures are their normal ones.
inline bool looksDisabled(const engine::ui::Widget* w) {
    // Looks at the tint alone, channel by channel, and not at the widget's enabled flag. The tests
    // therefore check isEnabled() and this together, so that a button which is disabled but drawn
    // as normal is noticed.
    const engine::Color3B c = w->getColor();
    return c.r == UiPress::kDisabledTint.r && c.g == UiPress::kDisabledTint.g &&
           c.b == UiPress::kDisabledTint.b;
}

using engine::Settings;

// Levels 802 (one move, 5000 points to reach) and 804 (12 seconds, 5000 points) are lost by any play.
class LoseTest : public LevelTest {
protected:
    // The host is a process-wide singleton. Resetting it both here and in TearDown() keeps one
    // test's answers and recorded calls from reaching the next.
    void SetUp() override {
        LevelTest::SetUp();
        DesktopHost::instance().reset();
    }
    void TearDown() override {
        DesktopHost::instance().reset();
        LevelTest::TearDown();
    }

    // These two values steer what a first loss on level 802 opens: host(true, true) and
    // host(false, true) lead to the revive offer, host(false, false) to the rate prompt. Call it
    // before the loss, since the choice is made then.
    static void host(bool videoReady, bool haveRated) {
        DesktopHost::instance().setAnswer("callIsVideoReady", videoReady);
        Settings::instance().setBool("HAVE_RATE", haveRated);
    }

    // Plays the one move of level 802 and runs until the state check has found the budget spent.
    void spendTheMove() {
        play(802);
        swap(2, 2, 2, 3);
        // Stops at the first frame on which the phase changes, so callers can time the wait that
        // follows from here. The limit of 600 frames keeps a level that never leaves Playing from
        // hanging the test.
        for (int i = 0; i < 600 && layer_->getPhase() == vimo_HappyLayer::Phase::Playing; ++i) frames(1);
        ASSERT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Losing);
    }

    // Runs until a dialog with that tag stands on the game scene layer; false after `maxSeconds`.
    bool waitForDialog(int tag, float maxSeconds = 3) {
        // Looks before it steps, so a dialog that already stands costs no frame. At 60 frames a
        // second, 0.2 s allows 12 steps and the default 3 s allows 180.
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (game_->getChildByTag(tag)) return true;
            frames(1);
        }
        // The loop's last step is followed by no look of its own, so a dialog that opens on that
        // very frame is caught here.
        return game_->getChildByTag(tag) != nullptr;
    }

    void loseLevel802() {
        spendTheMove();
        // One and a half seconds cover the half-second wait of a first loss and leave time for the
        // dialog's opening. Which dialog stands afterwards depends on host().
        seconds(1.5f);
        ASSERT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Lost);
    }

    // A finger taps the named widget of the top-most screen.
    void tapWidget(const std::string& name) {
        engine::Vec2 p;
        ASSERT_TRUE(vimo_ScriptGame::widgetCentre(name, p)) << name;
        // Touch down and touch up are queued on separate frames, so the press is handled before
        // the release arrives. Only two frames pass, and whatever the button starts still has to
        // be waited for.
        engine::Director::instance().queueTouchBegan(p);
        frames(1);
        engine::Director::instance().queueTouchEnded(p);
        frames(1);
    }

    // Tries the swaps of the board in reading order until one is played.
    void playAnyMove() {
        const int before = layer_->getMovesLeft();
        // On the 5x5 board each cell is tried with its right and its lower neighbour only, because
        // the left and upper pairs were already met from the other side.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                for (const auto& d : {std::pair{0, 1}, std::pair{1, 0}}) {
                    // A drop in the move count is the sign that a swap was accepted. Testing it
                    // before the next swap ensures that one call spends no more than one move.
                    if (layer_->getMovesLeft() != before) return;
                    if (r + d.first > 4 || c + d.second > 4) continue;
                    swap(r, c, r + d.first, c + d.second);
                    // The swap gets 20 frames to start before the board is left to settle, so the
                    // count is read again with the board at rest.
                    frames(20);
                    settle();
                }
    }

    // Looked up anew on every call, so no pointer outlives the dialog. The result is null when
    // nothing carries the tag, and also when the node with that tag is another type.
    vimo_RebornUILayer* offer() { return dynamic_cast<vimo_RebornUILayer*>(game_->getChildByTag(88821)); }

    // Null while there is no offer or the offer has no layout. Tests that dereference the result
    // rely on the offer standing.
    engine::ui::Widget* offerWidget(const char* name) {
        return offer() && offer()->getUiLayer() ? offer()->getUiLayer()->getWidgetByName(name) : nullptr;
    }
};

// ------------------------------------------------------------------ what follows a loss

TEST(LoseChoiceTest, ReviveOfferRatePromptOrLoseScreen) {
    using A = vimo_HappyLayer::AfterLoss;
    // The inputs of the decision in the order afterLossFor() takes them. The draw u is passed in,
    // not rolled inside, which makes the nine-in-ten case repeatable.
    struct Case {
        int revives;
        bool video, rated;
        int level;
        double u;
        A expected;
        const char* why;
    };
    // The rows also fix which condition wins. An earlier revive outranks everything: {1, true,
    // true, 2} gives the lose screen although level 2 alone would give the offer. The draw decides
    // only for an unrated player past level 3 with a video ready, which is why the same level 7
    // flips between 0.899 and 0.90.
    const Case cases[] = {
        {0, false, false, 2, 0.99, A::ReviveOffer, "early levels never ask for a rating"},
        {0, false, false, 3, 0.99, A::ReviveOffer, "level 3 is still early"},
        {0, false, false, 4, 0.00, A::RatePrompt, "from level 4 without a video the rate prompt comes"},
        {0, false, false, 7, 0.50, A::RatePrompt, "no video, not rated"},
        {0, true, false, 7, 0.00, A::ReviveOffer, "with a video, nine times in ten the offer"},
        {0, true, false, 7, 0.899, A::ReviveOffer, "a draw of 89 still offers"},
        {0, true, false, 7, 0.90, A::RatePrompt, "a draw of 90 asks for the rating"},
        {0, false, true, 7, 0.99, A::ReviveOffer, "a player who rated never gets the prompt"},
        {1, true, true, 2, 0.00, A::LoseScreen, "one revive per attempt"},
        {3, false, false, 7, 0.99, A::LoseScreen, "any later loss"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vimo_HappyLayer::afterLossFor(c.revives, c.video, c.rated, c.level, c.u), c.expected)
            << c.why;
}

TEST(LoseChoiceTest, RevivePriceByRevivesMade) {
    // Each pair is revives made, then price. Only 2 and 3 revives cost more than 10; counts
    // outside the table, here 4 and -1, fall back to 10.
    const int prices[][2] = {{0, 10}, {1, 10}, {2, 15}, {3, 20}, {4, 10}, {-1, 10}};
    for (const auto& p : prices) EXPECT_EQ(vimo_RebornUILayer::priceFor(p[0]), p[1]) << p[0] << " revives";
}

TEST_F(LoseTest, FirstLossWaitsHalfASecondThenRecordsItAndOpensTheOffer) {
    host(true, true);
    spendTheMove();
    // 0.45 s and then at most 0.2 s more bracket the half second: nothing may have happened at
    // 0.45 s, and the offer must stand by 0.65 s.
    seconds(0.45f);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kRebornTag), nullptr) << "the first loss waits 0.5 s";
    // The loss is still uncounted during the wait. It is recorded when the wait ends, which is
    // what lets a late win leave no trace.
    EXPECT_EQ(UserData::sharedUserData()->getLevelLoseTimes(802), 0);
    ASSERT_TRUE(waitForDialog(vimo_StarScene::kRebornTag, 0.2f));
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kRebornTag)->getZOrder(), vimo_StarScene::kRebornZ);
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Lost);
    EXPECT_EQ(UserData::sharedUserData()->getLevelLoseTimes(802), 1);
    EXPECT_TRUE(UserData::sharedUserData()->getisGameFinished());
    EXPECT_EQ(UserData::sharedUserData()->GetLevelScore(802), layer_->getScore());
    // Both the level layer and the game layer must be paused, so that nothing runs on beneath the
    // dialog.
    EXPECT_TRUE(layer_->isPaused());
    EXPECT_TRUE(game_->isPaused());
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kReviveTag), nullptr);
}

// The stored loss count before the level is lost and the one expected after it.
struct LoseCountCase {
    int before, after;
};
class LoseCountStopsAtNine : public LoseTest, public ::testing::WithParamInterface<LoseCountCase> {};

TEST_P(LoseCountStopsAtNine, EachCase) {
    const auto& c = GetParam();
    host(true, true);
    // Seeded before the level is lost, because the loss adds to the stored value: 0 becomes 1, 8
    // becomes 9, and 9 stays 9.
    UserData::sharedUserData()->setLevelLoseTimes(802, c.before);
    loseLevel802();
    EXPECT_EQ(UserData::sharedUserData()->getLevelLoseTimes(802), c.after) << "from " << c.before;
}

INSTANTIATE_TEST_SUITE_P(LoseTest, LoseCountStopsAtNine,
                         ::testing::Values(LoseCountCase{0, 1}, LoseCountCase{8, 9}, LoseCountCase{9, 9}));

TEST_F(LoseTest, UnratedPlayerWithoutVideoGetsTheRatePromptOnALaterLevel) {
    host(false, false);
    loseLevel802();
    ASSERT_NE(game_->getChildByTag(vimo_StarScene::kReviveTag), nullptr);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kReviveTag)->getZOrder(), vimo_StarScene::kReviveZ);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kRebornTag), nullptr);
    // The default passed here is false, so the check fails if the flag was never written. The
    // other settings are read with a default of -1 for the same reason.
    EXPECT_TRUE(Settings::instance().getBool("IS_FUHUO", false));
}

// A rating in revive mode revives a second after the press; the prompt answers nothing else meanwhile.
struct RatingInReviveModeRevivesOnceWhateverIsPressedMeanwhileCase {
    const char* name;
    const char* second;  // pressed 0.6 s after "btn_rate", past the press's half-second busy time
};
const RatingInReviveModeRevivesOnceWhateverIsPressedMeanwhileCase
    kRatingInReviveModeRevivesOnceWhateverIsPressedMeanwhile[] = {{"rate then close", "btn_close"},
                                                                  {"rate twice", "btn_rate"}};
class RatingInReviveModeRevivesOnceWhateverIsPressedMeanwhile
    : public LoseTest,
      public ::testing::WithParamInterface<RatingInReviveModeRevivesOnceWhateverIsPressedMeanwhileCase> {};

TEST_P(RatingInReviveModeRevivesOnceWhateverIsPressedMeanwhile, EachCase) {
    const auto& c = GetParam();
    host(false, false);
    loseLevel802();
    ASSERT_NE(game_->getChildByTag(vimo_StarScene::kReviveTag), nullptr);
    tapWidget("btn_rate");
    // The revive is due one second after the first press, so at 0.6 s it is still pending and the
    // second press falls into the gap.
    seconds(0.6f);
    engine::Vec2 p;
    // The button may no longer be there to press. tapWidget() would fail the test on a missing
    // widget, so the widget is looked up first; both outcomes are accepted.
    if (vimo_ScriptGame::widgetCentre(c.second, p)) tapWidget(c.second);
    seconds(1.5f);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kReviveTag), nullptr);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kDefeateTag), nullptr) << "the revive was lost";
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Playing);
    // The level's single move was spent, so one revive gives 0 + 3 = 3. A second revive would show
    // here as 6 moves and below as a count of 2.
    EXPECT_EQ(layer_->getMovesLeft(), 3);
    EXPECT_EQ(Settings::instance().getInt("HAVE_RATE_LEVEL", -1), 12) << "one answer, one doubling";
    EXPECT_EQ(Settings::instance().getInt("GAME_RESURRECTION", -1), 1);
}

INSTANTIATE_TEST_SUITE_P(LoseTest, RatingInReviveModeRevivesOnceWhateverIsPressedMeanwhile,
                         ::testing::ValuesIn(kRatingInReviveModeRevivesOnceWhateverIsPressedMeanwhile),
                         testsupport::NamedCase());

// Level 814: A B C / D E F, ten moves, and no deal of six pieces of six kinds gives a move.
TEST_F(LoseTest, BoardWithoutAnyMoveIsLostWithoutARevive) {
    host(true, true);
    // A ready video, a rated player and plenty of coins are all that an offer normally needs, so
    // its absence below can only come from the board.
    Settings::instance().setInt("USER_GOLD", 100);
    play(814);
    ASSERT_TRUE(waitForDialog(vimo_StarScene::kDefeateTag, 10.0f)) << "no lose screen";
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Lost);
    EXPECT_EQ(layer_->getMovesLeft(), 10) << "lost with its moves left";
    EXPECT_EQ(offer(), nullptr) << "three more moves cannot help";
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kReviveTag), nullptr);
    // One more second catches an offer that would open late, after the lose screen.
    seconds(1.0f);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(Settings::instance().getInt("USER_GOLD", -1), 100);
    EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [](const std::string& l) {
        return l.find("no revive is offered") != std::string::npos;
    }));
}

// The rate prompt of a lost level says what its revive gives: three moves, or five seconds on a timed
// level.
struct RatePromptInReviveModeSaysWhatTheReviveGivesCase {
    // The level to lose, the picture the prompt must show, and the one it must hide. The two rows
    // swap the pictures between a move level and a timed one.
    int level;
    const char* shown;
    const char* hidden;
};
const RatePromptInReviveModeSaysWhatTheReviveGivesCase kRatePromptInReviveModeSaysWhatTheReviveGives[] = {
    {802, "Image_fuhuo", "Image_fuhuo_time"}, {804, "Image_fuhuo_time", "Image_fuhuo"}};
class RatePromptInReviveModeSaysWhatTheReviveGives
    : public LoseTest,
      public ::testing::WithParamInterface<RatePromptInReviveModeSaysWhatTheReviveGivesCase> {};

TEST_P(RatePromptInReviveModeSaysWhatTheReviveGives, EachCase) {
    const auto& c = GetParam();
    host(false, false);
    play(c.level);
    swap(2, 2, 2, 3);
    // Level 804 runs for 12 seconds and the loss then waits another half second, so the limit has
    // to lie well above 12.5 s. Level 802 gets there much sooner, and the wait ends as soon as the
    // prompt stands.
    ASSERT_TRUE(waitForDialog(vimo_StarScene::kReviveTag, 16));
    auto* prompt = dynamic_cast<vimo_ReviveLayer*>(game_->getChildByTag(vimo_StarScene::kReviveTag));
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->getUiLayer(), nullptr);
    EXPECT_TRUE(prompt->getUiLayer()->getWidgetByName(c.shown)->isVisible());
    EXPECT_FALSE(prompt->getUiLayer()->getWidgetByName(c.hidden)->isVisible());
    EXPECT_FALSE(prompt->getUiLayer()->getWidgetByName("Image_rate")->isVisible());
    tapWidget("btn_rate");
    seconds(1.5f);
    // The revive comes one second after the press, so about half a second of the five has run by
    // now. Asking for at least 4 allows for one tick of the clock.
    if (c.level == 804)
        EXPECT_GE(layer_->getSecondsLeft(), 4) << "five seconds given, one gone";
    else
        EXPECT_EQ(layer_->getMovesLeft(), 3);
}

INSTANTIATE_TEST_SUITE_P(LoseTest, RatePromptInReviveModeSaysWhatTheReviveGives,
                         ::testing::ValuesIn(kRatePromptInReviveModeSaysWhatTheReviveGives));

TEST_F(LoseTest, ObjectiveMetDuringTheWaitWinsTheLevel) {
    host(true, true);
    spendTheMove();
    // Points that arrive while the loss waits (the last cascade's) count at the re-check.
    layer_->showScore(5000, nullptr);
    // One second reaches past the half-second wait, so the re-check has been made. The 5000 points
    // meet level 802's goal whatever the swap itself scored.
    seconds(1);
    EXPECT_NE(layer_->getPhase(), vimo_HappyLayer::Phase::Lost);
    EXPECT_NE(layer_->getPhase(), vimo_HappyLayer::Phase::Losing);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kRebornTag), nullptr);
    EXPECT_EQ(UserData::sharedUserData()->getLevelLoseTimes(802), 0) << "no loss is recorded";
    EXPECT_FALSE(UserData::sharedUserData()->getisGameFinished());
}

// ------------------------------------------------------------------ the revive offer

struct BuyButtonFollowsTheCoinsAgainstThePriceCase {
    // Coins held when the offer opens, and whether the buy button must then be enabled.
    int coins;
    bool enabled;
};
// 9 and 10 stand on either side of the first revive's price of 10; having exactly the price is
// enough.
const BuyButtonFollowsTheCoinsAgainstThePriceCase kBuyButtonFollowsTheCoinsAgainstThePrice[] = {
    {9, false}, {10, true}, {50, true}};
class BuyButtonFollowsTheCoinsAgainstThePrice
    : public LoseTest,
      public ::testing::WithParamInterface<BuyButtonFollowsTheCoinsAgainstThePriceCase> {};

TEST_P(BuyButtonFollowsTheCoinsAgainstThePrice, EachCase) {
    const auto& c = GetParam();
    host(true, true);
    Settings::instance().setInt("USER_GOLD", c.coins);
    loseLevel802();
    ASSERT_NE(offer(), nullptr);
    auto* price = dynamic_cast<engine::ui::TextAtlas*>(offerWidget("AtlasLabel_321"));
    auto* coins = dynamic_cast<engine::ui::TextAtlas*>(offerWidget("AtlasLabel_coins"));
    ASSERT_NE(price, nullptr);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(price->getString(), "10");
    EXPECT_EQ(coins->getString(), std::to_string(c.coins));
    EXPECT_EQ(offerWidget("reborn_btn_buy")->isEnabled(), c.enabled) << c.coins << " coins";
    EXPECT_EQ(looksDisabled(offerWidget("reborn_btn_buy")), !c.enabled) << c.coins << " coins";
}

INSTANTIATE_TEST_SUITE_P(LoseTest, BuyButtonFollowsTheCoinsAgainstThePrice,
                         ::testing::ValuesIn(kBuyButtonFollowsTheCoinsAgainstThePrice));

// Whether a video is ready, and whether the host reports an offer wall.
struct FreeAndCoinsButtonsNeedAVideoOrTheOfferWallCase {
    bool video, offerWall;
};
const FreeAndCoinsButtonsNeedAVideoOrTheOfferWallCase kFreeAndCoinsButtonsNeedAVideoOrTheOfferWall[] = {
    {false, false}, {true, false}, {false, true}};
class FreeAndCoinsButtonsNeedAVideoOrTheOfferWall
    : public LoseTest,
      public ::testing::WithParamInterface<FreeAndCoinsButtonsNeedAVideoOrTheOfferWallCase> {};

TEST_P(FreeAndCoinsButtonsNeedAVideoOrTheOfferWall, EachCase) {
    const auto& c = GetParam();
    host(c.video, true);
    DesktopHost::instance().setAnswer("hasOffer", c.offerWall);
    loseLevel802();
    ASSERT_NE(offer(), nullptr);
    // The free button stays visible without a video and is only disabled, whereas btn_add
    // disappears when neither source exists. With the offer wall alone, {false, true}, the free
    // button is off but the coins button is on.
    EXPECT_TRUE(offerWidget("btn_free")->isVisible());
    EXPECT_EQ(offerWidget("btn_free")->isEnabled(), c.video);
    EXPECT_FALSE(offerWidget("btn_offer")->isVisible());
    EXPECT_EQ(offerWidget("btn_coins")->isEnabled(), c.video || c.offerWall);
    EXPECT_EQ(looksDisabled(offerWidget("btn_free")), !c.video);
    EXPECT_EQ(looksDisabled(offerWidget("btn_coins")), !(c.video || c.offerWall));
    EXPECT_EQ(offerWidget("btn_add")->isVisible(), c.video || c.offerWall);
}

INSTANTIATE_TEST_SUITE_P(LoseTest, FreeAndCoinsButtonsNeedAVideoOrTheOfferWall,
                         ::testing::ValuesIn(kFreeAndCoinsButtonsNeedAVideoOrTheOfferWall));

TEST_F(LoseTest, BoughtReviveAddsThreeMovesAndTheNextLossOpensTheLoseScreenAtOnce) {
    host(true, true);
    // Exactly the price of the first revive, so the purchase must leave 0.
    Settings::instance().setInt("USER_GOLD", 10);
    loseLevel802();
    const int score = layer_->getScore();
    tapWidget("reborn_btn_buy");
    seconds(1.5f);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(Settings::instance().getInt("USER_GOLD", -1), 0);
    EXPECT_EQ(Settings::instance().getInt("GAME_RESURRECTION", -1), 1);
    EXPECT_TRUE(Settings::instance().getBool("Can_whtch_video", false));
    EXPECT_EQ(layer_->getMovesLeft(), 3);
    EXPECT_EQ(layer_->getScore(), score) << "the score is kept";
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Playing);
    EXPECT_FALSE(layer_->isPaused());
    EXPECT_FALSE(game_->isPaused());
    EXPECT_FALSE(UserData::sharedUserData()->getisGameFinished());

    // Three more moves, played until they are spent; the state check runs again.
    for (int move = 0; move < 3 && layer_->getMovesLeft() > 0; ++move) {
        // The board has to be at rest before a swap is tried. Each round must lower the move
        // count, so a revived level that refuses input fails here at once and not at the end.
        ASSERT_TRUE(settle());
        const int before = layer_->getMovesLeft();
        playAnyMove();
        ASSERT_LT(layer_->getMovesLeft(), before) << "the revived level takes swaps";
    }
    for (int i = 0; i < 600 && layer_->getPhase() == vimo_HappyLayer::Phase::Playing; ++i) frames(1);
    // No half-second wait this time: the state check that finds the budget spent opens the lose screen.
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Lost);
    EXPECT_NE(game_->getChildByTag(vimo_StarScene::kDefeateTag), nullptr);
    EXPECT_EQ(offer(), nullptr);
    // Both losses of the attempt count, the one that was revived and the final one.
    EXPECT_EQ(UserData::sharedUserData()->getLevelLoseTimes(802), 2);
}

TEST_F(LoseTest, WatchedVideoRevivesOneSecondLater) {
    host(true, true);
    Settings::instance().setBool("VIDEO_GET_COINS", false);
    Settings::instance().setInt("USER_GOLD", 50);
    loseLevel802();
    ASSERT_NE(offer(), nullptr);
    // With VIDEO_GET_COINS set to false the reward is taken as a revive: the balance stays at 50
    // and the 20 is not added.
    OpJni::coinsReward(20);
    // 0.9 s and then 1.1 s bracket the one-second delay, with the offer still open at the first
    // look and gone at the second.
    seconds(0.9f);
    EXPECT_NE(offer(), nullptr);
    seconds(0.2f);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(layer_->getMovesLeft(), 3);
    EXPECT_EQ(Settings::instance().getInt("GAME_RESURRECTION", -1), 1);
    EXPECT_EQ(Settings::instance().getInt("USER_GOLD", -1), 50) << "a video revive costs no coins";
}

TEST_F(LoseTest, TimedLevelReviveAddsFiveSecondsAndTheClockRunsAtOnce) {
    host(true, true);
    play(804);
    swap(2, 2, 2, 3);
    ASSERT_TRUE(waitForDialog(vimo_StarScene::kRebornTag, 16));
    EXPECT_EQ(layer_->getSecondsLeft(), 0);
    vimo_RebornUILayer* o = offer();
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(offerWidget("reborn_moves")->isVisible());
    EXPECT_TRUE(offerWidget("reborn_time")->isVisible());
    // Reading the requested sounds also clears them, so an "addTime" found below must come from
    // the revive.
    effects();
    // Called directly, without a button press, so no closing animation lies between the revive and
    // the check: the clock must read 5 before any frame has run.
    o->fuhuo2();
    EXPECT_EQ(layer_->getSecondsLeft(), 5);
    const auto requested = effects();
    EXPECT_NE(std::find(requested.begin(), requested.end(), "addTime"), requested.end());
    seconds(1.05f);
    EXPECT_EQ(layer_->getSecondsLeft(), 4) << "the clock runs again";
}

TEST_F(LoseTest, ClosingTheOfferOpensTheLoseScreen) {
    host(true, true);
    loseLevel802();
    tapWidget("btn_close");
    ASSERT_TRUE(waitForDialog(vimo_StarScene::kDefeateTag, 1.5f));
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kDefeateTag)->getZOrder(), vimo_StarScene::kEndScreenZ);
    EXPECT_EQ(Settings::instance().getInt("GAME_RESURRECTION", -1), 0) << "refusing is no revive";
}

TEST_F(LoseTest, CoinsButtonOpensTheFreeCoinsScreenOverTheOfferWhichComesBackAfterIt) {
    host(true, true);
    loseLevel802();
    tapWidget("btn_coins");
    seconds(1.5f);
    // The coins screen hangs on the scene, while the offer is a child of the game layer. That is
    // how both can stand at once.
    engine::Node* coinsScreen = scene_->getChildByTag(vimo_RebornUILayer::kFreeGoldsTag);
    ASSERT_NE(dynamic_cast<vimo_FreeGolds*>(coinsScreen), nullptr);
    EXPECT_EQ(coinsScreen->getZOrder(), vimo_RebornUILayer::kFreeGoldsZ);
    EXPECT_NE(offer(), nullptr) << "the offer stays beneath";
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Lost);

    // Coins earned there, the coins screen closes: the offer comes back and sells the revive.
    Settings::instance().setInt("USER_GOLD", 10);
    // The cast needs no check because the type was asserted above. The pointer must not be used
    // after the wait, since the screen is gone by then.
    static_cast<vimo_FreeGolds*>(coinsScreen)->removecallBack();
    seconds(1.5f);
    ASSERT_EQ(scene_->getChildByTag(vimo_RebornUILayer::kFreeGoldsTag), nullptr);
    EXPECT_FLOAT_EQ(offerWidget("reborn_panel")->getScaleY(), 1.0f) << "the offer is shown again";
    EXPECT_EQ(offerWidget("reborn_panel")->getOpacity(), 255);
    // The balance was changed behind the offer's back and the test calls no refresh itself, so the
    // returning offer must be usable with the 10 coins as it stands.
    EXPECT_TRUE(offerWidget("reborn_btn_buy")->isEnabled());
    tapWidget("reborn_btn_buy");
    seconds(1.5f);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(layer_->getMovesLeft(), 3);
    EXPECT_EQ(Settings::instance().getInt("USER_GOLD", -1), 0);
}

TEST_F(LoseTest, CoinsSpentBeforeTheOfferClosedBuyNothing) {
    host(true, true);
    Settings::instance().setInt("USER_GOLD", 10);
    loseLevel802();
    tapWidget("reborn_btn_buy");
    // The coins go elsewhere while the offer's closing animation plays.
    Settings::instance().setInt("USER_GOLD", 5);
    // The price is checked again when the animation ends. With 5 coins against a price of 10
    // nothing is taken, no revive is counted, and the offer remains for another try.
    seconds(1.5f);
    EXPECT_EQ(Settings::instance().getInt("USER_GOLD", -1), 5);
    EXPECT_EQ(Settings::instance().getInt("GAME_RESURRECTION", -1), 0);
    EXPECT_EQ(layer_->getMovesLeft(), 0);
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Lost);
    EXPECT_NE(offer(), nullptr);
}

TEST_F(LoseTest, CoinsThatArriveRefreshTheOpenOffer) {
    host(true, true);
    Settings::instance().setInt("USER_GOLD", 3);
    loseLevel802();
    ASSERT_FALSE(offerWidget("reborn_btn_buy")->isEnabled());
    Settings::instance().setInt("USER_GOLD", 23);
    // The level is paused under the dialog and no frame is run here, so the new balance has to
    // reach the open offer within this call.
    layer_->refreshGold();
    EXPECT_EQ(dynamic_cast<engine::ui::TextAtlas*>(offerWidget("AtlasLabel_coins"))->getString(), "23");
    EXPECT_TRUE(offerWidget("reborn_btn_buy")->isEnabled());
}

TEST_F(LoseTest, ScreensWithoutTheirLayoutShowOnlyTheirDarkLayer) {
    host(true, true);
    play(802);
    // An asset folder that lacks the three layouts.
    const auto bare = std::filesystem::temp_directory_path() / ("vimo_bare_" + std::to_string(::getpid()));
    std::filesystem::create_directories(bare);
    // Changed only after play(802), so the level itself loads with the full assets. The loader is
    // purged as well, since a layout it already holds would hide the missing file.
    engine::Files::instance().setAssetRoot(bare.string());
    engine::ui::LayoutLoader::purge();
    struct Case {
        engine::RefPtr<engine::Layer> screen;
        const char* file;
    };
    const Case cases[] = {
        {vimo_DefeateLayer::create(), vimo_DefeateLayer::kLayout},
        {vimo_RebornUILayer::create(), vimo_RebornUILayer::kLayout},
        {vimo_GameStop::create(), vimo_GameStop::kLayout},
    };
    for (const Case& c : cases) {
        log_.clear();
        // Forgets which once-only messages were given, so each screen has to log its own missing
        // layout. Together with clearing log_, this keeps one screen's message from counting for
        // the next.
        engine::Log::resetOnce();
        // The table's RefPtr holds the screen as well, so it outlives its removal from the parent
        // at the end of the round.
        game_->addChild(c.screen, 600);
        frames(2);
        EXPECT_EQ(c.screen->getChildren().size(), 1u) << c.file << ": only the dark layer";
        bool named = false;
        for (const std::string& line : log_) named |= line.find(c.file) != std::string::npos;
        EXPECT_TRUE(named) << c.file << " is named in the log";
        c.screen->removeFromParent();
    }
    // The asset root is shared by the whole process. It goes back to the fixture's folder before
    // the bare one is deleted, so it never points at a folder that is gone.
    engine::Files::instance().setAssetRoot(root_.string());
    std::filesystem::remove_all(bare);
}

// ------------------------------------------------------------------ the lose screen

class LoseScreenTest : public LoseTest {
protected:
    // Loses the level and refuses the revive.
    void toLoseScreen(int level) {
        // A ready video and a rated player make the first loss open the revive offer, whose close
        // button leads on to the lose screen. Wrap calls in ASSERT_NO_FATAL_FAILURE: a failed
        // assertion in here leaves only this helper, and the caller would go on with lose_ still
        // null.
        host(true, true);
        play(level);
        swap(2, 2, 2, 3);
        ASSERT_TRUE(waitForDialog(vimo_StarScene::kRebornTag, 16));
        seconds(1);  // the offer's opening animation
        // Drops the sounds of the play and the offer, so that whatever is requested next belongs
        // to the change to the lose screen.
        effects();
        tapWidget("btn_close");
        ASSERT_TRUE(waitForDialog(vimo_StarScene::kDefeateTag, 1.5f));
        lose_ = dynamic_cast<vimo_DefeateLayer*>(game_->getChildByTag(vimo_StarScene::kDefeateTag));
        ASSERT_NE(lose_, nullptr);
    }
    // Valid only after toLoseScreen() has succeeded, as lose_ is not checked.
    engine::ui::Widget* loseWidget(const char* name) { return lose_->getUiLayer()->getWidgetByName(name); }

    // A plain pointer that does not own the screen. Read it only while the screen stands, before a
    // button's choice has replaced the scene.
    vimo_DefeateLayer* lose_ = nullptr;
};

struct SaysWhichBudgetRanOutCase {
    int level;
    bool timed;
};
const SaysWhichBudgetRanOutCase kSaysWhichBudgetRanOut[] = {{802, false}, {804, true}};
class SaysWhichBudgetRanOut : public LoseScreenTest,
                              public ::testing::WithParamInterface<SaysWhichBudgetRanOutCase> {};

TEST_P(SaysWhichBudgetRanOut, EachCase) {
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(toLoseScreen(c.level));
    // One of the two pictures is visible and the other hidden, so both are checked against the
    // same flag.
    EXPECT_EQ(loseWidget("lose_time")->isVisible(), c.timed) << c.level;
    EXPECT_EQ(loseWidget("lose_moves")->isVisible(), !c.timed) << c.level;
    const auto requested = effects();
    EXPECT_NE(std::find(requested.begin(), requested.end(), "lose"), requested.end());
}

INSTANTIATE_TEST_SUITE_P(LoseScreenTest, SaysWhichBudgetRanOut, ::testing::ValuesIn(kSaysWhichBudgetRanOut));

TEST_F(LoseScreenTest, InterstitialComesHalfASecondAfterTheScreenHasOpened) {
    DesktopHost::instance().setAnswer("usableNativeAds", true);
    ASSERT_NO_FATAL_FAILURE(toLoseScreen(802));
    auto called = [](const char* name) {
        // Draining empties the record, so each question covers only the calls since the one
        // before, whatever name it asks for.
        for (const HostCall& call : DesktopHost::instance().drainCalls())
            if (call.call == name) return true;
        return false;
    };
    DesktopHost::instance().drainCalls();
    // The call is due at about 0.45 + 0.5 = 0.95 s. The looks at 0.8 s and 1.1 s lie on either
    // side of it.
    seconds(0.8f);  // the opening animation (0.45 s) and a little less than half a second
    EXPECT_FALSE(called("InterstitialForNecessary"));
    seconds(0.3f);
    EXPECT_TRUE(called("InterstitialForNecessary"));
}

// The native advertisement stands under the lose screen's buttons, as on the win screen (the written
// formula put it in the middle of the panel, over the buttons).
TEST_F(LoseScreenTest, NativeAdIsPlacedUnderTheButtons) {
    DesktopHost::instance().setAnswer("usableNativeAds", true);
    DesktopHost::instance().drainCalls();
    ASSERT_NO_FATAL_FAILURE(toLoseScreen(802));
    // Stays negative if no advertisement is placed, which the assertion below tells apart from a
    // real position. If there are several placements, the last one counts.
    double share = -1;
    for (const HostCall& call : DesktopHost::instance().drainCalls())
        if (call.call == "showNativeAdByPostion" && call.args.size() == 1)
            share = std::get<double>(call.args[0]);
    ASSERT_GE(share, 0) << "no native advertisement was placed";
    seconds(1);  // the screen has opened
    float lowest = 1e9f;
    // Takes the world height of each button's lower edge and keeps the smaller, so the
    // advertisement is measured against whichever button stands lower. This waits for the opening
    // animation, because the positions are final only then.
    for (const char* name : {"btn_restart", "btn_menu"})
        lowest = std::min(lowest, loseWidget(name)->convertToWorldSpace({0, 0}).y);
    // The share is a fraction of the 1280 units of screen height, so the limit of 0.45 below means
    // 576 units from the bottom.
    EXPECT_NEAR(share * 1280, lowest, 1.0);
    EXPECT_LT(share, 0.45) << "below the middle of the panel";
}

class FreeReviveButtonAsksForTheVideoOnlyWhenOneIsReady : public LoseTest,
                                                          public ::testing::WithParamInterface<bool> {};

TEST_P(FreeReviveButtonAsksForTheVideoOnlyWhenOneIsReady, EachCase) {
    const bool video = GetParam();
    host(video, true);
    loseLevel802();
    // Throws away the calls made while the level ran and the offer opened, so that only the tap
    // can be the reason for a video request.
    DesktopHost::instance().drainCalls();
    tapWidget("btn_free");
    seconds(1);
    bool asked = false;
    for (const HostCall& call : DesktopHost::instance().drainCalls()) asked |= call.call == "callVideoPlay";
    EXPECT_EQ(asked, video) << "video ready: " << video;
    EXPECT_NE(offer(), nullptr) << "the offer stays while the video plays";
}

INSTANTIATE_TEST_SUITE_P(LoseTest, FreeReviveButtonAsksForTheVideoOnlyWhenOneIsReady, ::testing::Bool());

TEST_F(LoseScreenTest, ButtonsAreDeafWhileBusyAndRetryGoesThroughLoading) {
    ASSERT_NO_FATAL_FAILURE(toLoseScreen(802));
    tapWidget("btn_restart");
    EXPECT_TRUE(lose_->isBusy());
    tapWidget("btn_menu");
    // Short enough that the lose screen still exists and its choice can be read. After the
    // following second the loading screen has taken its place.
    seconds(0.15f);
    EXPECT_EQ(lose_->getChoice(), vimo_DefeateLayer::Retry) << "the second press is ignored";
    seconds(1);
    EXPECT_EQ(vimo_ScriptGame::screen(), "loading");
    // A retry raises this flag and the way to the menu leaves it false, as the music test below
    // checks. The two exits pass through the same loading screen and are told apart by it.
    EXPECT_TRUE(vimo_ConfigCsvData::isShowGiftLayer);
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGameOrLevel);
    EXPECT_EQ(UserData::sharedUserData()->currentLevel, 802) << "a retry keeps the level";
    const auto music = vimo_EarController::shareSoundController()->drainRequestedMusic();
    EXPECT_NE(std::find(music.begin(), music.end(), 101), music.end());
}

TEST_F(LoseScreenTest, MusicPausedByTheScreenPlaysAgainWhenItGoes) {
    // Music has to be on before the level is lost, because the lose screen notes the state it
    // found and restores that one when it goes.
    UserData::sharedUserData()->SetIsMusicOn(true);
    ASSERT_NO_FATAL_FAILURE(toLoseScreen(802));
    EXPECT_TRUE(lose_->isMusicWasOn());
    EXPECT_FALSE(engine::AudioEngine::instance().isMusicPlaying());
    tapWidget("btn_menu");
    seconds(1);
    EXPECT_EQ(vimo_ScriptGame::screen(), "loading");
    EXPECT_FALSE(vimo_ConfigCsvData::isShowGiftLayer);
    EXPECT_TRUE(engine::AudioEngine::instance().isMusicPlaying());
}

}  // namespace
}  // namespace leveltest
