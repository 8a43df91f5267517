#include "WinFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "level/vimo_GameStop.h"
#include "tests/support/CaseName.h"

namespace wintest {
namespace {

using engine::Settings;

// A star turns the piece it lands on into a row or column special, unless the piece is already going.
struct LandingStarMakesASpecialOnlyOfAPieceNotYetRemovedCase {
    const char* name;
    bool removing;
    bool becomesSpecial;
};
const LandingStarMakesASpecialOnlyOfAPieceNotYetRemovedCase
    kLandingStarMakesASpecialOnlyOfAPieceNotYetRemoved[] = {{"still standing", false, true},
                                                            {"removal begun", true, false}};
class LandingStarMakesASpecialOnlyOfAPieceNotYetRemoved
    : public WinTest,
      public ::testing::WithParamInterface<LandingStarMakesASpecialOnlyOfAPieceNotYetRemovedCase> {};

TEST_P(LandingStarMakesASpecialOnlyOfAPieceNotYetRemoved, EachCase) {
    const auto& c = GetParam();
    WinLevel level;
    level.budget = 1;
    winBySwap(level);
    ASSERT_TRUE(settle());
    vimo_Object* piece = map_->getObj(0, 0);
    piece->setIsRemoveing(c.removing);
    auto star = engine::Sprite::create();
    layer_->addChild(star.get());
    const int before = layer_->getScore();
    layer_->GameOverAddSkillMoveEnd(star.get(), piece);
    const SkillType made = piece->getObjSkillType();
    EXPECT_EQ(made == SkillType::H || made == SkillType::V, c.becomesSpecial);
    EXPECT_EQ(made == SkillType::Normal, !c.becomesSpecial);
    EXPECT_EQ(layer_->getScore(), before + 300) << "the star scores either way";
    EXPECT_EQ(star->getParent(), nullptr);
    EXPECT_EQ(layer_->getPendingBonus(), 0) << "never counts below zero";
    piece->setIsRemoveing(false);
}

INSTANTIATE_TEST_SUITE_P(WinTest, LandingStarMakesASpecialOnlyOfAPieceNotYetRemoved,
                         ::testing::ValuesIn(kLandingStarMakesASpecialOnlyOfAPieceNotYetRemoved),
                         testsupport::NamedCase());

// A bomb charge would go off under the star, so its piece never receives one.
TEST_F(WinTest, BombChargedAndUnremovablePiecesReceiveNoStar) {
    WinLevel level;
    level.rows = {"AACAB"};
    level.budget = 9;
    write(level);
    play(level.number);
    // Made before the swap: the charge and an unmovable special are no candidates.
    map_->getObj(0, 4)->setObjActionType(ActionType::Zhadan);
    swap(0, 2, 0, 3);
    ASSERT_TRUE(runUntil([&] { return layer_->getPhase() == vimo_HappyLayer::Phase::Completed; }, 5));
    ASSERT_TRUE(settle());
    vimo_Object* charged = map_->getObj(0, 4);
    ASSERT_EQ(charged->getObjActionType(), ActionType::Zhadan) << "the charged piece stayed in place";
    ASSERT_TRUE(runUntil([&] { return !layer_->getBonusSprites().empty(); }, 4.0f));
    EXPECT_EQ(layer_->getBonusSprites().size(), 4u) << "eight moves, four pieces without a bomb charge";
    seconds(1.2f);
    EXPECT_EQ(charged->getObjSkillType(), SkillType::Normal);
}

// A star on a time-charged piece sets the charge off, and the seconds it brings are looked at again.
TEST_F(WinTest, StarOnATimeChargedPieceBringsSecondsBackForAnotherLook) {
    WinLevel level;
    level.rows = {"AACAB"};
    level.timeCharged = {{0, 4}};
    level.budgetKind = vimo_HappyLayer::kSeconds;
    level.budget = 40;
    write(level);
    play(level.number);
    swap(0, 2, 0, 3);
    ASSERT_TRUE(runUntil([&] { return layer_->getPhase() == vimo_HappyLayer::Phase::Completed; }, 5));
    ASSERT_GE(layer_->getSecondsLeft(), 15) << "enough seconds for a star on each of the five pieces";
    ASSERT_EQ(map_->getObj(0, 4)->getObjActionType(), ActionType::Jiashi);
    ASSERT_TRUE(runUntil([&] { return !layer_->getBonusSprites().empty(); }, 4.0f));
    EXPECT_EQ(layer_->getSecondsLeft(), 0);
    ASSERT_EQ(layer_->getBonusSprites().size(), 5u);
    ASSERT_TRUE(runUntil([&] { return layer_->getSecondsLeft() > 0; }, 3.0f)) << "the charge brought no time";
    // Two seconds at once and two more when the charge's bubble reaches the counter.
    seconds(1.0f);
    EXPECT_EQ(layer_->getSecondsLeft(), 4);
    ASSERT_TRUE(runUntil([&] { return won(); }, 30.0f));
    EXPECT_EQ(layer_->getSecondsLeft(), 0);
    EXPECT_EQ(layer_->getBudgetLabel()->getString(), "0");
    // The charged piece's own removal in the clean-up may bring its seconds again: at least one more star.
    EXPECT_GT(layer_->getBonusSprites().size(), 5u) << "a further wave for the four seconds";
}

// The pause button does nothing once the level is won, but the back key still opens the pause screen; the
// bonus goes on after resuming.
TEST_F(WinTest, PauseDuringTheEndPhaseHoldsItUntilPlayResumes) {
    WinLevel level;
    level.budget = 4;
    winBySwap(level);
    seconds(1.0f);
    layer_->menuCallback(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended));
    frames(2);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kGameStopTag), nullptr) << "the pause button is inert";
    game_->onKeyBack();
    frames(2);
    auto* pause = dynamic_cast<vimo_GameStop*>(game_->getChildByTag(vimo_StarScene::kGameStopTag));
    ASSERT_NE(pause, nullptr) << "the pause screen opens over the announcement";
    seconds(10.0f);
    EXPECT_TRUE(layer_->getBonusSprites().empty()) << "no star leaves while the level is paused";
    EXPECT_FALSE(won());
    pause->onResume(nullptr);
    ASSERT_TRUE(runUntil([&] { return won(); }, 30.0f));
    EXPECT_EQ(layer_->getBonusSprites().size(), 3u);
    EXPECT_NE(winScreen(), nullptr);
}

// Leaving a level from the pause screen after its objective is met keeps the win: the next level opens,
// and the score and stars are those the top panel shows when the player leaves. A level played again
// keeps the stars it had until a win runs to its end and replaces them.
struct LeavingAWonLevelKeepsTheWinCase {
    const char* name;
    float secondsAfterObjective;  // 1.0: the announcement; 3.5: stars have landed
    bool retry;                   // the pause screen's restart, else its menu button
    int storedStarsBefore;
    bool starsOutOfReach;  // the level's star scores lie far above what this attempt makes
    int expectedStars;     // -1: the attempt's own stars
};
const LeavingAWonLevelKeepsTheWinCase kLeavingAWonLevelKeepsTheWin[] = {
    {"menu during the announcement", 1.0f, false, 0, false, -1},
    {"retry during the bonus", 3.5f, true, 0, false, -1},
    {"menu during the bonus of a level won before with three stars", 3.5f, false, 3, true, 3},
    {"retry during the bonus of a level won before with one star", 3.5f, true, 1, false, -1},
};
class LeavingAWonLevelKeepsTheWin : public WinTest,
                                    public ::testing::WithParamInterface<LeavingAWonLevelKeepsTheWinCase> {};

TEST_P(LeavingAWonLevelKeepsTheWin, EachCase) {
    const auto& c = GetParam();
    UserData* user = UserData::sharedUserData();
    if (c.storedStarsBefore > 0) {
        user->SetLevelStarNum(851, c.storedStarsBefore);
        user->SetLevelScore(851, 50);
        user->SetUnlockLevel(851);
    }
    WinLevel level;
    level.budget = 5;
    if (c.starsOutOfReach) {
        level.mastery[0] = 100000;
        level.mastery[1] = 200000;
        level.mastery[2] = 300000;
    }
    winBySwap(level);
    const int scoreAtObjective = layer_->getScore();
    seconds(c.secondsAfterObjective);
    game_->onKeyBack();
    frames(2);
    auto* pause = dynamic_cast<vimo_GameStop*>(game_->getChildByTag(vimo_StarScene::kGameStopTag));
    ASSERT_NE(pause, nullptr) << "the back key opens the pause screen after the objective is met";
    ASSERT_FALSE(won());
    const int score = layer_->getScore();
    const int stars = layer_->getStars();
    if (c.secondsAfterObjective > 3) {
        ASSERT_GT(score, scoreAtObjective) << "stars of the bonus had landed";
    }
    if (c.expectedStars < 0) {
        ASSERT_GE(stars, c.storedStarsBefore) << "this attempt earns at least as many";
    }
    if (c.retry)
        pause->onRetry(nullptr);
    else
        pause->onMenu(nullptr);
    EXPECT_EQ(user->GetUnlockLevel(), 851) << "the next level opens";
    EXPECT_EQ(user->GetLevelScore(851), score);
    EXPECT_EQ(user->GetLevelHighScore(851), score);
    EXPECT_EQ(user->GetLevelStarNum(851), c.expectedStars < 0 ? stars : c.expectedStars);
    EXPECT_EQ(user->getLevelLoseTimes(851), 0);
}

INSTANTIATE_TEST_SUITE_P(WinTest, LeavingAWonLevelKeepsTheWin,
                         ::testing::ValuesIn(kLeavingAWonLevelKeepsTheWin), testsupport::NamedCase());

// After a loss the same prompt offers a revive for rating the game.
class ReviveMode : public WinTest {
protected:
    // Spends the only move on a run without any "A": the level is lost and, for a player who has not
    // rated the game and has no video, the prompt opens in its revive mode.
    void loseToThePrompt() {
        DesktopHost::instance().setAnswer("callIsVideoReady", false);
        WinLevel level;
        level.budget = 1;
        write(level);
        play(level.number);
        swap(4, 3, 4, 4);
        ASSERT_TRUE(runUntil([&] { return ratePrompt() != nullptr; }, 10.0f))
            << "no rate prompt after the loss";
        ASSERT_TRUE(vimo_ReviveLayer::isReviveMode());
    }
};

TEST_F(ReviveMode, PromptShowsTheReviveImage) {
    loseToThePrompt();
    engine::ui::TouchGroup* ui = ratePrompt()->getUiLayer();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->getWidgetByName("Image_fuhuo")->isVisible());
    EXPECT_FALSE(ui->getWidgetByName("Image_rate")->isVisible());
}

TEST_F(ReviveMode, RatingRevivesTheLevelOneSecondLater) {
    loseToThePrompt();
    tapWidget(ratePrompt()->getUiLayer()->getWidgetByName("btn_rate"));
    seconds(0.8f);
    EXPECT_NE(ratePrompt(), nullptr);
    seconds(0.4f);
    EXPECT_EQ(ratePrompt(), nullptr);
    EXPECT_EQ(Settings::instance().getInt("GAME_RESURRECTION", 0), 1);
    EXPECT_TRUE(Settings::instance().getBool("HAVE_RATE", false));
    EXPECT_EQ(Settings::instance().getInt("HAVE_RATE_LEVEL", 0), 2000);
    EXPECT_GT(layer_->getMovesLeft(), 0) << "the revive gives moves back";
    EXPECT_FALSE(dialogOpen(vimo_StarScene::kDefeateTag));
}

TEST_F(ReviveMode, ClosingOpensTheLoseScreen) {
    loseToThePrompt();
    tapWidget(ratePrompt()->getUiLayer()->getWidgetByName("btn_close"));
    seconds(0.2f);
    EXPECT_EQ(ratePrompt(), nullptr);
    EXPECT_TRUE(dialogOpen(vimo_StarScene::kDefeateTag));
    EXPECT_EQ(Settings::instance().getInt("GAME_RESURRECTION", 0), 0);
    EXPECT_FALSE(Settings::instance().getBool("HAVE_RATE", false));
    EXPECT_EQ(Settings::instance().getInt("HAVE_RATE_LEVEL", 0), 2000);
}

}  // namespace
}  // namespace wintest
