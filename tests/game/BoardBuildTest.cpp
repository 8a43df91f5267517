/*
 * Builds small boards from plans written in the tests and reads the finished map back: cell
 * geometry, holes and borders, the random start, gifts and drawing order. Each test fills a
 * LevelPlan, passes it to the fixture's buildBoard, which writes the level file and creates the
 * map from it, and then queries the map by row and column. The gift tests also set statics of
 * vimo_ConfigCsvData, and must do so before the board is built, since building it spends the gift
 * count and changes the gift flags. Tests that build several boards take the old one off the scene
 * first.
 */
#include <cmath>

#include "BoardFixture.h"
#include "board/vimo_Enums.h"
#include "engine/runtime/Director.h"

using boardtest::BoardTest;
using boardtest::LevelPlan;

namespace {

// With the default piece '.', the level file says "@" in each cell, so the board draws the kinds
// itself; another character fixes the same kind everywhere.
LevelPlan filled(int rows, int cols, char tile = 'X', char piece = '.') {
    LevelPlan plan;
    plan.tiles.assign(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), tile));
    plan.pieces.assign(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), piece));
    return plan;
}

// Longest run of one colour through (row, col), vertical or horizontal.
int longestRunAt(vimo_Map* map, int row, int col) {
    vimo_Object* p = map->getObj(row, col);
    if (!p) return 0;
    const std::string colour = p->getKind()[OBJ::kColour];
    // The counting loops below have no bounds of their own; they stop because an empty cell,
    // another colour or a position off the board answers false here.
    auto same = [&](int r, int c) {
        vimo_Object* q = map->getObj(r, c);
        return q && q->getKind()[OBJ::kColour] == colour;
    };
    int best = 0;
    for (auto [dr, dc] : {std::pair{1, 0}, std::pair{0, 1}}) {
        // The piece itself counts once, then both directions are added: from the middle of "AAA"
        // this gives 1 + 1 + 1 = 3, the same as from either end.
        int n = 1;
        for (int k = 1; same(row + dr * k, col + dc * k); ++k) ++n;
        for (int k = 1; same(row - dr * k, col - dc * k); ++k) ++n;
        best = std::max(best, n);
    }
    return best;
}

}  // namespace

TEST_F(BoardTest, NineByNineLayoutAtTheDesignSize) {
    vimo_Map* map = buildBoard(1, filled(9, 9));
    // The design width of 720 less 44 on each side leaves 632, so nine columns get about 70.22
    // each. The first centre is then at x = 44 + 35.11 = 79.11 and y = 980 - 35.11 = 944.89; row 0
    // is the top row and y falls as the row grows.
    const float cell = 632.0f / 9.0f;
    EXPECT_NEAR(map->getCellSize(), cell, 1e-3);
    const engine::Vec2 first = map->positionOfItem(0, 0);
    EXPECT_NEAR(first.x, 44 + cell / 2, 1e-3);
    EXPECT_NEAR(first.y, 1280 - 300 - cell / 2, 1e-3);
    const engine::Vec2 last = map->positionOfItem(8, 8);
    EXPECT_NEAR(last.x, 720 - 44 - cell / 2, 1e-3);
    EXPECT_NEAR(last.y, 1280 - 300 - 8.5f * cell, 1e-3);
    // Pieces, cells and overlays stand on their cells and take the cell's scale of 84-point art.
    EXPECT_EQ(map->getObj(3, 5)->getPosition(), map->positionOfItem(3, 5));
    EXPECT_NEAR(map->getObj(3, 5)->getScale(), cell / 84.0f, 1e-5);
    EXPECT_EQ(map->getGrid(8, 0)->getPosition(), map->positionOfItem(8, 0));
    EXPECT_EQ(map->getPropsBar()->getPosition(), engine::Vec2(360, 208));
    EXPECT_EQ(map->getPropsBar()->getTag(), vimo_Map::kPropsBarTag);
}

TEST_F(BoardTest, NarrowBoardIsCentredWithCellsFromTheSquareArea) {
    vimo_Map* map = buildBoard(1, filled(9, 6));
    // Six columns share the same 632, giving cells of about 105.33. The cell size follows the
    // columns here even though the nine rows then stand 948 high.
    const float cell = 632.0f / 6.0f;
    EXPECT_NEAR(map->getCellSize(), cell, 1e-3);
    EXPECT_NEAR(map->positionOfItem(0, 0).x, (720 - cell * 6) / 2 + cell / 2, 1e-3);
}

TEST_F(BoardTest, HolesGetNoPieceNoOverlayAndBorderEdges) {
    LevelPlan plan;
    // The centre is a hole, yet the plan also gives it a piece and an overlay; both must be
    // dropped, while the overlay at (2, 0) shows that overlays on playable cells survive.
    plan.tiles = {"XXX", "XOX", "XXX"};
    plan.pieces = {"ABA", "BAB", "ABA"};
    plan.overlays = {"...", ".I.", "I.."};
    vimo_Map* map = buildBoard(1, plan);
    EXPECT_EQ(map->getObj(1, 1), nullptr);
    EXPECT_EQ(map->getAppend(1, 1), nullptr);
    ASSERT_NE(map->getAppend(2, 0), nullptr);
    vimo_LowGrid* hole = map->getGrid(1, 1);
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->isHole());
    EXPECT_TRUE(hole->getIsNull());
    EXPECT_EQ(hole->getSquare(), nullptr);
    EXPECT_EQ(hole->getArmature(), nullptr);
    // Every quarter of a hole surrounded by playable cells is an edge.
    EXPECT_EQ(hole->borderPieceCount(), 4);
    // The arguments are board coordinates, not offsets from the hole: (1, 1) is the hole itself,
    // and (-1, 0) lies above the board, which counts as a barrier too.
    EXPECT_TRUE(hole->isBarrier(1, 1));
    EXPECT_TRUE(hole->isNormal(0, 1));
    EXPECT_TRUE(hole->isBarrier(-1, 0));
    // Cells count only the frame quarters outside the board: a corner cell draws five, a side cell two.
    EXPECT_EQ(map->getGrid(0, 0)->borderPieceCount(), 5);
    EXPECT_EQ(map->getGrid(0, 1)->borderPieceCount(), 2);
}

TEST_F(BoardTest, SquaresAlternateByRowAndColumn) {
    vimo_Map* map = buildBoard(1, filled(2, 2));
    // An even sum of row and column takes game_map2.png, an odd sum game_map.png.
    EXPECT_EQ(map->getGrid(0, 0)->getSquareImage(), "UI/vimo_Piece/game_map2.png");
    EXPECT_EQ(map->getGrid(0, 1)->getSquareImage(), "UI/vimo_Piece/game_map.png");
    EXPECT_EQ(map->getGrid(1, 0)->getSquareImage(), "UI/vimo_Piece/game_map.png");
    EXPECT_EQ(map->getGrid(1, 1)->getSquareImage(), "UI/vimo_Piece/game_map2.png");
}

TEST_F(BoardTest, RandomStartHasNoRunWhileGivenKindsStay) {
    for (long seed : {1L, 2L, 3L, 42L, 1234L}) {
        SCOPED_TRACE(seed);
        // Seeding before the build makes the draws repeatable, so a failure can be replayed from
        // the seed in the trace.
        srand48(seed);
        LevelPlan plan = filled(9, 9);
        plan.spawn = {{"A", 1}, {"B", 1}, {"C", 1}};
        // Given kinds in runs of their own, which must stay as the level gives them.
        plan.pieces[0] = "AAA......";
        plan.pieces[4] = "....BBBB.";
        // The scene holds its own reference to the board, so replacing map_ alone would leave the
        // previous board on the scene beside the new one.
        if (map_) map_->removeFromParent(true);
        vimo_Map* map = buildBoard(1, plan);
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col) {
                ASSERT_NE(map->getObj(row, col), nullptr);
                // Drawn cells next to a given run are still checked: (0, 3) touches "AAA", so
                // drawing an A there would make a run of four and fail.
                const bool given = (row == 0 && col < 3) || (row == 4 && col >= 4 && col < 8);
                if (!given) {
                    EXPECT_LT(longestRunAt(map, row, col), 3) << row << "," << col;
                }
            }
        EXPECT_EQ(keyAt(map, 0, 0) + keyAt(map, 0, 1) + keyAt(map, 0, 2), "AAA");
        EXPECT_EQ(keyAt(map, 4, 4) + keyAt(map, 4, 5) + keyAt(map, 4, 6) + keyAt(map, 4, 7), "BBBB");
    }
}

TEST_F(BoardTest, OneKindOddsCannotAvoidRunsAndTheBuildStillEnds) {
    LevelPlan plan = filled(3, 3);
    // With A as the sole kind to draw, the third piece in a line has to complete a run. The build
    // must then accept it and log the fact instead of drawing forever.
    plan.spawn = {{"A", 1}};
    vimo_Map* map = buildBoard(1, plan);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(keyAt(map, row, col), "A");
    EXPECT_TRUE(logMentions("no kind that avoids a run"));
}

TEST_F(BoardTest, ColourBallGiftWithTwoCandidatesPlacesTwoBalls) {
    vimo_ConfigCsvData::GameCanGift = true;
    vimo_ConfigCsvData::GameGiftSkillType = 4;
    vimo_ConfigCsvData::GameGiftCount = 3;
    LevelPlan plan;
    plan.tiles = {"XXX", "XXX", "XXX"};
    // The balls may replace just the two cells left to chance, (1, 1) and (2, 2); the seven given
    // pieces are no candidates.
    plan.pieces = {"ABC", "C.A", "BA."};
    vimo_Map* map = buildBoard(1, plan);
    int balls = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            vimo_Object* p = map->getObj(row, col);
            if (p && p->getObjSkillType() == SkillType::Caiqiu) {
                ++balls;
                EXPECT_EQ(p->getKindKey(), "N");
                EXPECT_TRUE((row == 1 && col == 1) || (row == 2 && col == 2));
            }
        }
    EXPECT_EQ(balls, 2);
    // Three gifts less two placed leaves one, so the count drops by what was really placed and not
    // by what was asked for.
    EXPECT_EQ(vimo_ConfigCsvData::GameGiftCount, 1);
}

TEST_F(BoardTest, ColourBallGiftsKeepAwayFromTheTutorialCells) {
    // Each string is a board row and each character a cell. Both '0' and '1' exclude their cell,
    // other characters leave it free, so "01x1" and "1x0?" free the indices 2, 5 and 7. The second
    // step has no such array and adds nothing.
    write("vimo_GameJSON/tutorial_0007.json",
          R"({"steps":[{"disabledGemsArray":["01x1","1x0?"]},{"tapLayer":{}}]})");
    for (long seed : {1L, 5L, 9L, 77L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        // Set again for each seed, because the previous pass has used the count down to 0.
        vimo_ConfigCsvData::GameCanGift = true;
        vimo_ConfigCsvData::GameGiftSkillType = 4;
        vimo_ConfigCsvData::GameGiftCount = 3;
        if (map_) map_->removeFromParent(true);
        vimo_Map* map = buildBoard(7, filled(2, 4));
        const std::vector<bool> expected = {true, true, false, true, true, false, true, false};
        EXPECT_EQ(map->getExcluded(), expected);
        // Three distinct picks among the three cells the tutorial leaves free.
        int balls = 0;
        for (int i = 0; i < 8; ++i) {
            vimo_Object* p = map->objMatrix[static_cast<size_t>(i)];
            if (p && p->getObjSkillType() == SkillType::Caiqiu) {
                ++balls;
                EXPECT_FALSE(expected[static_cast<size_t>(i)]) << i;
            }
        }
        EXPECT_EQ(balls, 3);
        EXPECT_EQ(vimo_ConfigCsvData::GameGiftCount, 0);
    }
}

TEST_F(BoardTest, LineGiftsUpgradePiecesOfTheGiftColour) {
    vimo_ConfigCsvData::GameCanGift = true;
    vimo_ConfigCsvData::GameGiftSkillType = 2;  // column special
    vimo_ConfigCsvData::GameGiftCondType = 0;   // colour "A"
    vimo_ConfigCsvData::GameGiftCount = 2;
    LevelPlan plan;
    plan.tiles = {"XXX", "XXX", "XXX"};
    plan.pieces = {"ABA", "BCB", "A#B|B|A"};
    vimo_Map* map = buildBoard(1, plan);
    // The charged "A" may be drawn but takes no gift, so one or two of the other three are upgraded.
    int upgraded = 0;
    for (auto& p : map->objMatrix) {
        if (p->getObjSkillType() == SkillType::V) {
            EXPECT_EQ(p->getKindKey(), "A");
            // A column special that still had an action would mean the charged piece had been
            // upgraded after all.
            EXPECT_EQ(p->getObjActionType(), ActionType::None);
            ++upgraded;
        } else {
            EXPECT_EQ(p->getObjSkillType(), SkillType::Normal);
        }
    }
    EXPECT_GE(upgraded, 1);
    // If both draws hit plain A pieces, two are upgraded, the count is 0 and both flags are off.
    // If one draw hits the charged A, one gift stays in the count and both flags stay on, so that
    // a later piece can take it.
    EXPECT_EQ(vimo_ConfigCsvData::GameGiftCount, 2 - upgraded);
    EXPECT_EQ(vimo_ConfigCsvData::GameInitGiftFinish, upgraded < 2);
    EXPECT_EQ(vimo_ConfigCsvData::GameCanGift, upgraded < 2);
}

TEST_F(BoardTest, GiftsWithoutTheirColourWaitForLaterPieces) {
    vimo_ConfigCsvData::GameCanGift = true;
    vimo_ConfigCsvData::GameGiftSkillType = 1;  // row special
    vimo_ConfigCsvData::GameGiftCondType = 3;   // colour "D"
    vimo_ConfigCsvData::GameGiftCount = 1;
    LevelPlan plan;
    plan.tiles = {"XX"};
    plan.pieces = {"AB"};
    vimo_Map* map = buildBoard(1, plan);
    EXPECT_TRUE(vimo_ConfigCsvData::GameInitGiftFinish);
    for (auto& p : map->objMatrix) EXPECT_EQ(p->getObjSkillType(), SkillType::Normal);

    auto other = vimo_Object::create(0, 0, "B", false);
    EXPECT_EQ(other->getObjSkillType(), SkillType::Normal);
    // Creating a piece is itself what hands out a waiting gift: the B above left it alone, this D
    // takes it, the count goes from 1 to 0 and both flags are cleared, so the next D is plain.
    auto later = vimo_Object::create(0, 0, "D", false);
    EXPECT_EQ(later->getObjSkillType(), SkillType::H);
    EXPECT_EQ(vimo_ConfigCsvData::GameGiftCount, 0);
    EXPECT_FALSE(vimo_ConfigCsvData::GameInitGiftFinish);
    EXPECT_FALSE(vimo_ConfigCsvData::GameCanGift);
    auto afterwards = vimo_Object::create(0, 0, "D", false);
    EXPECT_EQ(afterwards->getObjSkillType(), SkillType::Normal);
}

TEST_F(BoardTest, ZAndBlankCodesLeaveTheCellEmptyAndNMakesAColourBall) {
    LevelPlan plan;
    plan.tiles = {"XXXX"};
    // The bars split the row into four codes, needed because "A#T" is longer than one character.
    // The part after '#' sets the action of the piece, the part before it the kind.
    plan.pieces = {"Z| |N|A#T"};
    vimo_Map* map = buildBoard(1, plan);
    EXPECT_EQ(map->getObj(0, 0), nullptr);
    EXPECT_EQ(map->getObj(0, 1), nullptr);
    ASSERT_NE(map->getObj(0, 2), nullptr);
    EXPECT_EQ(map->getObj(0, 2)->getObjSkillType(), SkillType::Caiqiu);
    EXPECT_EQ(map->getObj(0, 3)->getObjActionType(), ActionType::Jiashi);
}

TEST_F(BoardTest, ALevelThatCannotBeReadGivesAnEmptyBoard) {
    UserData::sharedUserData()->currentLevel = 5;
    // Created directly, since buildBoard would write the missing file. The frames that follow run
    // the update over a board with no cells.
    map_ = vimo_Map::create(5);  // no file for level 5
    scene_->addChild(map_.get());
    frames(3);
    EXPECT_EQ(map_->getRows() * map_->getCols(), 0);
    EXPECT_TRUE(map_->objMatrix.empty());
    EXPECT_NE(map_->getPropsBar(), nullptr);
}

TEST_F(BoardTest, ZOrdersOfTheBoardsLayers) {
    LevelPlan plan;
    plan.tiles = {"XX"};
    plan.pieces = {"AB"};
    plan.overlays = {"I."};
    vimo_Map* map = buildBoard(1, plan);
    // What counts is the ranking: cells, pieces, mask, props bar, overlays. The background is a
    // child of the mask node and so has its place in the order through it.
    EXPECT_EQ(map->getGrid(0, 0)->getZOrder(), 0);
    EXPECT_EQ(map->getObj(0, 0)->getZOrder(), 1000);
    EXPECT_EQ(map->getMaskNode()->getZOrder(), 10000);
    EXPECT_EQ(map->getPropsBar()->getZOrder(), 10001);
    EXPECT_EQ(map->getAppend(0, 0)->getZOrder(), 2000001);
    EXPECT_EQ(map->getBackground()->getParent(), map->getMaskNode());
}
