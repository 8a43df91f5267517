/*
 * Plays whole levels through the fixture and checks how the level layer moves between its intro,
 * play, win and loss. Tests that look at the intro use open(), and those that need a level in play
 * use play(). Then they swap pieces, or call the layer directly to spend moves and seconds without
 * touching the board. game_, map_ and layer_ belong to the level opened last, so nothing taken
 * from them may be kept across a new one. effects() hands out the sounds heard since its last
 * call, and tests call it once beforehand to drop the old ones.
 */
#include <algorithm>

#include "LevelFixture.h"
#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "tests/support/CaseName.h"

namespace leveltest {
namespace {

using engine::Settings;

// Matches a whole entry, not a part of one.
bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

TEST_F(LevelTest, SceneIsBuiltBoardOnItsBackgroundThenLevelLayer) {
    // These entries get the opposite of what is expected below, so the checks prove that opening a
    // level resets them.
    Settings::instance().setBool("Can_whtch_video", true);
    Settings::instance().setInt("GAME_RESURRECTION", 3);
    open(801);
    EXPECT_EQ(game_->getTag(), vimo_StarScene::kTag);
    EXPECT_EQ(game_->getLevel(), 801);
    const auto& children = game_->getChildren();
    // Stops the test here if a child is missing, before the list is indexed.
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[0].get(), map_);
    EXPECT_EQ(children[1].get(), layer_);
    ASSERT_FALSE(map_->getChildren().empty());
    EXPECT_NE(dynamic_cast<engine::Sprite*>(map_->getChildren()[0].get()), nullptr)
        << "the background lies under everything on the board";
    EXPECT_EQ(layer_->getTag(), vimo_StarScene::kHappyLayerTag);
    EXPECT_NE(layer_->getChildByTag(vimo_HappyLayer::kTargetPanelTag), nullptr)
        << "the objective panel shows";
    // The default is the wrong answer on purpose: a missing entry would read as true and fail, so
    // false must really be stored.
    EXPECT_FALSE(Settings::instance().getBool("Can_whtch_video", true));
    EXPECT_FALSE(Settings::instance().getBool("VIDEO_GET_COINS", true));
    EXPECT_EQ(Settings::instance().getInt("GAME_RESURRECTION", -1), 0);
    EXPECT_EQ(layer_->getMovesLeft(), 5);
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Intro);
}

TEST_F(LevelTest, ObjectivePanelHandsOverToPlayAfterTwoPointTwoSeconds) {
    open(801);
    // Looks 0.1 s before the hand-over and then 0.1 s after it, which pins the moment to a window
    // of 0.2 s.
    seconds(kIntroSeconds - 0.1f);
    EXPECT_FALSE(game_->isGameStarted());
    EXPECT_NE(layer_->getChildByTag(vimo_HappyLayer::kTargetPanelTag), nullptr);
    seconds(0.2f);
    EXPECT_TRUE(game_->isGameStarted());
    EXPECT_EQ(layer_->getChildByTag(vimo_HappyLayer::kTargetPanelTag), nullptr);
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Playing);
}

// The objective panel keeps its size over the board, which keeps its own on a tablet or a landscape
// screen (scaled with the screen's width it covered the whole screen in landscape), and it leaves by the
// screen's left edge before it goes (in landscape it vanished in the middle of the screen).
TEST_F(LevelTest, ObjectivePanelKeepsItsSizeAndLeavesTheScreenOnEveryShape) {
    // Zero means not measured yet; the first shape, the phone, sets the width that the others must
    // match.
    float phoneWidth = 0;
    for (engine::Size frame : {engine::Size(720, 1280), engine::Size(960, 1280), engine::Size(1280, 720)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + "x" +
                     std::to_string(static_cast<int>(frame.height)));
        // One test opens three levels, so the fixture is renewed by hand. The frame size is set
        // after SetUp and before open(), so the level is laid out for this shape.
        TearDown();
        SetUp();
        engine::Director::instance().setFrameSize(frame);
        open(801);
        engine::Node* panel = layer_->getChildByTag(vimo_HappyLayer::kTargetPanelTag);
        ASSERT_NE(panel, nullptr);
        const engine::Size s = panel->getContentSize();
        // Both edges are converted anew at each call, because the panel moves while the test
        // watches it.
        auto left = [&] { return panel->convertToWorldSpace({0, 0}).x; };
        auto right = [&] { return panel->convertToWorldSpace({s.width, 0}).x; };
        const float width = right() - left();
        if (phoneWidth == 0) phoneWidth = width;
        EXPECT_NEAR(width, phoneWidth, 0.5f);
        float lastRight = right();
        // The edge is read before the frame runs, because that frame may remove the panel and
        // leave the pointer dangling. When the loop ends, lastRight is therefore the edge as it
        // stood before the panel's last frame. The limit of 180 frames, 3 s, ends the loop if the
        // panel never goes, and the next check then fails.
        for (int i = 0; i < 60 * 3 && layer_->getChildByTag(vimo_HappyLayer::kTargetPanelTag); ++i) {
            lastRight = right();
            frames(1);
        }
        EXPECT_EQ(layer_->getChildByTag(vimo_HappyLayer::kTargetPanelTag), nullptr);
        // in its last frame its right edge is at most one frame's travel of the slide inside the screen
        constexpr float kFrameTravel = 60;
        EXPECT_LE(lastRight, kFrameTravel) << "the panel vanished on the screen";
    }
}

TEST_F(LevelTest, SwapDuringTheObjectivePanelIsNotPlayed) {
    open(801);
    frames(10);
    // The same swap is accepted once level 801 is in play, so only the intro can be the reason
    // that it is refused here.
    swap(2, 2, 2, 3);
    frames(30);
    EXPECT_EQ(layer_->getMovesLeft(), 5);
    EXPECT_EQ(kindAt(2, 2), "C");
    EXPECT_EQ(kindAt(2, 3), "A");
}

TEST_F(LevelTest, BackKeyDoesNothingDuringTheIntroAndFreezesPlay) {
    open(801);
    engine::Director::instance().queueBackKey();
    // The key is only queued, so frames have to run before the game can react to it.
    frames(2);
    EXPECT_FALSE(game_->isPausedByPlayer());
    EXPECT_FALSE(game_->isPaused());

    seconds(kIntroSeconds);
    // Throws away the sounds so far, so that the click found below comes from the back key.
    effects();
    engine::Director::instance().queueBackKey();
    frames(2);
    EXPECT_TRUE(game_->isPausedByPlayer());
    EXPECT_TRUE(game_->isPaused());
    EXPECT_TRUE(layer_->isPaused());
    EXPECT_TRUE(contains(effects(), "btnClick"));

    // Frozen: the state check and the board stand still, and swaps are refused.
    swap(2, 2, 2, 3);
    seconds(1);
    EXPECT_EQ(layer_->getMovesLeft(), 5);
    EXPECT_EQ(kindAt(2, 2), "C");
}

TEST_F(LevelTest, MovesAreCountedOncePerAcceptedSwap) {
    play(801);
    swap(4, 0, 4, 1);  // E and C: no run, the pieces slide back
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer_->getMovesLeft(), 5);
    EXPECT_FALSE(layer_->isFirstMoveMade());

    swap(2, 2, 2, 3);
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer_->getMovesLeft(), 4) << "a run and its cascade are one move";
    EXPECT_TRUE(layer_->isFirstMoveMade());
    // A lower bound, because the cascade after the run may add to the score.
    EXPECT_GE(layer_->getScore(), 30);
}

struct BudgetCase {
    const char* name;
    int level;
    int moves;        // GameMove calls before the touch
    int timeCharges;  // addTime calls before the touch
    int clockTicks;   // upTime calls before the touch
    bool taken;
};

class TouchBudget : public LevelTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(TouchBudget, TouchIsTakenOnlyWhileTheLevelsOwnBudgetLasts) {
    const BudgetCase& c = GetParam();
    play(c.level);
    // The three loops charge the budget directly on the layer, so the pieces stay where they are
    // and only the counters differ between cases.
    for (int i = 0; i < c.moves; ++i) layer_->GameMove();
    for (int i = 0; i < c.timeCharges; ++i) layer_->addTime();
    for (int i = 0; i < c.clockTicks; ++i) layer_->upTime(1);
    // The board must be at rest before the touch, so that a refusal comes from the budget and not
    // from pieces still moving.
    ASSERT_TRUE(settle());
    EXPECT_EQ(game_->onTouchBegan(touchAt(2, 2)), c.taken) << c.name;
    game_->onTouchEnded(touchAt(2, 2));
}

// Level 801 has 5 moves: four calls leave one and the touch is taken, five leave none. Level 804
// has 12 seconds: eleven ticks leave one, twelve leave none. Its cases make one move first because
// the clock starts with the first move.
INSTANTIATE_TEST_SUITE_P(Levels, TouchBudget,
                         ::testing::Values(BudgetCase{"moves left", 801, 4, 0, 0, true},
                                           BudgetCase{"moves spent", 801, 5, 0, 0, false},
                                           // Seconds from a time charge do not buy swaps in a moves level.
                                           BudgetCase{"moves spent, seconds from charges", 801, 5, 2, 0,
                                                      false},
                                           BudgetCase{"seconds left", 804, 1, 0, 11, true},
                                           BudgetCase{"seconds spent", 804, 1, 0, 12, false}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, so "moves spent, seconds from charges" becomes
                             // "moves_spent__seconds_from_charges". The cast matters because
                             // isalnum is undefined for negative char values.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(LevelTest, TimeChargeInAMovesLevelLeavesTheSpentMovesAtZero) {
    play(802);
    swap(4, 3, 4, 4);  // the only move: F F F with the time charge
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer_->getMovesLeft(), 0);
    EXPECT_GT(layer_->getSecondsLeft(), 0) << "the charge still adds its seconds";
    // With the single move spent, this swap must be refused although there are seconds on the
    // counter; otherwise the moves would drop to -1.
    swap(2, 2, 2, 3);
    frames(30);
    EXPECT_EQ(layer_->getMovesLeft(), 0) << "no swap may count a move below zero";
    EXPECT_EQ(kindAt(2, 2), "C");
}

TEST_F(LevelTest, ClockStartsWithTheFirstMoveAndWarnsFromTenSeconds) {
    play(804);
    // Three seconds without a move must cost nothing: the level still shows its full 12.
    seconds(3);
    EXPECT_EQ(layer_->getSecondsLeft(), 12);
    effects();
    // Counts the first move without a swap, which starts the clock and leaves the board alone.
    layer_->GameMove();
    seconds(1.0f);
    EXPECT_EQ(layer_->getSecondsLeft(), 11);
    EXPECT_FALSE(contains(effects(), "timeWarning"));
    seconds(1.0f);
    EXPECT_EQ(layer_->getSecondsLeft(), 10);
    // The warning belongs to the step from 11 to 10; the check one second earlier shows that it
    // does not come sooner.
    EXPECT_TRUE(contains(effects(), "timeWarning"));
    seconds(10.0f);
    EXPECT_EQ(layer_->getSecondsLeft(), 0);
    EXPECT_TRUE(layer_->isOutOfBudget());
    seconds(2.0f);
    EXPECT_EQ(layer_->getSecondsLeft(), 0) << "the clock stops at zero";
}

TEST_F(LevelTest, TimeChargeBubbleAddsItsTwoSecondsOnArrival) {
    play(804);
    // No move has been made, so the clock stands and only charges change the counter: this call
    // takes it from 12 to 14, and the bubble makes it 16 when it arrives.
    layer_->addTime();
    EXPECT_EQ(layer_->getSecondsLeft(), 14);
    layer_->addTimeAnim(centre(4, 4));
    frames(2);
    EXPECT_EQ(layer_->getSecondsLeft(), 14) << "the bubble is still on its way";
    seconds(0.85f);
    EXPECT_EQ(layer_->getSecondsLeft(), 16);
    EXPECT_TRUE(contains(effects(), "addTime"));
}

struct BusyCase {
    const char* what;  // "piece", "cell" or "overlay"
    int tag;
    bool busy;
};

class IdleTest : public LevelTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(IdleTest, WatchedActionTagsMakeTheBoardBusy) {
    const BusyCase& c = GetParam();
    play(801);
    ASSERT_TRUE(settle());
    ASSERT_FALSE(layer_->isMove());
    engine::Node* node = nullptr;
    // The node stays null for an unknown word in the table, and the assertion below then stops the
    // test.
    if (std::string(c.what) == "piece") node = map_->getObj(1, 1);
    if (std::string(c.what) == "cell") node = map_->getGrid(1, 1);
    if (std::string(c.what) == "overlay") node = map_->getAppend(0, 0);
    ASSERT_NE(node, nullptr);
    // Repeats without end, so the action is surely running when the board is asked, and only its
    // tag decides the answer.
    auto hold = engine::RepeatForever::create(engine::DelayTime::create(1).get());
    hold->setTag(c.tag);
    node->runAction(hold);
    EXPECT_EQ(layer_->isMove(), c.busy) << c.what << " " << c.tag;
    node->stopAllActions();
    EXPECT_FALSE(layer_->isMove());
}

// Tag 101 makes the board busy on a piece, a cell or an overlay. Tag 100, the tag of a fall,
// counts on pieces alone, and a tag that is not watched, such as 7, does not count.
INSTANTIATE_TEST_SUITE_P(Tags, IdleTest,
                         ::testing::Values(BusyCase{"piece", 100, true}, BusyCase{"piece", 101, true},
                                           BusyCase{"piece", 7, false}, BusyCase{"cell", 101, true},
                                           BusyCase{"cell", 100, false}, BusyCase{"overlay", 101, true},
                                           BusyCase{"overlay", 100, false}));

TEST_F(LevelTest, RemovingAndMovingFlagsMakeTheBoardBusy) {
    play(801);
    ASSERT_TRUE(settle());
    map_->getObj(3, 3)->setIsMoveing(true);
    EXPECT_TRUE(layer_->isMove());
    // Each flag is cleared before the next is set, so each busy answer has a single cause.
    map_->getObj(3, 3)->setIsMoveing(false);
    map_->getGrid(3, 3)->setIsRemoveing(true);
    EXPECT_TRUE(layer_->isMove());
    map_->getGrid(3, 3)->setIsRemoveing(false);
    map_->getAppend(0, 0)->setIsRemoveing(true);
    EXPECT_TRUE(layer_->isMove());
    map_->getAppend(0, 0)->setIsRemoveing(false);
    EXPECT_FALSE(layer_->isMove());
}

TEST_F(LevelTest, CascadeOfTheLastMoveMeetsTheScoreAndWins) {
    play(803);
    swap(2, 2, 2, 3);
    ASSERT_TRUE(settle());
    seconds(1);
    EXPECT_EQ(layer_->getMovesLeft(), 0);
    EXPECT_GE(layer_->getScore(), 60);
    // Both endings apply at this point, with no move left and the score reached, so the phase
    // shows which one is tested first.
    EXPECT_TRUE(layer_->isOutOfBudget());
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Completed) << "the objective wins over the budget";
    EXPECT_TRUE(UserData::sharedUserData()->getisGameCompleted());
    EXPECT_FALSE(game_->isTouchEnabled());
    // The state check must have stopped, or it could run again on the spent budget after the win.
    EXPECT_FALSE(layer_->isScheduled("CheckGameState"));
}

TEST_F(LevelTest, SpentBudgetLosesAfterHalfASecondAndCountsTheLoss) {
    play(806);
    swap(2, 2, 2, 3);
    // Steps one frame at a time to catch the phase in the frame in which it changes, before the
    // half second of waiting is over. The limit of 600 frames, 10 s, keeps a level that never ends
    // from hanging the test.
    int frame = 0;
    while (layer_->getPhase() == vimo_HappyLayer::Phase::Playing && frame++ < 600) frames(1);
    ASSERT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Losing);
    EXPECT_FALSE(UserData::sharedUserData()->getisGameFinished()) << "the first call only waits";
    seconds(0.6f);
    EXPECT_TRUE(UserData::sharedUserData()->getisGameFinished());
    EXPECT_EQ(UserData::sharedUserData()->getLevelLoseTimes(806), 1);
    // The score is stored for a lost level too.
    EXPECT_EQ(UserData::sharedUserData()->GetLevelScore(806), layer_->getScore());
    EXPECT_TRUE(layer_->isPaused());
    EXPECT_TRUE(game_->isPaused());
}

TEST_F(LevelTest, LoseCountStopsAtNine) {
    // Set before the level is played, so that this loss would be the tenth.
    UserData::sharedUserData()->setLevelLoseTimes(806, 9);
    play(806);
    swap(2, 2, 2, 3);
    // Long enough for the cascade, the state check and the half second of waiting together; the
    // moment of the loss does not matter here.
    seconds(6);
    EXPECT_TRUE(UserData::sharedUserData()->getisGameFinished());
    EXPECT_EQ(UserData::sharedUserData()->getLevelLoseTimes(806), 9);
}

TEST_F(LevelTest, BoardWithoutAnyPossibleMoveEndsAsLostUnlessTheObjectiveIsMet) {
    play(801);
    ASSERT_TRUE(settle());
    // Reports the dead end directly, so the test needs no board that really has no move left.
    game_->noMovePossible();
    seconds(0.6f);
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Losing);
    EXPECT_EQ(layer_->getMovesLeft(), 5) << "the moves are not spent, the board is";
    // A loss takes two steps: the first wait brings the phase to Losing, and only after this
    // second one is the game marked as finished.
    seconds(0.6f);
    EXPECT_TRUE(UserData::sharedUserData()->getisGameFinished());
}

TEST_F(LevelTest, BoardWithoutAnyPossibleMoveStillWinsAMetObjective) {
    play(805);
    ASSERT_TRUE(settle());
    // This piece never stands on the board. It is reported to the layer as removed twice, which is
    // enough to meet the objective of level 805.
    auto a = vimo_Object::create(2, 2, "A", false);
    layer_->RemoveObj(a);
    layer_->RemoveObj(a);
    // Must come after the removals: the objective has to be met already when the dead end is
    // reported, since the test is about which of the two wins.
    game_->noMovePossible();
    seconds(0.6f);
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Completed);
}

// The top panel shows the counter of the level's budget, and the counter's area goes to the tutorial as
// the moves area or the time area.
struct BudgetPanelCase {
    const char* name;
    int level;
    const char* shown;
    const char* hidden;
    bool moves;
};
class TopPanelShowsTheLevelsBudgetAndGivesTheTutorialItsArea
    : public LevelTest,
      public ::testing::WithParamInterface<BudgetPanelCase> {};

TEST_P(TopPanelShowsTheLevelsBudgetAndGivesTheTutorialItsArea, EachCase) {
    const auto& c = GetParam();
    open(c.level);
    engine::ui::Widget* panel = layer_->getTopPanel();
    ASSERT_NE(panel, nullptr) << "Game_UI.ExportJson did not load";
    EXPECT_TRUE(panel->seekByName(c.shown)->isVisible());
    EXPECT_FALSE(panel->seekByName(c.hidden)->isVisible());
    // The counter: the panel's offset plus "Image_21", widened to 150 x 120 around it.
    const engine::Vec2 counter = panel->getPosition() + panel->seekByName("Image_21")->getPosition();
    // The tutorial manager is reached through getInstance() and not through the level, so the area
    // is read only after open() has built this level's panel.
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    const engine::Rect area = c.moves ? tutorial->getMoveAreaRect() : tutorial->getTimeAreaRect();
    // The rectangle starts at its lower left corner, so half of 150 and half of 120 are taken off
    // the centre: a counter at (200, 300) gives (125, 240, 150, 120).
    EXPECT_EQ(area, engine::Rect(counter.x - 75, counter.y - 60, 150, 120));
    // The budget label's place in the level layer is where bonus stars and time bubbles go.
    const engine::Vec2 label = panel->getPosition() + panel->seekByName("AtlasLabel_move")->getPosition();
    // Positions inside the panel count from the panel, so its own offset is added to get a place
    // in the level layer.
    EXPECT_EQ(layer_->getBudgetLabelPosition(), label);
}

INSTANTIATE_TEST_SUITE_P(LevelTest, TopPanelShowsTheLevelsBudgetAndGivesTheTutorialItsArea,
                         ::testing::Values(BudgetPanelCase{"moves", 801, "game_move", "game_time", true},
                                           BudgetPanelCase{"seconds", 804, "game_time", "game_move", false}),
                         testsupport::NamedCase());

TEST_F(LevelTest, SingleTargetStandsOnTheTemplatePlace) {
    open(805);
    engine::ui::Widget* panel = layer_->getTopPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(layer_->getPieceTargetIcons().size(), 1u);
    // "muban" is the place in the panel's layout where a single target goes. Icon and template
    // must agree exactly, with no tolerance.
    const engine::Vec2 muban = panel->seekByName("muban")->getPosition() + panel->getPosition();
    EXPECT_EQ(layer_->getPieceTargetIcons()[0]->getPosition(), muban);
}

TEST_F(LevelTest, PauseButtonIsInertDuringTheObjectivePanelAndFreezesPlay) {
    open(801);
    engine::Vec2 button;
    // Looks the button up by name and fills in its centre; the assertion keeps the test from
    // touching an unset point.
    ASSERT_TRUE(vimo_ScriptGame::widgetCentre("btn_paused", button));
    engine::Director& d = engine::Director::instance();
    d.queueTouchBegan(button);
    d.queueTouchEnded(button);
    frames(2);
    EXPECT_FALSE(game_->isPausedByPlayer()) << "the objective panel still stands";
    // Counted from after the first touch, so the whole intro is surely over before the button is
    // tried again.
    seconds(kIntroSeconds);
    // The same point is pressed again, now with the press and the release in separate frames, as a
    // finger would do it.
    d.queueTouchBegan(button);
    frames(1);
    d.queueTouchEnded(button);
    frames(1);
    EXPECT_TRUE(game_->isPausedByPlayer());
}

}  // namespace
}  // namespace leveltest
