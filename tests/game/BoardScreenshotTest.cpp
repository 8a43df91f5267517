#include <filesystem>

#include "BoardFixture.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"

using boardtest::BoardTest;
using boardtest::LevelPlan;

#ifdef VIMO_WITH_GL

namespace {

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(const std::vector<uint8_t>& rgba, int width, int height, engine::Vec2 p) {
    const int x = static_cast<int>(p.x);
    const int y = height - 1 - static_cast<int>(p.y);  // rows are read back top row first
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

}  // namespace

// Renders a built board offscreen and saves it as "board.png" in the build folder for a look; the pixel
// checks catch a mask that hides the playable cells or shows the board squares through a hole.
TEST_F(BoardTest, BoardRendersCellsPiecesOverlaysBordersAndMask) {
    auto platform = engine::SdlPlatform::createOffscreen(720, 1280);
    if (!platform) GTEST_SKIP() << "no offscreen GL context (Mesa/EGL) on this machine";
    engine::Settings::instance().setInt("PRO_1_CONT", 2);
    engine::Settings::instance().setInt("PRO_2_CONT", 0);
    LevelPlan plan;
    plan.tiles = {"OXXXXXXXO", "XXXXXXXXX", "XXGGWGGXX", "XXXOOOXXX", "XXXOXOXXX",
                  "XXXOOOXXX", "XXRRRRRXX", "XXXXXXXXX", "OXXXXXXXO"};
    plan.pieces = {".........", ".|A#B|.|.|.|.|.|B#T|.",
                   ".........", ".........",
                   ".........", ".........",
                   ".........", "..S.K.J..",
                   "........."};
    plan.overlays = {".........", ".........", "I.......C", ".........", ".........",
                     ".........", ".........", "..T...D..", "........."};
    plan.spawn = {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}};
    vimo_ConfigCsvData::GameCanGift = true;
    vimo_ConfigCsvData::GameGiftSkillType = 4;
    vimo_ConfigCsvData::GameGiftCount = 1;
    vimo_Map* map = buildBoard(1, plan);
    map->getObj(2, 2)->ChangeObjSkillType(SkillType::H);
    map->getObj(6, 6)->ChangeObjSkillType(SkillType::V);
    frames(3);

    const std::string path = std::string(VIMO_BUILD_DIR) + "/board.png";
    ASSERT_TRUE(platform->renderer()->screenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    int width = 0, height = 0;
    const std::vector<uint8_t> rgba = platform->renderer()->readPixels(width, height);
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 1280);

    // The corner of a playable square (the cell inside the ring of holes) shows the square's blue; a
    // hole shows the background, which is never that blue.
    const engine::Vec2 cornerOfSquare = map->positionOfItem(4, 4) + engine::Vec2(-30, -30);
    const Pixel square = pixelAt(rgba, width, height, cornerOfSquare);
    EXPECT_GT(square.b, 150) << square.r << "," << square.g << "," << square.b;
    const engine::Vec2 holeCentre = map->positionOfItem(3, 4);
    const Pixel hole = pixelAt(rgba, width, height, holeCentre);
    EXPECT_LT(hole.b, 150) << hole.r << "," << hole.g << "," << hole.b;
}

#endif
