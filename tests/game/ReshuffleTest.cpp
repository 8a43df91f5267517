// Stalemate test, hints and the reshuffle, through the real board and swap mode.

#include <algorithm>

#include "match/vimo_MoveSearch.h"
#include "tests/game/MatchFixture.h"

namespace {

// A board without any move: column c holds two kinds alternating, and neighbouring columns never share
// a kind in a way a single swap could line up.
std::vector<std::string> calm(int rows, int cols) {
    // A is left out on purpose: the cases plant A pieces on this board, and those can then only
    // line up with one another.
    const std::string kinds = "BCDE";
    std::vector<std::string> b(rows, std::string(cols, '.'));
    // The row shifts the cycle by two: row 0 reads BCDEB, row 1 DEBCD, row 2 BCDEB again. Equal
    // kinds therefore sit two rows apart in a column, or one row and two columns apart, and one
    // swap cannot bring three together.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) b[r][c] = kinds[(c + 2 * r) % 4];
    return b;
}

// Takes the board by value, so the caller's copy stays as it was. Cells are written in list order,
// a later entry for the same cell wins, and the positions must lie inside the board because
// nothing checks them.
std::vector<std::string> with(std::vector<std::string> b,
                              std::initializer_list<std::tuple<int, int, char>> cells) {
    for (auto [r, c, k] : cells) b[r][c] = k;
    return b;
}

// One board with the two answers expected for it. They are kept apart because the stalemate test
// and the hint do not agree on all boards.
struct SearchCase {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> overlays;
    // Applied to the finished board by row and column, so these cells must hold a piece.
    std::vector<std::tuple<int, int, SkillType>> specials;
    int stalemateAnswer;                      // 1: a move exists
    std::vector<std::pair<int, int>> hinted;  // the pieces the hint pulses, in order; empty for none
};

// In the first case the A of (2, 2) swaps with (2, 3) and completes column 3 in rows 0 to 2; the
// expected list names the two resting pieces first and the moving one last. The last two cases pin
// the differences between the searches: three L pieces give a hint but count as a stalemate, while
// an L between two A pieces is a move for the stalemate test and gives no hint.
const std::vector<SearchCase> kSearchCases = {
    {"OnlyMoveVerticalAtTheRightEdge",
     with(calm(5, 4), {{0, 3, 'A'}, {1, 3, 'A'}, {2, 2, 'A'}}),
     {},
     {},
     1,
     {{1, 3}, {0, 3}, {2, 2}}},
    {"OnlyMoveVerticalAtTheRightEdgeTallBoard",
     with(calm(7, 3), {{4, 2, 'A'}, {6, 2, 'A'}, {5, 1, 'A'}}),
     {},
     {},
     1,
     {{4, 2}, {6, 2}, {5, 1}}},
    {"OnlyMoveVerticalAtTheRightEdgeWideBoard",
     with(calm(3, 7), {{1, 6, 'A'}, {2, 6, 'A'}, {0, 5, 'A'}}),
     {},
     {},
     1,
     {{1, 6}, {2, 6}, {0, 5}}},
    {"NoMoveAtAll", calm(5, 5), {}, {}, 0, {}},
    {"ColourBallAmongPartnersThatCannotBecomeSpecial",
     with(calm(5, 5), {{1, 1, 'N'}, {0, 1, 'W'}, {2, 1, 'W'}, {1, 0, 'W'}, {1, 2, 'W'}}),
     {},
     {},
     0,
     {}},
    {"ColourBallWhoseOnlyMovablePartnerIsACake",
     with(calm(5, 5), {{0, 0, 'N'}, {0, 1, 'L'}, {1, 0, 'S'}}),
     {},
     {},
     0,
     {}},
    {"TwoColourBallsSideBySide", with(calm(5, 5), {{2, 2, 'N'}, {2, 3, 'N'}}), {}, {}, 1, {{2, 2}, {2, 3}}},
    {"TwoBombsSideBySide", calm(5, 5), {}, {{2, 2, SkillType::Bomb}, {2, 3, SkillType::Bomb}}, 0, {}},
    {"BombBesideDiagonal", calm(5, 5), {}, {{2, 2, SkillType::Bomb}, {3, 2, SkillType::X}}, 0, {}},
    {"RowBesideBomb", calm(5, 5), {}, {{2, 2, SkillType::H}, {2, 3, SkillType::Bomb}}, 0, {}},
    {"RowBesideColumn", calm(5, 5), {}, {{2, 2, SkillType::H}, {3, 2, SkillType::V}}, 1, {{2, 2}, {3, 2}}},
    {"SpecialPairComesBeforeALineAtTheSameAnchor",
     with(calm(5, 5), {{2, 2, 'A'}, {2, 3, 'A'}, {1, 1, 'A'}}),
     {},
     {{2, 2, SkillType::H}, {3, 2, SkillType::V}},
     1,
     {{2, 2}, {3, 2}}},
    {"FirstAnchorInReadingOrderWins",
     with(calm(5, 5), {{3, 0, 'A'}, {3, 1, 'A'}, {4, 2, 'A'}, {0, 3, 'A'}, {0, 4, 'A'}, {1, 2, 'A'}}),
     {},
     {},
     1,
     {{0, 3}, {0, 4}, {1, 2}}},
    {"CandidateHeldByACageIsNoMove",
     with(calm(5, 5), {{2, 1, 'A'}, {2, 2, 'A'}, {3, 3, 'A'}}),
     {".....", ".....", ".....", "...C.", "....."},
     {},
     0,
     {}},
    {"AnchorHeldByACageStillAnchorsAPair",
     with(calm(5, 5), {{2, 1, 'A'}, {2, 2, 'A'}, {3, 3, 'A'}}),
     {".....", ".....", "..C..", ".....", "....."},
     {},
     1,
     {{2, 2}, {2, 1}, {3, 3}}},
    {"OuterPairOfUnremovablePiecesIsOnlyAHint",
     with(calm(5, 5), {{2, 1, 'L'}, {2, 3, 'L'}, {1, 2, 'L'}}),
     {},
     {},
     0,
     {{2, 1}, {2, 3}, {1, 2}}},
    {"UnremovableAnchorBetweenAPairIsOnlyAStalemateMove",
     with(calm(5, 5), {{2, 1, 'A'}, {2, 3, 'A'}, {1, 2, 'A'}, {2, 2, 'L'}}),
     {},
     {},
     1,
     {}},
};

}  // namespace

class ReshuffleSearchTest : public MatchFixture, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ReshuffleSearchTest, StalemateTestAndHintFindTheRightMove) {
    const SearchCase& c = GetParam();
    Level level;
    level.pieces = c.pieces;
    level.overlays = c.overlays;
    build(level);
    // The body runs no frame of its own after this, so both searches below read the same board.
    for (auto [r, col, s] : c.specials) at(r, col)->ChangeObjSkillType(s);
    EXPECT_EQ(mode()->CheckGameStalemate(), c.stalemateAnswer);
    // For a case without a hint, find must return false and also leave the count at 0, or the
    // comparison at the end fails.
    vimo_MoveSearch::Move move;
    const bool found = vimo_MoveSearch(*mode(), *map_).find(vimo_MoveSearch::Variant::Hint, &move);
    // Stops the test on a wrong answer, before the pieces of the move are read.
    ASSERT_EQ(found, !c.hinted.empty());
    std::vector<std::pair<int, int>> hinted;
    for (int i = 0; i < move.count; ++i)
        hinted.push_back({move.pieces[i]->getRow(), move.pieces[i]->getCol()});
    EXPECT_EQ(hinted, c.hinted);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Search, ReshuffleSearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ReshuffleTest : public MatchFixture {
protected:
    // Two views of the same board: the multiset notices a piece that changed its kind or went
    // missing among equals, the pointer set notices one replaced by a new piece of the same kind.
    // The pointers are only compared and own nothing.
    struct Census {
        std::multiset<std::string> kinds;
        std::set<vimo_Object*> pieces;
    };
    Census census() const {
        Census out;
        for (int r = 0; r < map_->getRows(); ++r)
            for (int c = 0; c < map_->getCols(); ++c)
                if (vimo_Object* p = at(r, c)) {
                    out.kinds.insert(p->getKindKey());
                    out.pieces.insert(p);
                }
        return out;
    }
    // Compares with the piece's own scale factor, since full size need not be 1. Pieces larger
    // than that, as during a hint's pulse, do not count.
    bool anyPieceShrunk() const {
        for (int r = 0; r < map_->getRows(); ++r)
            for (int c = 0; c < map_->getCols(); ++c)
                if (vimo_Object* p = at(r, c); p && p->getScale() < p->getScaleFactor() - 1e-4f) return true;
        return false;
    }
};

TEST_F(ReshuffleTest, HintPulsesTheFirstMoveFiveSecondsAfterTheLastSwapAttempt) {
    Level level;
    level.pieces = with(calm(5, 5), {{2, 1, 'A'}, {2, 2, 'A'}, {3, 3, 'A'}});
    build(level);
    // Draining empties the record, so the counts below cover only the sounds requested since the
    // previous drain.
    drainSounds();
    seconds(3.0f);
    swap(0, 0, 0, 1);  // a swap without a run restarts the hint period
    EXPECT_EQ(count(drainSounds(), "tips"), 0);
    // Had the swap not restarted the period, the hint would fall 5 s after the start, inside this
    // stretch, which runs from 3 s to 7.9 s.
    seconds(4.9f);
    EXPECT_EQ(count(drainSounds(), "tips"), 0);
    seconds(0.2f);
    EXPECT_EQ(count(drainSounds(), "tips"), 1);
    // The three pieces of the move grow by 0.3 and come back; the piece to be exchanged does not.
    frames(6);
    // The A of (3, 3) moves up into (2, 3) and completes row 2, so (2, 3) holds the piece that
    // gives way.
    for (auto [r, c] : std::vector<std::pair<int, int>>{{2, 2}, {2, 1}, {3, 3}})
        EXPECT_GT(at(r, c)->getScale(), at(r, c)->getScaleFactor() + 0.05f) << r << "," << c;
    EXPECT_NEAR(at(2, 3)->getScale(), at(2, 3)->getScaleFactor(), 1e-4f);
    seconds(0.5f);
    EXPECT_NEAR(at(2, 2)->getScale(), at(2, 2)->getScaleFactor(), 1e-3f);
    seconds(5.0f);
    EXPECT_EQ(count(drainSounds(), "tips"), 1) << "and again every 5 s";
}

TEST_F(ReshuffleTest, ReshuffleKeepsEveryPieceAndLeavesHeldAndFixedPiecesInPlace) {
    Level level;
    level.pieces = with(calm(6, 6), {{0, 0, 'S'}, {5, 5, 'L'}});
    level.overlays = {"......", "..C...", "......", "......", "......", "......"};
    build(level);
    const Census before = census();
    // The references keep these three alive, so their addresses cannot be reused and an equal
    // pointer later means the very same piece.
    engine::RefPtr<vimo_Object> stone = at(0, 0), cake = at(5, 5), caged = at(1, 2);
    ASSERT_EQ(mode()->CheckGameStalemate(), 0);
    seconds(0.45f);
    EXPECT_FALSE(anyPieceShrunk()) << "the reshuffle waits 0.5 s";
    EXPECT_TRUE(mode()->getIsShuffling());
    seconds(0.3f);
    EXPECT_TRUE(anyPieceShrunk());
    // The deal comes 0.55 s after the shrink began; right after it every piece is still there.
    for (int f = 0; f < 40 && !mode()->getShufflePool().empty(); ++f) frame();
    // Gives the dealt pieces time to be back on the board; a piece still off it would be missing
    // from the census.
    seconds(0.35f);
    const Census after = census();
    EXPECT_EQ(after.kinds, before.kinds);
    EXPECT_EQ(after.pieces, before.pieces);
    EXPECT_EQ(at(0, 0), stone.get());
    EXPECT_EQ(at(5, 5), cake.get());
    EXPECT_EQ(at(1, 2), caged.get());
    EXPECT_EQ(mode()->getLastDealCount() >= 1, true);
    // The board has to come to rest first, as the checks below need the pieces at full size.
    ASSERT_TRUE(settle());
    EXPECT_EQ(mode()->CheckGameStalemate(), 1) << "after a reshuffle the board holds a move";
    EXPECT_FALSE(anyPieceShrunk());
    EXPECT_FALSE(mode()->getIsDeadlocked());
}

TEST_F(ReshuffleTest, BoardThatNoDealCanSaveEndsTheReshuffleAndReportsIt) {
    Level level;
    // Six different letters: with no kind present three times, a run cannot be formed however the
    // pieces are dealt.
    level.pieces = {"ABC", "DEF"};  // two pieces of no colour: no arrangement gives a move
    build(level);
    const Census before = census();
    seconds(3.0f);
    EXPECT_TRUE(mode()->getIsDeadlocked());
    // Giving up happens only once the allowed number of deals is used up.
    EXPECT_EQ(mode()->getLastDealCount(), vimo_MoveMode::kMaxDeals);
    EXPECT_FALSE(mode()->getIsShuffling());
    EXPECT_FALSE(anyPieceShrunk()) << "the pieces are shown again";
    EXPECT_EQ(census().pieces, before.pieces);
    EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [](const std::string& l) {
        return l.find("gave no move") != std::string::npos;
    }));
    // The watch does not start a new reshuffle every 0.5 s.
    seconds(2.0f);
    EXPECT_FALSE(mode()->getIsShuffling());
    EXPECT_FALSE(anyPieceShrunk());
}

TEST_F(ReshuffleTest, ObjectiveReachedBeforeTheDealGrowsThePiecesBackUndealt) {
    Level level;
    level.pieces = calm(5, 5);
    build(level);
    std::vector<vimo_Object*> before;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) before.push_back(at(r, c));
    // The wait takes 0.5 s and the deal comes 0.55 s after it, at about 1.05 s, so 0.7 s lies
    // between the start of the shrink and the deal.
    seconds(0.7f);  // shrinking
    ASSERT_TRUE(anyPieceShrunk());
    UserData::sharedUserData()->setisGameCompleted(true);
    // Runs to 1.7 s, well past the time of the deal, so unchanged places show that it was dropped
    // and not merely late.
    seconds(1.0f);
    EXPECT_FALSE(anyPieceShrunk()) << "no piece is left invisible for the end bonus";
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(at(r, c), before[r * 5 + c]) << "nothing was dealt";
}

TEST_F(ReshuffleTest, CombinationSwappedDuringTheWaitCallsTheReshuffleOff) {
    Level level;
    level.pieces = calm(6, 6);
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    // Changing the skill after the build puts two combinable pieces side by side on a board that
    // has no ordinary move.
    at(2, 2)->ChangeObjSkillType(SkillType::Bomb);
    at(2, 3)->ChangeObjSkillType(SkillType::Bomb);
    frames(2);
    ASSERT_EQ(mode()->CheckGameStalemate(), 0) << "two bombs are no move for the stalemate test";
    ASSERT_TRUE(mode()->getIsShuffling());
    // Still inside the 0.5 s wait, so the swap comes before the shrink begins.
    seconds(0.2f);
    swap(2, 2, 2, 3);
    for (int f = 0; f < 40; ++f) {
        frame();
        // Checked on each frame, because a pool filled and emptied again would go unnoticed at the
        // end.
        EXPECT_TRUE(mode()->getShufflePool().empty()) << "no piece is taken for a deal, frame " << f;
    }
    // The combination may have cleared this cell, so an empty one is accepted; a piece that is
    // there must be visible.
    EXPECT_TRUE(at(2, 2) == nullptr || at(2, 2)->getScale() > 0.0f);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(anyPieceShrunk());
}

TEST_F(ReshuffleTest, ColourBallBesideOnlyACakeIsReshuffledInsteadOfHintedForEver) {
    Level level;
    // The ball in the corner has just two neighbours, the L to its right and the S below, and
    // neither is a partner for it.
    level.pieces = {"NLDEB", "SEBCD", "BCDEB", "DEBCD", "BCDEB"};
    build(level);
    vimo_Object* ball = at(0, 0);
    vimo_Object* cake = at(0, 1);
    // The letter N alone makes the colour ball, without a later change of skill.
    ASSERT_EQ(ball->getObjSkillType(), SkillType::Caiqiu);
    EXPECT_EQ(mode()->CheckGameStalemate(), 0) << "the ball and the cake are no move";

    bool shuffled = false;
    // Stops at the first frame that reports shuffling, since the flag drops again once the
    // reshuffle ends.
    for (int f = 0; f < 120 && !shuffled; ++f) {
        frame();
        shuffled = mode()->getIsShuffling();
    }
    ASSERT_TRUE(shuffled) << "the stalemate watch sees no move\n" << describe();
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(0, 0), ball) << "the ball cannot be dealt";
    EXPECT_EQ(at(0, 1), cake) << "nor the cake";

    vimo_MoveSearch::Move move;
    ASSERT_TRUE(vimo_MoveSearch(*mode(), *map_).find(vimo_MoveSearch::Variant::Hint, &move));
    // The ball still has the same two neighbours after the deal, so a hint starting from it would
    // point to a swap that does nothing.
    EXPECT_NE(move.pieces[0], ball) << "the hint shows a move the swap takes";
}
