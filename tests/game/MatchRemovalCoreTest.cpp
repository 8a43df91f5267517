// The removal core: what a removal does to the neighbours, the overlay and the cell under the piece.
// Every case makes the run (4,0) (4,1) (4,2) by moving the piece at (3,2) down, through the real board.

#include <algorithm>

#include "tests/game/MatchFixture.h"

namespace {

struct CoreCase {
    const char* name;
    char run;                        // kind of the run
    char above;                      // piece standing on (3,0), above the run's first piece
    std::vector<std::string> tiles;  // default all plain
    std::vector<std::string> overlays;
    // After the board has settled:
    bool firstPieceKept;         // the original piece still stands at (4,0)
    std::string overlayAtFirst;  // overlay key at (4,0), "" for none
    std::string tileAt41;        // cell key at (4,1)
    std::string tileAt30;        // cell key at (3,0)
    bool abovePieceKept;         // the original piece at (3,0) is still on the board
    std::string aboveSound;      // a sound that must have played, "" for none
};

std::vector<std::string> boardWith(char run, char above) {
    std::string r3 = "DEACDE", r4 = "AACEDB";
    r3[0] = above;
    r3[2] = r4[0] = r4[1] = run;
    return {"BCDEBC", "DEBCDE", "BCDEBC", r3, r4};
}

const std::vector<std::string> kPlain = {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX"};
const std::vector<std::string> kNoOverlay = {"......", "......", "......", "......", "......"};

const std::vector<CoreCase> kCoreCases = {
    {"CageKeepsItsPieceAndGoes",
     'A',
     'D',
     kPlain,
     {"......", "......", "......", "......", "C....."},
     true,
     "",
     "X",
     "X",
     true,
     "cage_break"},
    {"IceGoesWithItsPiece",
     'A',
     'D',
     kPlain,
     {"......", "......", "......", "......", "I....."},
     false,
     "",
     "X",
     "X",
     true,
     "ice_break"},
    {"TwoHitCageLeavesACage",
     'A',
     'D',
     kPlain,
     {"......", "......", "......", "......", "D....."},
     true,
     "C",
     "X",
     "X",
     true,
     "cage_break"},
    {"GroundLayerIsCleared",
     'A',
     'D',
     {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "XGXXXX"},
     kNoOverlay,
     false,
     "",
     "X",
     "X",
     true,
     "ground_break"},
    {"TwoLayerGroundLosesOneLayer",
     'A',
     'D',
     {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "XWXXXX"},
     kNoOverlay,
     false,
     "",
     "G",
     "X",
     true,
     "ground_break"},
    {"RedGroundIsClearedByItsKind",
     'A',
     'D',
     {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "XRXXXX"},
     kNoOverlay,
     false,
     "",
     "X",
     "X",
     true,
     "ground_break"},
    {"RedGroundIgnoresOtherKinds",
     'B',
     'D',
     {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "XRXXXX"},
     kNoOverlay,
     false,
     "",
     "R",
     "X",
     true,
     ""},
    {"NeighbourCrateBreaksWithItsOwnSound", 'A', 'K', kPlain, kNoOverlay, false, "", "X", "X", false,
     "vimo_crate"},
    {"NeighbourRockStays", 'A', 'Q', kPlain, kNoOverlay, false, "", "X", "X", true, ""},
    {"PieceStrikingOnlyFromRunsBreaksCrateWhenInARun", 'P', 'K', kPlain, kNoOverlay, false, "", "X", "X",
     false, "vimo_crate"},
    {"CrateThatNeverStrikesTheGroundLeavesIt",
     'A',
     'J',
     {"XXXXXX", "XXXXXX", "XXXXXX", "GXXXXX", "XXXXXX"},
     kNoOverlay,
     false,
     "",
     "X",
     "G",
     false,
     "vimo_crate2"},
};

}  // namespace

class MatchRemovalCoreTest : public MatchFixture, public ::testing::WithParamInterface<CoreCase> {};

TEST_P(MatchRemovalCoreTest, RunStrikesWhatTheKindsSay) {
    const CoreCase& c = GetParam();
    Level level;
    level.pieces = boardWith(c.run, c.above);
    level.tiles = c.tiles;
    level.overlays = c.overlays;
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    ASSERT_TRUE(settle());
    engine::RefPtr<vimo_Object> first = at(4, 0), above = at(3, 0);
    drainSounds();
    swap(3, 2, 4, 2);
    frames(14);
    if (c.firstPieceKept) {
        EXPECT_FALSE(first->getIsRemoveing()) << "the kept piece is neither removing";
        EXPECT_FALSE(first->getIsNeedRemove()) << "nor marked";
        EXPECT_EQ(first->getRemoveCalls(), 0) << "and may be removed again later";
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(4, 0) == first.get(), c.firstPieceKept);
    vimo_Append* overlay = map_->getAppend(4, 0);
    EXPECT_EQ(overlay ? overlay->getKind().key() : std::string(), c.overlayAtFirst);
    EXPECT_EQ(map_->getGrid(4, 1)->getKind().key(), c.tileAt41);
    EXPECT_EQ(map_->getGrid(3, 0)->getKind().key(), c.tileAt30);
    // Only pieces that no refill can match are judged: a matchable one may go in a later cascade.
    if (c.above == 'K' || c.above == 'Q' || c.above == 'J') {
        EXPECT_EQ(above->getParent() == map_.get() && !above->getIsRmoved(), c.abovePieceKept);
    }
    const auto sounds = drainSounds();
    if (!c.aboveSound.empty()) {
        EXPECT_GE(count(sounds, c.aboveSound), 1) << c.aboveSound;
    }
    if (c.tileAt41 == "R") {
        EXPECT_EQ(count(sounds, "ground_break"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Core, MatchRemovalCoreTest, ::testing::ValuesIn(kCoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchRemovalCoreTest, KeptPieceIsMatchedAgainOnceItsCageIsGone) {
    Level level;
    level.pieces = boardWith('A', 'D');
    level.overlays = {"......", "......", "......", "......", "C....."};
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    ASSERT_TRUE(settle());
    engine::RefPtr<vimo_Object> caged = at(4, 0);
    swap(3, 2, 4, 2);
    ASSERT_TRUE(settle());
    ASSERT_EQ(at(4, 0), caged.get());
    ASSERT_EQ(map_->getAppend(4, 0), nullptr);
    // Two A pieces beside it again: a run through the freed piece removes it.
    for (int c : {1, 2}) {
        auto a = vimo_Object::create(4, c, "A", false);
        a->SetMapLayer(map_.get());
        a->setPosition(centre(4, c));
        map_->getObj(4, c)->removeFromParent();
        map_->addChild(a.get(), vimo_Map::kPieceZ);
        map_->setObj(4, c, a.get());
    }
    frames(3);
    EXPECT_TRUE(caged->getIsRemoveing() || caged->getIsRmoved());
    ASSERT_TRUE(settle());
}

// A piece whose kind strikes its neighbours only when a run removes it: removed by a row explosion it
// leaves the crate above it alone; a piece that always strikes breaks it.
// (kind of the piece under the crate, whether the crate breaks)
class ExplosionRemovalStrikesNeighboursOnlyWhenTheKindSaysSo
    : public MatchFixture,
      public ::testing::WithParamInterface<std::pair<char, bool>> {};

TEST_P(ExplosionRemovalStrikesNeighboursOnlyWhenTheKindSaysSo, EachCase) {
    const auto [kind, breaks] = GetParam();
    Level level;
    level.pieces = {"BBCEBC", "DEBCDE", "BCDEBC", "KEBCDE", "?BCEDB"};
    level.pieces[4][0] = kind;
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    ASSERT_TRUE(settle());
    engine::RefPtr<vimo_Object> crate = at(3, 0);
    map_->getRemoveLogic()->ExplodeObjH(4, 5);
    // Judged while the row is being removed, before any refill could make a run beside the crate.
    frames(10);
    EXPECT_EQ(crate->getIsRemoveing() || crate->getIsRmoved(), breaks);
    ASSERT_TRUE(settle());
}

INSTANTIATE_TEST_SUITE_P(MatchFixture, ExplosionRemovalStrikesNeighboursOnlyWhenTheKindSaysSo,
                         ::testing::Values(std::pair<char, bool>{'P', false},
                                           std::pair<char, bool>{'A', true}),
                         [](const auto& info) { return std::string(1, info.param.first); });

TEST_F(MatchRemovalCoreTest, MarkedColourBallDoesNotFireWhenRemoved) {
    Level level;
    level.pieces = {"BCDEBC", "DEBCDE", "BCNEBC", "DEBCDE", "BCDEBB"};
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    ASSERT_TRUE(settle());
    engine::RefPtr<vimo_Object> ball = at(2, 2);
    ASSERT_EQ(ball->getObjSkillType(), SkillType::Caiqiu);
    std::vector<engine::RefPtr<vimo_Object>> others;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            if (at(r, c) != ball.get()) others.push_back(at(r, c));
    drainSounds();
    ball->setIsNeedRemove(true);
    frames(3);
    EXPECT_TRUE(ball->getIsRemoveing() || ball->getIsRmoved());
    EXPECT_EQ(count(drainSounds(), "caiqiu"), 0);
    for (auto& p : others) EXPECT_FALSE(p->getIsRemoveing()) << "no colour goes with the ball";
}

// A ground kind that names no successor (content the validator refuses) must not hold the board still
// for ever: the plain cell takes its place and the content error is logged once.
TEST_F(MatchRemovalCoreTest, ClearedGroundThatNamesNoSuccessorLeavesAPlainCell) {
    write("vimo_GameCSV/vimo_Grid.csv",
          "key,anim,hole,3,4,5,6,7,8,9,10,armature\n"
          "O,vimo_hole,Y,N,N,N,N,ALL,,,,\n"
          "G,vimo_ground1,N,Y,Y,N,ground.ExportJson,ALL,ground_break,,,vimo_ground1\n"
          "X,vimo_plain,N,Y,N,N,N,ALL,,,,\n");
    Level level;
    level.pieces = boardWith('A', 'D');
    level.tiles = {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "GGXXXX"};
    level.spawn = R"({"B":1,"C":1,"D":1,"E":1,"F":1})";
    build(level);
    ASSERT_TRUE(settle());
    swap(3, 2, 4, 2);
    ASSERT_TRUE(settle(5.0f)) << "a cleared layer left its cell clearing for ever";
    for (int c : {0, 1}) {
        ASSERT_NE(map_->getGrid(4, c), nullptr);
        EXPECT_EQ(map_->getGrid(4, c)->getKind()[Grid::kKey], "X") << c;
    }
    EXPECT_EQ(
        std::count_if(log_.begin(), log_.end(),
                      [](const std::string& l) { return l.find("names no successor") != std::string::npos; }),
        1);
}
