// Tutorials played through the real level: the shipped level 1 (a board step, then a tap page of two
// pages) and fixture levels given scripts of their own.
#include "TutorialFixture.h"

namespace tutorialtest {
namespace {

using vimo_TM = vimo_TutorialManager;

// Level 1: the board step teaches swapping (3,4) with (4,4); (3,2) and (3,3) are shown but frozen.
TEST_F(TutorialTest, LevelOnePlaysItsBoardStepThenItsTapPageThenPlaysFreely) {
    open(1);
    seconds(1);
    EXPECT_EQ(hand(), nullptr) << "nothing of the tutorial stands over the objective panel";
    EXPECT_TRUE(tutorial()->isTutorialEnd());
    for (int i = 0; i < 600 && !game_->isGameStarted(); ++i) frames(1);
    ASSERT_TRUE(game_->isGameStarted());

    // The first step is up at once.
    EXPECT_EQ(tutorial()->getStepIndex(), 1);
    EXPECT_FALSE(tutorial()->isTutorialEnd());
    EXPECT_FALSE(game_->canPause()) << "the pause is blocked while the tutorial runs";
    ASSERT_NE(tutorial()->getOverlayLayer(), nullptr);
    EXPECT_EQ(tutorial()->getOverlayLayer()->getParent(), game_);
    EXPECT_EQ(tutorial()->getOverlayLayer()->getZOrder(), vimo_TM::kOverlayZ);
    ASSERT_NE(hand(), nullptr);
    EXPECT_EQ(hand()->getZOrder(), vimo_TM::kHandZ);
    EXPECT_EQ(hand()->getPosition(), cellOnScreen(3, 4));
    ASSERT_NE(hintPanel(), nullptr);

    EXPECT_TRUE(enabled(3, 4));
    EXPECT_TRUE(enabled(4, 4));
    EXPECT_FALSE(enabled(3, 2)) << "a '0' cell is shown but frozen";
    EXPECT_FALSE(enabled(0, 0)) << "an 'x' cell is frozen";
    EXPECT_EQ(map_->getObj(3, 4)->getZOrder(), vimo_TM::kShownPieceZ);

    // The hand moves to the second cell and back.
    seconds(0.45f);
    EXPECT_EQ(hand()->getPosition(), cellOnScreen(4, 4));

    const int moves = layer_->getMovesLeft();
    swap(4, 4, 4, 5);  // from the pair onto a frozen piece
    swap(0, 0, 0, 1);  // two frozen pieces
    swap(3, 2, 3, 1);  // a shown but frozen piece
    EXPECT_FALSE(takesTouch(0, 0));
    EXPECT_TRUE(takesTouch(4, 4));
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer_->getMovesLeft(), moves) << "only the pair takes a swap";
    EXPECT_EQ(tutorial()->getStepIndex(), 1);

    swap(3, 4, 4, 4);
    EXPECT_EQ(layer_->getMovesLeft(), moves - 1);
    ASSERT_TRUE(settle());

    // The board step is cleared and the tap page is up.
    EXPECT_EQ(tutorial()->getStepIndex(), 2);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(overlayChildren(), 0u);
    for (int r = 0; r < map_->getRows(); ++r)
        for (int c = 0; c < map_->getCols(); ++c)
            if (map_->getObj(r, c)) {
                EXPECT_TRUE(enabled(r, c)) << r << "," << c;
            }
    // Two tap pages, each pointing at what it tells of: the goal, then the moves counter (one page
    // with both arrows pointed at both while it told of one).
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->getZOrder(), vimo_TM::kTapPageZ);
    EXPECT_FALSE(tutorial()->isTutorialEnd());
    ASSERT_EQ(page()->getPages().size(), 1u);
    EXPECT_EQ(page()->getLabel()->getString(), UINameUtil::sharedUINameUtil()->getUIName("tut_score_goal"));
    EXPECT_EQ(page()->getArrowCount(), 1);
    ASSERT_EQ(page()->getCutOuts().size(), 1u);
    EXPECT_EQ(page()->getCutOuts()[0], tutorial()->getTargetAreaRect());

    // A swap while the page is up turns the page instead of moving pieces.
    swap(2, 2, 2, 3);
    EXPECT_EQ(layer_->getMovesLeft(), moves - 1);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(tutorial()->getStepIndex(), 3);
    EXPECT_EQ(page()->getLabel()->getString(), UINameUtil::sharedUINameUtil()->getUIName("tut_moves"));
    EXPECT_EQ(page()->getArrowCount(), 1);
    ASSERT_EQ(page()->getCutOuts().size(), 1u);
    EXPECT_EQ(page()->getCutOuts()[0], tutorial()->getMoveAreaRect());
    EXPECT_TRUE(page()->isLastPage());

    tap({100, 100});
    EXPECT_EQ(page(), nullptr);
    EXPECT_TRUE(tutorial()->isTutorialEnd());
    EXPECT_TRUE(tutorial()->isPauseTrue());
    EXPECT_TRUE(game_->canPause());

    // Free play: a piece frozen before takes a touch again.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(takesTouch(0, 0));
}

// The skip button ends the tutorial at a board step; the steps after it are never shown.
TEST_F(TutorialTest, SkipEndsTheTutorialAndFreesEveryPiece) {
    play(1);
    ASSERT_NE(hand(), nullptr);
    effects();
    ASSERT_NE(skipButton(), nullptr);
    tap(skipButtonCentre());
    EXPECT_TRUE(tutorial()->isTutorialEnd());
    EXPECT_TRUE(game_->canPause());
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(overlayChildren(), 0u) << "darkness, skip button and hint panel are gone";
    for (int r = 0; r < map_->getRows(); ++r)
        for (int c = 0; c < map_->getCols(); ++c)
            if (map_->getObj(r, c)) {
                EXPECT_TRUE(enabled(r, c)) << r << "," << c;
            }
    const auto sounds = effects();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "btnClick"), sounds.end());

    const int moves = layer_->getMovesLeft();
    swap(3, 4, 4, 4);
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer_->getMovesLeft(), moves - 1);
    EXPECT_EQ(page(), nullptr) << "the tap page after the skipped step never opens";
}

// The props wait for the end of the tutorial: a touch on a prop button is declined while it runs.
TEST_F(TutorialTest, PropsAreBlockedUntilTheTutorialEnds) {
    play(1);
    vimo_CreateSkill* hammer = map_->getPropButton(static_cast<PropsSpriteType>(1));
    ASSERT_NE(hammer, nullptr);
    const engine::Rect r = map_->propButtonRect(hammer);
    engine::Touch t;
    t.location = t.startLocation = t.previousLocation = {r.midX(), r.midY()};
    EXPECT_FALSE(map_->TouchBegan(t));
    map_->TouchEnded(t);
    EXPECT_EQ(map_->getSelectedProp(), nullptr);

    tutorial()->skipTutorial(nullptr);
    map_->TouchBegan(t);
    map_->TouchEnded(t);
    EXPECT_EQ(map_->getSelectedProp(), hammer) << "after the tutorial the prop is chosen";
}

TEST_F(TutorialTest, ALevelWithoutATutorialIsUntouched) {
    play(801);
    EXPECT_FALSE(tutorial()->getIsTutorial());
    EXPECT_TRUE(tutorial()->isTutorialEnd());
    EXPECT_TRUE(game_->canPause());
    EXPECT_EQ(tutorial()->getOverlayLayer(), nullptr);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(page(), nullptr);
    const int moves = layer_->getMovesLeft();
    swap(4, 3, 4, 4);
    EXPECT_EQ(layer_->getMovesLeft(), moves - 1);
}

// Leaving a level in the middle of its tutorial: the next level neither reaches into the old scene
// nor counts the old tutorial as running while its objective panel stands.
TEST_F(TutorialTest, LeavingALevelDuringItsTutorialForgetsIt) {
    play(1);
    ASSERT_FALSE(tutorial()->isTutorialEnd());
    open(801);
    EXPECT_EQ(tutorial()->getgameScene(), nullptr) << "the scene of level 1 is gone";
    EXPECT_EQ(tutorial()->getOverlayLayer(), nullptr);
    EXPECT_TRUE(tutorial()->isTutorialEnd());
    seconds(leveltest::kIntroSeconds + 0.1f);
    ASSERT_TRUE(game_->isGameStarted());
    EXPECT_EQ(tutorial()->getgameScene(), game_);
    EXPECT_TRUE(tutorial()->isTutorialEnd());
    const int moves = layer_->getMovesLeft();
    swap(4, 3, 4, 4);
    EXPECT_EQ(layer_->getMovesLeft(), moves - 1);
}

// Broken scripts run no step and never crash; the pause stays blocked for that level.
TEST_F(TutorialTest, ABrokenScriptIsLoggedAndPlaysNoStep) {
    struct Case {
        const char* name;
        const char* text;
        bool logs;
        bool noStep;  // false: a step that shows nothing and waits for one move
    };
    const Case cases[] = {
        {"not JSON", "{ \"steps\": [", true, true},
        {"not an object", "[1, 2]", true, true},
        {"no steps", "{}", false, true},
        {"steps not a list", "{\"steps\": 3}", false, true},
        {"steps of the wrong type", "{\"steps\": [1, \"a\", null]}", false, false},
        {"rows not strings", "{\"steps\": [{\"disabledGemsArray\": [1, null, {}]}]}", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        engine::Log::resetOnce();
        giveScript(801, c.text);
        play(801);
        EXPECT_EQ(tutorial()->isTutorialEnd(), c.noStep);
        EXPECT_FALSE(tutorial()->isPauseTrue());
        EXPECT_FALSE(game_->canPause());
        EXPECT_EQ(hand(), nullptr);
        EXPECT_EQ(page(), nullptr);
        if (c.logs) {
            EXPECT_TRUE(logged("tutorial_0801.json")) << "the log names the script";
        }
        const int moves = layer_->getMovesLeft();
        swap(4, 3, 4, 4);
        EXPECT_EQ(layer_->getMovesLeft(), moves - 1) << "the level plays freely";
        ASSERT_TRUE(settle());
        EXPECT_EQ(tutorial()->getStepIndex(), c.noStep ? 1 : 2) << "a step that shows nothing ends on a move";
        fresh();
    }
}

// Which pieces a board step freezes, and where the hand goes.
TEST_F(TutorialTest, BoardStepFreezesByCharacterAndAimsTheHandAtTheFirstTwoOnes) {
    struct Case {
        const char* name;
        const char* rows;
        int handFrom[2];  // -1: no hand
        int handTo[2];
        bool dataError;
    };
    const Case cases[] = {
        {"pair in one column", "\"xx1x\", \"xx1x\"", {0, 2}, {1, 2}, false},
        {"one cell only", "\"xx1x\"", {-1, -1}, {-1, -1}, true},
        {"three cells", "\"x111\"", {0, 1}, {0, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        giveScript(801, script({boardStep(c.rows)}));
        startLevel(801);
        EXPECT_EQ(logged("tutorial data error"), c.dataError);
        if (c.handFrom[0] < 0) {
            EXPECT_EQ(hand(), nullptr);
        } else {
            ASSERT_NE(hand(), nullptr);
            EXPECT_EQ(hand()->getPosition(), cellOnScreen(c.handFrom[0], c.handFrom[1]));
            seconds(0.45f);
            EXPECT_EQ(hand()->getPosition(), cellOnScreen(c.handTo[0], c.handTo[1]));
        }
        EXPECT_FALSE(enabled(0, 0)) << "'x' freezes";
        EXPECT_TRUE(enabled(0, 2)) << "'1' stays touchable";
        EXPECT_TRUE(enabled(0, 4)) << "a character beyond the string leaves the piece alone";
        EXPECT_TRUE(enabled(3, 0)) << "rows the step does not name stay touchable";
        EXPECT_EQ(map_->getObj(0, 2)->getZOrder(), vimo_TM::kShownPieceZ);
        EXPECT_EQ(map_->getGrid(0, 2)->getZOrder(), vimo_TM::kShownCellZ);
        EXPECT_FALSE(tutorial()->isTutorialEnd());
        fresh();
    }
}

// Two board steps in a row: the second clears the first before it shows its own cells; after the
// last one the tutorial ends and the pause works.
TEST_F(TutorialTest, ConsecutiveBoardStepsClearTheFirstBeforeTheSecond) {
    giveScript(801, script({boardStep("\"xxxxx\", \"xxxxx\", \"xx11x\"", R"({"tutorialText": "tut_swap",
                                "panelPos": {"posX": 360, "posY": 300}})"),
                            boardStep("\"xxxxx\", \"xxxxx\", \"xxxxx\", \"xxxxx\", \"xxx11\"")}));
    play(801);
    ASSERT_NE(hintPanel(), nullptr);
    EXPECT_FALSE(enabled(2, 0));
    EXPECT_TRUE(enabled(4, 3)) << "a row the step does not name stays touchable";
    swap(2, 2, 2, 3);

    // The cascade: the first settle check with runs still falling takes the hand and the hint away,
    // the darkness stays until the board is at rest.
    bool sawCascadeWithoutHand = false;
    for (int i = 0; i < 600 && tutorial()->getStepIndex() == 1; ++i) {
        frames(1);
        if (tutorial()->getStepIndex() == 1 && !hand() && !hintPanel() && overlayChildren() > 0)
            sawCascadeWithoutHand = true;
    }
    EXPECT_TRUE(sawCascadeWithoutHand);
    ASSERT_EQ(tutorial()->getStepIndex(), 2);
    EXPECT_EQ(tutorial()->getOverlayLayer()->getParent(), game_);
    EXPECT_TRUE(enabled(4, 3));
    EXPECT_TRUE(enabled(4, 4));
    EXPECT_FALSE(enabled(2, 2)) << "the first step's pair is frozen by the second";
    EXPECT_EQ(map_->getObj(2, 0)->getZOrder(), vimo_TM::kRestingPieceZ);
    ASSERT_NE(hand(), nullptr);
    EXPECT_EQ(hand()->getPosition(), cellOnScreen(4, 3));
    EXPECT_EQ(hintPanel(), nullptr);

    ASSERT_TRUE(settle());
    swap(4, 3, 4, 4);
    ASSERT_TRUE(settle());
    for (int i = 0; i < 120 && !tutorial()->isTutorialEnd(); ++i) frames(1);
    EXPECT_TRUE(tutorial()->isTutorialEnd());
    EXPECT_TRUE(game_->canPause());
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(overlayChildren(), 0u);
    EXPECT_TRUE(enabled(0, 0));
}

// A tap page of three pages: the third tap closes it and the board step after it starts at once.
TEST_F(TutorialTest, ThirdTapClosesAThreePagePageAndTheNextStepStartsAtOnce) {
    giveScript(801,
               script({tapStep("\"tut_swap\", \"tut_moves\", \"no_such_key\""), boardStep("\"xx11x\"")}));
    play(801);
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(tutorial()->isTutorialEnd());
    EXPECT_FALSE(page()->isLastPage());
    const std::vector<std::string> pages = page()->getPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_FALSE(pages[0].empty());
    EXPECT_EQ(pages[2], "") << "a key the text table lacks shows an empty page";

    const int moves = layer_->getMovesLeft();
    tap({360, 640});
    EXPECT_EQ(page()->getLabel()->getString(), pages[1]);
    tap({10, 10});
    EXPECT_EQ(page()->getLabel()->getString(), pages[2]);
    EXPECT_TRUE(page()->isLastPage());
    EXPECT_EQ(hand(), nullptr);
    tap({10, 10});
    EXPECT_EQ(page(), nullptr);
    EXPECT_FALSE(tutorial()->isTapPageShown());
    EXPECT_NE(hand(), nullptr) << "the board step follows the last tap";
    EXPECT_FALSE(enabled(0, 0));
    EXPECT_EQ(layer_->getMovesLeft(), moves) << "taps on the page never reach the board";
}

}  // namespace
}  // namespace tutorialtest
