/*
 * Wins levels by one swap and checks what lies between meeting the objective and the result:
 * unspent moves or seconds become stars, stars turn pieces into specials, and the specials are set
 * off before the win. Waiting times count from the return of winBySwap, when the objective is
 * found met; after that the tests run frames and read the layer's phase, counters and score. The
 * last two tests check what a win stores in the shared UserData.
 */
#include <set>

#include "WinFixture.h"
#include "engine/ui/TextAtlas.h"
#include "tests/support/CaseName.h"

namespace wintest {
namespace {

using engine::Settings;
using Phase = vimo_HappyLayer::Phase;

TEST_F(WinTest, NoBudgetLeftOpensTheWinScreenOnceTheAnnouncementIsOver) {
    WinLevel level;
    level.budget = 1;
    winBySwap(level);
    ASSERT_EQ(layer_->getMovesLeft(), 0);
    // This stays just short of the 2.5 s announcement; the wait below then allows up to one second
    // more for the win.
    seconds(2.4f);
    EXPECT_FALSE(won()) << "the announcement stands for 2.5 s";
    EXPECT_FALSE(dialogOpen(vimo_StarScene::kVictoryTag));
    ASSERT_TRUE(runUntil([&] { return won(); }, 1.0f));
    EXPECT_TRUE(layer_->getBonusSprites().empty()) << "no budget, no star";
    EXPECT_TRUE(dialogOpen(vimo_StarScene::kVictoryTag));
    EXPECT_EQ(specialsOnBoard(), 0);
    EXPECT_TRUE(UserData::sharedUserData()->getisGameFinished());
    EXPECT_TRUE(layer_->isPaused()) << "the level stays frozen under the win screen";
}

// One star per move left, as long as there are pieces to take them; the rest is dropped.
struct MovesLeftCase {
    const char* name;
    std::vector<std::string> rows;
    int r1, c1, r2, c2;
    int budget;
    // The smaller of moves left and pieces on the board: a budget of 4 leaves 3 moves for 25
    // pieces, so 3 stars; a budget of 9 leaves 8 moves for 5 pieces, so 5.
    int expectedStars;
};
class EachMoveLeft : public WinTest, public ::testing::WithParamInterface<MovesLeftCase> {};

TEST_P(EachMoveLeft, SendsOneStarToAnOrdinaryPiece) {
    const MovesLeftCase& c = GetParam();
    WinLevel level;
    level.rows = c.rows;
    level.budget = c.budget;
    winBySwap(level, c.r1, c.c1, c.r2, c.c2);
    seconds(2.5f);
    // runUntil tests its condition before each frame, so it stops as soon as the wave exists and
    // the score read below holds no star points yet.
    ASSERT_TRUE(runUntil([&] { return !layer_->getBonusSprites().empty(); }, 3.0f));
    EXPECT_EQ(layer_->getMovesLeft(), 0) << "the counter is spent at once";
    EXPECT_EQ(static_cast<int>(layer_->getBonusSprites().size()), c.expectedStars);
    EXPECT_EQ(layer_->getPendingBonus(), c.expectedStars);
    const int before = layer_->getScore();
    // The last star lands (n - 1) x 0.2 + 0.4 s after the wave, the clean-up fires from n x 0.2 + 1.6 s.
    seconds(c.expectedStars * 0.2f + 0.3f);
    // With three stars the wait is 0.9 s: the last one lands at 0.8 s and the clean-up starts at
    // 2.2 s. With five it is 1.3 s, between 1.2 s and 2.6 s. Outside that gap the counts below
    // would not hold.
    EXPECT_EQ(layer_->getPendingBonus(), 0);
    EXPECT_EQ(layer_->getScore(), before + 300 * c.expectedStars);
    EXPECT_EQ(specialsOnBoard(), c.expectedStars) << "every star made a row or column special";
    for (const auto& star : layer_->getBonusSprites())
        EXPECT_EQ(star->getParent(), nullptr) << "a landed star leaves the stage";
    ASSERT_TRUE(runUntil([&] { return won(); }, 30.0f)) << "the clean-up never ended";
    EXPECT_EQ(specialsOnBoard(), 0);
    EXPECT_TRUE(dialogOpen(vimo_StarScene::kVictoryTag));
}

INSTANTIATE_TEST_SUITE_P(
    WinTest, EachMoveLeft,
    ::testing::Values(MovesLeftCase{"three moves, a full board", WinLevel{}.rows, 2, 2, 2, 3, 4, 3},
                      MovesLeftCase{"eight moves, five pieces", {"AACAB"}, 0, 2, 0, 3, 9, 5}),
    testsupport::NamedCase());

// Three seconds make a star; the counter drops by five per star; up to two seconds are dropped.
struct SecondsLeftCase {
    // Seconds on the counter when the objective is found met, not the level's budget.
    int secondsLeft;
    int expectedStars;
};
class SecondsLeft : public WinTest, public ::testing::WithParamInterface<SecondsLeftCase> {};

TEST_P(SecondsLeft, BecomeOneStarPerThreeSeconds) {
    const SecondsLeftCase& c = GetParam();
    // The clock runs from the first move until the objective is found met: measure how long that is
    // on a first play, then play again with that many seconds more than the case leaves.
    WinLevel probe;
    probe.budgetKind = vimo_HappyLayer::kSeconds;
    probe.budget = 40;
    winBySwap(probe);
    // Were 2 seconds spent on the probe, the 30 second case would be played with a budget of 32.
    const int spent = 40 - layer_->getSecondsLeft();
    ASSERT_GE(spent, 0);
    // The fixture is renewed by hand so that the second play starts afresh; SetUp must follow,
    // because the framework tears down once more after the test.
    TearDown();
    SetUp();
    WinLevel level;
    level.budgetKind = vimo_HappyLayer::kSeconds;
    level.budget = c.secondsLeft + spent;
    winBySwap(level);
    ASSERT_EQ(layer_->getSecondsLeft(), c.secondsLeft);
    std::vector<std::string> shown;
    auto* label = layer_->getBudgetLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(runUntil(
        [&] {
            // Only changes are recorded, and the label is read before the phase is tested, so the
            // text of the winning frame is included.
            if (shown.empty() || shown.back() != label->getString()) shown.push_back(label->getString());
            return won();
        },
        40.0f));
    EXPECT_EQ(static_cast<int>(layer_->getBonusSprites().size()), c.expectedStars);
    EXPECT_EQ(layer_->getSecondsLeft(), 0);
    EXPECT_EQ(shown.back(), "0");
    // Ten stars at five each make the display count as if from 50, although 30 seconds were left:
    // 45 for the first star, 0 for the tenth. Only the last ten texts are compared.
    if (c.expectedStars == 10) {
        const std::vector<std::string> countdown = {"45", "40", "35", "30", "25", "20", "15", "10", "5", "0"};
        std::vector<std::string> tail(shown.end() - static_cast<long>(countdown.size()), shown.end());
        EXPECT_EQ(tail, countdown);
    }
}

INSTANTIATE_TEST_SUITE_P(WinTest, SecondsLeft,
                         ::testing::Values(SecondsLeftCase{2, 0}, SecondsLeftCase{5, 1},
                                           SecondsLeftCase{30, 10}),
                         [](const auto& info) { return std::to_string(info.param.secondsLeft) + "Seconds"; });

// Specials standing on the board when the budget is spent are set off one after the other.
struct StandingSpecialCase {
    const char* name;
    SkillType special;
    const char* sound;
};
class StandingSpecial : public WinTest, public ::testing::WithParamInterface<StandingSpecialCase> {};

TEST_P(StandingSpecial, IsSetOffBeforeTheResult) {
    const StandingSpecialCase& c = GetParam();
    WinLevel level;
    level.budget = 1;
    winBySwap(level);
    // The specials are planted by hand, so the board has to be at rest first; with no moves left,
    // no star adds further ones.
    ASSERT_TRUE(settle());
    map_->getObj(0, 0)->ChangeObjSkillType(c.special);
    // Out of reach of the first one's explosion, unless a colour ball picks its colour.
    map_->getObj(4, 2)->ChangeObjSkillType(SkillType::H);
    // Reading the sounds here discards the earlier ones, so the later count covers the firing
    // only.
    effects();
    // The special counts as gone when its cell is empty, its removal has begun, or an ordinary
    // piece stands there. The cell is looked up anew on each call, since its piece can change.
    auto firstGone = [&] {
        vimo_Object* p = map_->getObj(0, 0);
        return !p || p->getIsRemoveing() || p->getObjSkillType() == SkillType::Normal;
    };
    ASSERT_TRUE(runUntil(firstGone, 5.0f)) << "the first special in board order was never set off";
    if (c.special != SkillType::Caiqiu) {
        EXPECT_EQ(map_->getObj(4, 2)->getObjSkillType(), SkillType::H) << "one special per firing";
    }
    EXPECT_FALSE(won()) << "the result waits for the specials";
    ASSERT_TRUE(runUntil([&] { return won(); }, 30.0f));
    if (c.sound) {
        // In the H case the second special is an H too and may make the same sound, so more than
        // one is accepted.
        EXPECT_GE(count(effects(), c.sound), 1);
    }
    EXPECT_EQ(specialsOnBoard(), 0);
}

INSTANTIATE_TEST_SUITE_P(WinTest, StandingSpecial,
                         ::testing::Values(StandingSpecialCase{"H", SkillType::H, "skillH"},
                                           StandingSpecialCase{"V", SkillType::V, "skillV"},
                                           StandingSpecialCase{"X", SkillType::X, "skillX"},
                                           StandingSpecialCase{"HV", SkillType::HV, "skillHV"},
                                           StandingSpecialCase{"Bomb", SkillType::Bomb, nullptr},
                                           StandingSpecialCase{"ColourBall", SkillType::Caiqiu, "caiqiu"}),
                         testsupport::NamedCase());

// The stored 99999 also stands as the high score, and the star scores begin at 100000, out of this
// attempt's reach, so it ends with zero stars.
TEST_F(WinTest, ResultIsStoredEvenWhenThisAttemptEarnedFewerStars) {
    UserData::sharedUserData()->SetLevelStarNum(851, 3);
    UserData::sharedUserData()->SetLevelScore(851, 99999);
    UserData::sharedUserData()->SetUnlockLevel(860);
    WinLevel level;
    level.budget = 1;
    level.mastery[0] = 100000;
    level.mastery[1] = 200000;
    level.mastery[2] = 300000;
    winBySwap(level);
    ASSERT_TRUE(runUntil([&] { return won(); }, 10.0f));
    UserData* user = UserData::sharedUserData();
    EXPECT_EQ(layer_->getStars(), 0);
    EXPECT_EQ(user->GetLevelStarNum(851), 0) << "this attempt's stars replace the stored three";
    EXPECT_EQ(user->GetLevelScore(851), layer_->getScore());
    EXPECT_EQ(user->GetLevelHighScore(851), 99999) << "the high score stays";
    EXPECT_EQ(user->GetUnlockLevel(), 860) << "the unlock level is never lowered";
}

TEST_F(WinTest, WinUnlocksTheLevelAndStoresTheScore) {
    WinLevel level;
    // Two moves remain after the swap, so the stored score has to include the bonus.
    level.budget = 3;
    winBySwap(level);
    ASSERT_TRUE(runUntil([&] { return won(); }, 30.0f));
    UserData* user = UserData::sharedUserData();
    EXPECT_EQ(user->GetLevelScore(851), layer_->getScore());
    EXPECT_EQ(user->GetLevelHighScore(851), layer_->getScore());
    EXPECT_EQ(user->GetLevelStarNum(851), layer_->getStars());
    EXPECT_EQ(user->GetUnlockLevel(), 851);
    const HostCall winEvent{"onEvent", {std::string("win_level"), std::string("level_id"), 851}};
    const auto host = OpJni::drainHostCalls();
    EXPECT_EQ(std::count(host.begin(), host.end(), winEvent), 1);
}

}  // namespace
}  // namespace wintest
