// Gravity and refill through the real board: straight falls, new pieces from above, diagonal slides
// under holes, stones and nets, the alternating diagonal pass, the fall time, and no fall during removals.

#include <set>

#include "tests/game/MatchFixture.h"

class GravityTest : public MatchFixture {
protected:
    // Makes a vacancy without any removal: the piece leaves the scene and its cell is emptied, but
    // no removal flag is set that would hold back the fall. The cell must hold a piece.
    void clearCell(int r, int c) {
        at(r, c)->removeFromParent();
        map_->setObj(r, c, nullptr);
    }
};

// In column 0 the pieces B, D and E stand above two empty cells. The grid is updated when the fall
// starts, so E is already found in row 4 while its picture is still on the way. F is the one kind
// that spawns, which tells new pieces from old.
TEST_F(GravityTest, TwoVacanciesAtTheBottomDropEverythingTwoCellsAndTwoNewPiecesFollow) {
    Level level;
    level.pieces = {"BCDEN", "DEBCD", "EBCDE", ".CDEB", ".DEBC"};
    level.spawn = R"({"F":1})";
    build(level);  // the first frame's refill has started
    EXPECT_EQ(at(4, 0)->getKindKey(), "E");
    EXPECT_EQ(at(3, 0)->getKindKey(), "D");
    EXPECT_EQ(at(2, 0)->getKindKey(), "B");
    const float cell = map_->getCellSize();
    const float top = centre(0, 0).y;
    ASSERT_EQ(at(1, 0)->getKindKey(), "F");
    ASSERT_EQ(at(0, 0)->getKindKey(), "F");
    EXPECT_NEAR(at(1, 0)->getPositionY(), top + cell, 0.5f) << "the first new piece starts one cell above";
    EXPECT_NEAR(at(0, 0)->getPositionY(), top + 2 * cell, 0.5f) << "the second two cells above";
    // Everything falls two cells at one speed: all land together.
    const float seconds = 2 * cell / (1280.0f * 4.0f / 8.0f);
    std::set<int> landedAt;
    for (int f = 1; f < 60; ++f) {
        frame();
        for (int r = 0; r < 5; ++r)
            if (!at(r, 0)->getActionByTag(100) && !landedAt.count(r)) {
                // The action with tag 100 is the fall, so its absence means the piece has landed;
                // the first such frame is the one timed.
                landedAt.insert(r);
                EXPECT_NEAR(f / 60.0f, seconds, 1.0f / 60.0f) << "row " << r;
            }
    }
    EXPECT_EQ(landedAt.size(), 5u);
    ASSERT_TRUE(settle());
}

// A cell is 632 / 9 = 70.2 units high and the speed is 1280 * 4 / 8 = 640 units a second, which
// gives 0.1097 s. That lies between frame 6 (0.1 s) and frame 7 (0.117 s), where the piece is
// checked.
TEST_F(GravityTest, OneCellFallTakesTheTimeOfTheSpeedFormula) {
    Level level;
    level.pieces = {"BCDEBCDEN", "DEBCDEBCD", "EBCDEBCDE", "CDEBCDEBC", "BCDEBCDEB",
                    "DEBCDEBCD", "EBCDEBCDE", "CDEBCDEBC", "BCDE.CDEB"};
    level.spawn = R"({"F":1})";
    build(level);
    vimo_Object* falling = at(8, 4);
    ASSERT_EQ(falling->getKindKey(), "C");
    const float cell = centre(7, 4).y - centre(8, 4).y;
    EXPECT_NEAR(cell, 632.0f / 9.0f, 0.01f);
    EXPECT_NEAR(map_->getMoveLogic()->fallDuration(centre(7, 4).y, centre(8, 4).y), 0.1097f, 0.0005f);
    frames(6);  // 0.1 s
    EXPECT_TRUE(falling->getActionByTag(100)) << "still falling at 0.1 s";
    frames(1);  // 0.117 s
    EXPECT_FALSE(falling->getActionByTag(100));
    EXPECT_NEAR(falling->getPositionY(), centre(8, 4).y, 0.01f);
    ASSERT_TRUE(settle());
}

// Falls are counted in cells: on a taller or wider phone the cells are another size in points, but the
// pieces of a column emptied two cells deep land on the same frames as on the 720 x 1280 screen, so a
// seed refills the same way on every phone.
TEST_F(GravityTest, FallsLandOnTheSameFramesOnEveryScreenShape) {
    const engine::Size shapes[] = {{720, 1280}, {360, 780}, {1080, 2400}, {768, 1024}, {1280, 720}};
    std::vector<int> reference;
    for (const engine::Size& shape : shapes) {
        TearDown();
        SetUp();
        engine::Director::instance().setFrameSize(shape);
        Level level;
        level.pieces = {"BCDEBCDEN", "DEBCDEBCD", "EBCDEBCDE", "CDEBCDEBC", "BCDEBCDEB",
                        "DEBCDEBCD", "EBCDEBCDE", "CDEB.DEBC", "BCDE.CDEB"};
        level.spawn = R"({"F":1})";
        build(level);
        std::vector<int> landed(9, -1);
        for (int f = 1; f < 90; ++f) {
            frame();
            for (int r = 0; r < 9; ++r)
                if (landed[r] < 0 && at(r, 4) && !at(r, 4)->getActionByTag(100)) landed[r] = f;
        }
        const std::string name = std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height));
        for (int r = 0; r < 9; ++r) EXPECT_GT(landed[r], 0) << name << " row " << r << " never landed";
        if (reference.empty()) {
            reference = landed;
            // two cells at the configured speed: 2 x 70.2 points at 640 points a second
            EXPECT_NEAR(landed[8] / 60.0f, 2 * (632.0f / 9) / 640.0f, 1.0f / 60.0f);
        } else {
            EXPECT_EQ(landed, reference) << name;
        }
        ASSERT_TRUE(settle()) << name;
    }
}

TEST_F(GravityTest, VacancyUnderAHoleIsFilledFromEitherUpperSideByChance) {
    std::set<std::string> sides;
    for (int seed = 1; seed <= 16; ++seed) {
        // Rebuilds the fixture for a fresh board per seed. The seed is set before build(), because
        // the first frame's refill already makes the random choice between E on the left and B on
        // the right.
        TearDown();
        SetUp();
        srand48(seed);
        Level level;
        level.tiles = {"XXXXX", "XOXXX", "XXXXX"};
        level.pieces = {"BCDBN", "E.BCE", "C.DEB"};
        level.spawn = R"({"F":1})";
        build(level);
        vimo_Object* slid = at(2, 1);
        ASSERT_NE(slid, nullptr) << "the vacancy under the hole is filled in the first pass";
        EXPECT_TRUE(slid->getKindKey() == "E" || slid->getKindKey() == "B") << slid->getKindKey();
        EXPECT_TRUE(slid->getIsMoveing());
        sides.insert(slid->getKindKey());
        drainSounds();
        ASSERT_TRUE(settle());
        EXPECT_EQ(map_->getObj(1, 1), nullptr) << "no piece stands in the hole";
    }
    EXPECT_EQ(sides.size(), 2u) << "both upper sides come first by turns";
}

TEST_F(GravityTest, StoneStaysAndTheCellsUnderItAreFilledDiagonally) {
    Level level;
    level.pieces = {"BSDBN", "E.BCE", "C.DEB", "D.EBC"};
    level.spawn = R"({"F":1})";
    build(level);
    // Holding a reference keeps the stone's address from being reused, so the comparison after
    // settling cannot match another piece.
    engine::RefPtr<vimo_Object> stone = at(0, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(0, 1), stone.get());
    for (int r = 1; r < 4; ++r) EXPECT_NE(at(r, 1), nullptr) << "row " << r;
}

// The C above drops into the netted cell (1,1) and is held there. As it cannot go on, the vacancy
// at (2,1) has to be filled from (1,0) or (1,2).
TEST_F(GravityTest, NetCatchesAFallingPieceAndLetsNothingThrough) {
    Level level;
    level.pieces = {"BCDBN", "E.BCE", "C.DEB"};
    level.overlays = {".....", ".T...", "....."};
    level.spawn = R"({"F":1})";
    build(level);
    vimo_Object* caught = at(1, 1);
    ASSERT_NE(caught, nullptr) << "a piece falls into the net's cell";
    EXPECT_EQ(caught->getKindKey(), "C");
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(1, 1), caught) << "and stays there";
    ASSERT_NE(at(2, 1), nullptr) << "the cell under the net is filled from the side";
    EXPECT_NE(at(2, 1), caught);
    EXPECT_NE(map_->getAppend(1, 1), nullptr);
}

TEST_F(GravityTest, DiagonalPassAlternatesItsDirection) {
    Level level;
    // Holes at (1,0), (1,2) and (1,3): the E at (1,1) is the only upper neighbour of both (2,0) and (2,2).
    level.tiles = {"XXXXX", "OXOOX", "XXXXX"};
    level.pieces = {"BCDBC", ".E..E", "CBDEN"};
    level.spawn = R"({"F":1})";
    build(level);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(settle());
        // Wait for the pass direction that this round checks: left to right first, then right to left.
        const int wanted = pass == 0 ? 1 : 0;
        ASSERT_TRUE(framesUntil([&] { return map_->getMoveLogic()->getLeftToRight() == wanted; }, 10.0f))
            << "the fill pass never ran " << (wanted ? "left to right" : "right to left");
        vimo_Object* contested = at(1, 1);
        clearCell(2, 0);
        clearCell(2, 2);
        map_->getMoveLogic()->fillVacancies();
        EXPECT_EQ(map_->getMoveLogic()->getLeftToRight(), 1 - wanted)
            << "the direction flips after each pass";
        EXPECT_EQ(at(2, pass == 0 ? 0 : 2), contested) << "pass " << pass;
    }
    ASSERT_TRUE(settle());
}

struct Blocker {
    const char* name;
    std::function<void(vimo_Map*)> set, clear;
};

class GravityBlockedTest : public GravityTest, public ::testing::WithParamInterface<Blocker> {};

// The three blockers sit in columns 3 and 4 while the vacancy is in column 1, so the check is that
// one removal holds up the whole board and not just its own column. The overlay at (0,3) and the
// special tile at (2,4) are there for two of the blockers to flag.
TEST_P(GravityBlockedTest, NothingFallsWhileAnythingIsBeingRemoved) {
    Level level;
    level.pieces = {"BCDBN", "EDBCE", "CBDEB"};
    level.tiles = {"XXXXX", "XXXXX", "XXXXG"};
    level.overlays = {"...I.", ".....", "....."};
    level.spawn = R"({"F":1})";
    build(level);
    ASSERT_TRUE(settle());
    GetParam().set(map_.get());
    clearCell(2, 1);
    frames(10);
    EXPECT_EQ(at(2, 1), nullptr);
    EXPECT_FALSE(at(1, 1)->getActionByTag(100));
    GetParam().clear(map_.get());
    frame();
    EXPECT_NE(at(2, 1), nullptr) << "the fall starts as soon as the removal is over";
}

INSTANTIATE_TEST_SUITE_P(
    Removals, GravityBlockedTest,
    ::testing::Values(Blocker{"PieceRemoving", [](vimo_Map* m) { m->getObj(0, 4)->setIsRemoveing(true); },
                              [](vimo_Map* m) { m->getObj(0, 4)->setIsRemoveing(false); }},
                      Blocker{"OverlayClearing",
                              [](vimo_Map* m) { m->getAppend(0, 3)->setIsRemoveing(true); },
                              [](vimo_Map* m) { m->getAppend(0, 3)->setIsRemoveing(false); }},
                      Blocker{"CellClearing", [](vimo_Map* m) { m->getGrid(2, 4)->setIsRemoveing(true); },
                              [](vimo_Map* m) { m->getGrid(2, 4)->setIsRemoveing(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Under a stone whose upper neighbours are holes, the cell right below the stone can never be reached;
// the cells further down are fed from the side by the search for columns cut off from above.
TEST_F(GravityTest, ColumnCutOffFromAboveIsFedFromTheSideBelowAnUnreachableCell) {
    // The cell (1,2) has the stone above it and holes at (0,1) and (0,3) on either side, so no
    // piece can enter it. (2,2) can still be fed from (1,1) or (1,3), and (3,2) from there on.
    Level level;
    level.tiles = {"XOXOX", "XXXXX", "XXXXX", "XXXXX"};
    level.pieces = {"B.S.N", "CD.EB", "DE.BC", "BC.EB"};
    build(level);
    // The board counts as settled although one cell stays empty, so coming to rest does not mean
    // being full.
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(1, 2), nullptr) << "no rule reaches the cell under the stone";
    EXPECT_NE(at(2, 2), nullptr);
    EXPECT_NE(at(3, 2), nullptr);
    EXPECT_EQ(at(0, 2)->getKindKey(), "S");
}
