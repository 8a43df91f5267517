/*
 * Builds each numbered level of the real game content and compares the board with the level data
 * cell by cell. The fixture supplies the scene and fresh singletons, but the asset root is
 * switched from its throw-away folder to the real assets. Creating the map also loads the level
 * data, so the codes are read from vimo_LevelJsonData after the map exists.
 */
#include <filesystem>

#include "BoardFixture.h"

using boardtest::BoardTest;

namespace {

// Counts up from 1.json and stops at the first gap: with files 1, 2 and 4 the answer is 2, and
// level 4 goes untested.
int levelCount() {
    int n = 0;
    while (std::filesystem::exists(std::string(VIMO_ASSETS) + "/vimo_GuankaData/" + std::to_string(n + 1) +
                                   ".json"))
        ++n;
    return n;
}

int runThrough(vimo_Map* map, int row, int col) {
    vimo_Object* p = map->getObj(row, col);
    if (!p) return 0;
    auto same = [&](int r, int c) {
        vimo_Object* q = map->getObj(r, c);
        return q && q->getKind()[OBJ::kColour] == p->getKind()[OBJ::kColour];
    };
    int best = 0;
    for (auto [dr, dc] : {std::pair{1, 0}, std::pair{0, 1}}) {
        int n = 1;
        for (int k = 1; same(row + dr * k, col + dc * k); ++k) ++n;
        for (int k = 1; same(row - dr * k, col - dc * k); ++k) ++n;
        best = std::max(best, n);
    }
    return best;
}

}  // namespace

// Every level of the game's content builds a board that stands as its file says.
TEST_F(BoardTest, EveryLevelOfTheContentBuildsItsBoard) {
    // The fixture's TearDown puts back the root that was set before the test.
    engine::Files::instance().setAssetRoot(VIMO_ASSETS);
    const int levels = levelCount();
    if (levels == 0) GTEST_SKIP() << "no level files under " << VIMO_ASSETS;
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Seeding with the level's own number keeps its draws the same whatever the levels before
        // it consumed.
        srand48(level);
        if (map_) map_->removeFromParent(true);
        UserData::sharedUserData()->currentLevel = level;
        map_ = vimo_Map::create(level);
        scene_->addChild(map_.get());
        vimo_Map* map = map_.get();
        const auto* data = vimo_LevelJsonData::getInstance();
        ASSERT_GT(map->getRows() * map->getCols(), 0);
        ASSERT_LE(map->getRows() * map->getCols(), vimo_Map::kMaxCells);
        for (int row = 0; row < map->getRows(); ++row) {
            for (int col = 0; col < map->getCols(); ++col) {
                // One index serves the tile, piece and overlay codes alike.
                const size_t i = static_cast<size_t>(map->indexOf(row, col));
                vimo_LowGrid* cell = map->getGrid(row, col);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->getKind().key(), data->tileCodes[i]);
                const std::string& code = data->pieceCodes[i];
                vimo_Object* piece = map->getObj(row, col);
                // A hole wins over the file's piece code: it stays empty even where a kind is
                // given.
                if (cell->isHole() || code == " " || code == "Z") {
                    EXPECT_EQ(piece, nullptr) << row << "," << col;
                } else {
                    ASSERT_NE(piece, nullptr) << row << "," << col;
                    EXPECT_EQ(piece->getParent(), map);
                    if (code != "@") {
                        // The key leaves out the action: "A#B" gives "A", and a code without '#'
                        // is compared whole.
                        EXPECT_EQ(piece->getKindKey(), code.substr(0, code.find('#')));
                    } else {
                        // Checked for drawn pieces alone, as the level may itself give kinds that
                        // form a run.
                        EXPECT_LT(runThrough(map, row, col), 3) << row << "," << col;
                    }
                }
                const bool overlay = !cell->isHole() && data->subjoinCodes[i] != "@";
                EXPECT_EQ(map->getAppend(row, col) != nullptr, overlay) << row << "," << col;
            }
        }
        frames(2);
    }
}
