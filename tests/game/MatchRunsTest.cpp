// Runs, their points and the specials they leave, played through the real board: each case is a board
// given by kind, an optional swap (none: the run stands at the start and the first scan finds it, as
// in a cascade), and what the scan decides: which pieces go, their points, and where a special is made.

#include "tests/game/MatchFixture.h"

namespace {

struct RunCase {
    const char* name;
    std::vector<std::string> pieces;
    int r1 = -1, c1 = -1, r2 = -1, c2 = -1;  // the swap; r1 < 0 for none
    std::vector<std::string> removed;        // '#' where the scan starts a removal
    int score = 0;                           // points of every removed piece
    int specialRow = -1, specialCol = -1;    // where the new special is made, if any
    SkillType special = SkillType::Normal;
    const char* specialKind = "";  // kind key of the special piece once it stands
};

// Filler rows without runs; the cases put A pieces into them.
// B C D E B C / D E B C D E / B C D E B C / ...
const std::vector<RunCase> kRunCases = {
    {"RunOfThreeMakesNothing",
     {"BCDEBC", "DEBCDE", "BCDEBC", "DEBCDE", "AACAEB"},
     4,
     3,
     4,
     2,
     {"......", "......", "......", "......", "###..."},
     10},
    {"HorizontalFourAnchorsAtTheSwappedPiece",
     {"BCDEBC", "DEBCDE", "BCDEBC", "DEACDE", "AACAEB"},
     3,
     2,
     4,
     2,
     {"......", "......", "......", "......", "####.."},
     15,
     4,
     2,
     SkillType::V,
     "A"},
    {"HorizontalFourStandingAnchorsAtItsLeftPiece",
     {"BCDEBC", "DEBCDE", "BCDEBC", "DEBCDE", "AAAAEB"},
     -1,
     -1,
     -1,
     -1,
     {"......", "......", "......", "......", "####.."},
     15,
     4,
     0,
     SkillType::V,
     "A"},
    {"VerticalFourAnchorsAtTheSwappedPiece",
     {"BCDEBC", "AEBCDE", "ACDEBC", "DABCDE", "ACDEBC"},
     3,
     1,
     3,
     0,
     {"......", "#.....", "#.....", "#.....", "#....."},
     15,
     3,
     0,
     SkillType::H,
     "A"},
    {"VerticalFourStandingAnchorsAtItsTopPiece",
     {"BCDEBC", "AEBCDE", "ACDEBC", "AEBCDE", "ACDEBC"},
     -1,
     -1,
     -1,
     -1,
     {"......", "#.....", "#.....", "#.....", "#....."},
     15,
     1,
     0,
     SkillType::H,
     "A"},
    {"RunOfFiveMakesAColourBall",
     {"BCDEBC", "DEBCDE", "BCDEBC", "DEACDE", "AACAAB"},
     3,
     2,
     4,
     2,
     {"......", "......", "......", "......", "#####."},
     20,
     4,
     2,
     SkillType::Caiqiu,
     "N"},
    {"LShapeMakesADiagonalSpecialAtTheCorner",
     {"BCDEBC", "DEBCDE", "BCAEBC", "DEACDE", "AACABC"},
     4,
     3,
     4,
     2,
     {"......", "......", "..#...", "..#...", "###..."},
     20,
     4,
     2,
     SkillType::X,
     "A"},
    {"TWithABarOfFiveMakesAColourBallAtTheCrossing",
     {"BCDEBC", "DEBCDE", "BCAEBC", "DEACDE", "AAAAAC"},
     -1,
     -1,
     -1,
     -1,
     {"......", "......", "..#...", "..#...", "#####."},
     30,
     4,
     2,
     SkillType::Caiqiu,
     "N"},
    {"PlusShapeMakesADiagonalSpecialAtTheCrossing",
     {"BCDEBC", "DEBCDE", "BCAEBC", "DAAADE", "BCAEBC"},
     -1,
     -1,
     -1,
     -1,
     {"......", "......", "..#...", ".###..", "..#..."},
     20,
     3,
     2,
     SkillType::X,
     "A"},
    {"TwoRunsFromOneSwapGoTogether",
     {"BCDEBC", "DEBADE", "BDECBD", "AACAEB", "BEDCBE"},
     3,
     2,
     3,
     3,
     {"......", "......", "...#..", "####..", "...#.."},
     10},
};

}  // namespace

class MatchRunsTest : public MatchFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(MatchRunsTest, ScanRemovesScoresAndPlacesTheSpecial) {
    const RunCase& c = GetParam();
    Level level;
    level.pieces = c.pieces;
    // Refill kinds that can never join an A special.
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    const int rows = map_->getRows(), cols = map_->getCols();
    if (c.r1 >= 0) {
        ASSERT_TRUE(settle());
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col)
                ASSERT_FALSE(at(r, col)->getIsRemoveing()) << "a run stood early";
    }
    std::vector<engine::RefPtr<vimo_Object>> originals;
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col) originals.push_back(at(r, col));
    if (c.r1 >= 0) {
        swap(c.r1, c.c1, c.r2, c.c2);
        frames(14);  // the 0.2 s swap, then the scan
    }

    std::vector<std::string> removed(rows, std::string(cols, '.'));
    int specials = 0;
    for (const auto& p : originals) {
        if (!p->getIsRemoveing() && !p->getIsRmoved()) continue;
        removed[p->getRow()][p->getCol()] = '#';
        EXPECT_EQ(p->getScore(), c.score) << "piece at (" << p->getRow() << "," << p->getCol() << ")";
        if (p->getnextSkill() == SkillType::Normal) continue;
        ++specials;
        EXPECT_EQ(p->getRow(), c.specialRow);
        EXPECT_EQ(p->getCol(), c.specialCol);
        EXPECT_EQ(p->getnextSkill(), c.special);
    }
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(specials, c.special == SkillType::Normal ? 0 : 1);

    ASSERT_TRUE(settle());
    int standing = 0;
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < cols; ++col) {
            vimo_Object* p = at(r, col);
            // Refill cascades of E and F may make specials of their own.
            if (p->getObjSkillType() == SkillType::Normal ||
                (p->getKindKey() != "A" && p->getKindKey() != "N"))
                continue;
            ++standing;
            EXPECT_EQ(p->getObjSkillType(), c.special);
            EXPECT_EQ(p->getKindKey(), c.specialKind);
        }
    }
    EXPECT_EQ(standing, c.special == SkillType::Normal ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, MatchRunsTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MatchMergeTest : public MatchFixture {};

TEST_F(MatchMergeTest, RunOfMergingKindTurnsTheSwappedPieceIntoItsResult) {
    Level level;
    level.pieces = {"BCDEBC", "DEBCDE", "BCDEBC", "DEBCDE", "MMCMEB"};
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    ASSERT_TRUE(settle());
    engine::RefPtr<vimo_Object> left = at(4, 0), second = at(4, 1), moved = at(4, 3);
    swap(4, 3, 4, 2);
    frames(14);
    EXPECT_EQ(at(4, 2)->getKindKey(), "L") << "the piece in the swapped cell becomes the merge result";
    EXPECT_TRUE(moved->getIsCompound());
    for (vimo_Object* p : {left.get(), second.get(), moved.get()}) EXPECT_EQ(p->getScore(), 0);
    EXPECT_TRUE(left->getIsRemoveing() || left->getIsRmoved());
    EXPECT_FALSE(left->getIsCompound());
    ASSERT_TRUE(settle());
}

TEST_F(MatchMergeTest, MergeWithAPlainRemovalPieceRemovesEveryPiece) {
    Level level;
    level.pieces = {"BCDEBC", "DEBCDE", "BCDEBC", "DEBCDE", "MMCUEB"};
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    ASSERT_TRUE(settle());
    std::vector<engine::RefPtr<vimo_Object>> run = {at(4, 0), at(4, 1), at(4, 3)};
    swap(4, 3, 4, 2);
    frames(14);
    for (auto& p : run) {
        EXPECT_TRUE(p->getIsRemoveing() || p->getIsRmoved());
        EXPECT_FALSE(p->getIsCompound());
    }
    ASSERT_TRUE(settle());
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_NE(at(r, c)->getKindKey(), "L");
}

TEST_F(MatchMergeTest, RunOfUnremovableKindIsNeverFound) {
    Level level;
    level.pieces = {"BCDEBC", "DEBCDE", "BCDEBC", "DEBCDE", "LLLBEB"};
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    frames(30);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(at(4, c)->getKindKey(), "L");
        EXPECT_FALSE(at(4, c)->getIsRemoveing());
    }
}
