/*
 * Removes cell layers and overlays on one-row boards and checks what stands in their place once
 * the animation time has passed. Each check builds the board, runs a frame, holds the old object
 * by a RefPtr, strikes or recovers it, lets time pass and then asks the map what occupies column
 * 1. The stones on the board never fall or match, so nothing but that call changes it.
 */
#include "BoardFixture.h"

using boardtest::BoardTest;
using boardtest::LevelPlan;

namespace {

// Both strings hold one character per column, so overlays must be as long as tiles, or empty to
// leave that layer of the plan alone.
LevelPlan cellsRow(const std::string& tiles, const std::string& overlays = "") {
    LevelPlan plan;
    plan.tiles = {tiles};
    plan.pieces = {std::string(tiles.size(), 'S')};  // stones: nothing falls, nothing matches
    if (!overlays.empty()) plan.overlays = {overlays};
    return plan;
}

}  // namespace

TEST_F(BoardTest, CellLayersClearThroughTheirSuccessors) {
    struct Case {
        char tile;
        std::vector<std::string> afterEachClear;
    };
    const Case cases[] = {
        {'W', {"G", "X"}},  // two layers take two clears
        {'G', {"X"}},
        {'R', {"X"}},
        {'X', {"X"}},  // the plain cell has nothing to clear and stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.tile));
        if (map_) map_->removeFromParent(true);
        vimo_Map* map = buildBoard(1, cellsRow(std::string("X") + c.tile + "X"));
        frames(1);
        for (const std::string& expected : c.afterEachClear) {
            // The RefPtr keeps the old cell alive once the board lets go of it, so its parent can
            // still be read below.
            engine::RefPtr<vimo_LowGrid> before = map->getGrid(0, 1);
            before->RemoveLowGrid();
            EXPECT_TRUE(before->getIsRemoveing());
            seconds(0.5f);
            vimo_LowGrid* after = map->getGrid(0, 1);
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->getKind().key(), expected);
            EXPECT_EQ(after->getPosition(), map->positionOfItem(0, 1));
            // The plain X has no successor and stays in place, so the checks for an exchange apply
            // only when the letter changed.
            if (expected != std::string(1, c.tile)) {
                EXPECT_EQ(before->getParent(), nullptr);
                EXPECT_EQ(after->getParent(), map);
                EXPECT_FALSE(after->getIsRemoveing());
            }
        }
    }
}

TEST_F(BoardTest, RecoverToNormalMakesAPlainCellOnce) {
    vimo_Map* map = buildBoard(1, cellsRow("XWX"));
    frames(1);
    engine::RefPtr<vimo_LowGrid> cell = map->getGrid(0, 1);
    cell->recoverToNormal();
    cell->recoverToNormal();
    seconds(1.2f);
    EXPECT_EQ(map->getGrid(0, 1)->getKind().key(), "X");
    EXPECT_EQ(cell->getParent(), nullptr);
    int cells = 0;
    for (const auto& child : map->getChildren())
        if (dynamic_cast<vimo_LowGrid*>(child.get())) ++cells;
    // A second recovery that made its own plain cell would leave four cells here for the three
    // columns.
    EXPECT_EQ(cells, 3);
}

TEST_F(BoardTest, StruckOverlaysLeaveTheirSuccessorOrNothing) {
    struct Case {
        char overlay;
        const char* successor;  // "" for none
    };
    const Case cases[] = {{'I', ""}, {'C', ""}, {'D', "C"}, {'T', ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.overlay));
        if (map_) map_->removeFromParent(true);
        vimo_Map* map = buildBoard(1, cellsRow("XXX", std::string(".") + c.overlay + "."));
        frames(1);
        engine::RefPtr<vimo_Append> overlay = map->getAppend(0, 1);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getZOrder(), vimo_Append::kBoardZ);
        overlay->RemoveAppend();
        EXPECT_TRUE(overlay->getIsRemoveing());
        seconds(0.3f);  // the strike's frame event has passed
        // D already shows its successor C at this point, although the struck D is still playing
        // out on the map.
        vimo_Append* now = map->getAppend(0, 1);
        if (*c.successor) {
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->getKind().key(), c.successor);
            EXPECT_FALSE(now->getIsRemoveing());
        } else {
            EXPECT_EQ(now, nullptr);
        }
        // The struck overlay plays its animation to the end, then the pool takes it off the board.
        EXPECT_EQ(overlay->getParent(), map);
        seconds(0.3f);
        EXPECT_EQ(overlay->getParent(), nullptr);
    }
}
