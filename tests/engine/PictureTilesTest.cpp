#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/PictureTiles.h"

namespace enginetest {
namespace {

using namespace engine;

// A picture of width x height, top row first, every pixel `fill`, with some columns painted over.
struct Picture {
    int width, height;
    std::vector<uint8_t> rgba;
    Picture(int w, int h, std::array<uint8_t, 4> fill) : width(w), height(h) {
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), fill.begin(), fill.end());
    }
    Picture& columns(int x0, int x1, std::array<uint8_t, 4> c) {
        for (int y = 0; y < height; ++y)
            for (int x = x0; x < x1; ++x) pixel(x, y, c);
        return *this;
    }
    Picture& pixel(int x, int yTop, std::array<uint8_t, 4> c) {
        std::copy(c.begin(), c.end(), rgba.begin() + (long(yTop) * width + x) * 4);
        return *this;
    }
};

constexpr std::array<uint8_t, 4> kOpaque{10, 20, 30, 255}, kEmpty{0, 0, 0, 0}, kHalf{60, 0, 0, 128};

std::vector<std::array<float, 4>> rects(const std::vector<Rect>& r) {
    std::vector<std::array<float, 4>> out;
    for (const Rect& x : r) out.push_back({x.minX(), x.minY(), x.size.width, x.size.height});
    return out;
}

struct TilesCase {
    const char* name;
    Picture picture;
    std::vector<std::array<float, 4>> opaque, blended;
};

class PictureTilesTest : public ::testing::TestWithParam<TilesCase> {};

TEST_P(PictureTilesTest, SortsTilesByWhatLayingThemOverTheFrameNeeds) {
    const TilesCase& c = GetParam();
    PictureTiles tiles;
    tiles.sort(c.picture.rgba, c.picture.width, c.picture.height);
    ASSERT_TRUE(tiles.isSorted());
    EXPECT_EQ(rects(tiles.opaque()), c.opaque);
    EXPECT_EQ(rects(tiles.blended()), c.blended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTilesTest,
    ::testing::Values(
        // 40 x 20: two rows of tiles (16 and 4 pixels high, y counted from the bottom), the last column
        // of tiles 8 wide.
        TilesCase{"OpaqueEmptyAndBlendedColumns",
                  Picture(40, 20, kEmpty).columns(0, 16, kOpaque).columns(32, 40, kHalf),
                  {{0, 4, 16, 16}, {0, 0, 16, 4}},
                  {{32, 4, 8, 16}, {32, 0, 8, 4}}},
        TilesCase{"NeighboursOfOneKindJoin", Picture(48, 16, kOpaque), {{0, 0, 48, 16}}, {}},
        TilesCase{"OnePixelShortOfOpaqueBlends",
                  Picture(32, 16, kOpaque).pixel(20, 3, {10, 20, 30, 254}),
                  {{0, 0, 16, 16}},
                  {{16, 0, 16, 16}}},
        // Colour added without alpha (an additive glow) still changes the frame.
        TilesCase{"ColourWithoutAlphaIsNotEmpty",
                  Picture(16, 16, kEmpty).pixel(5, 5, {40, 0, 0, 0}),
                  {},
                  {{0, 0, 16, 16}}},
        TilesCase{"AllEmptyDrawsNothing", Picture(33, 17, kEmpty), {}, {}}),
    [](const ::testing::TestParamInfo<TilesCase>& info) { return std::string(info.param.name); });

// Without reading the picture back: the whole pixels around what was drawn blend, the rest is empty.
TEST(PictureTiles, BoundsOfWhatWasDrawnBlendAndTheRestIsEmpty) {
    PictureTiles tiles;
    tiles.blendWithin(Rect(10.5f, -3, 20.2f, 8.4f), 24, 16);
    EXPECT_TRUE(tiles.opaque().empty());
    EXPECT_EQ(rects(tiles.blended()), (std::vector<std::array<float, 4>>{{10, 0, 14, 6}}))
        << "widened to whole pixels, cut to the picture";
    tiles.blendWithin(Rect(), 24, 16);
    EXPECT_TRUE(tiles.isSorted());
    EXPECT_TRUE(tiles.blended().empty()) << "nothing drawn, nothing to lay";
}

// An opaque picture laid under a cover leaves out exactly the tiles the cover hides with opaque tiles of
// its own: where the cover blends or is empty, what is beneath shows through and must be laid.
TEST(PictureTiles, AnOpaquePictureIsLaidWhereTheCoverDoesNotHideIt) {
    struct Case {
        const char* name;
        const PictureTiles* cover;
        int width, height;
        std::vector<std::array<float, 4>> laid;
    };
    PictureTiles frame;  // 48 x 20: opaque | blended | empty columns of tiles, two rows of tiles
    frame.sort(Picture(48, 20, kEmpty).columns(0, 16, kOpaque).columns(16, 32, kHalf).rgba, 48, 20);
    PictureTiles unread;
    unread.blendWithin(Rect(0, 0, 48, 20), 48, 20);
    const Case cases[] = {
        {"HiddenColumnLeftOut", &frame, 48, 20, {{16, 4, 32, 16}, {16, 0, 32, 4}}},
        {"NoCoverLaidWhole", nullptr, 48, 20, {{0, 4, 48, 16}, {0, 0, 48, 4}}},
        // A cover sorted for another frame size says nothing about this one.
        {"CoverOfAnotherSize", &frame, 64, 20, {{0, 4, 64, 16}, {0, 0, 64, 4}}},
        // Known only from bounds, the cover blends everywhere: it hides nothing.
        {"CoverNotReadBack", &unread, 48, 20, {{0, 4, 48, 16}, {0, 0, 48, 4}}},
    };
    for (const Case& c : cases) {
        PictureTiles tiles;
        tiles.opaqueOutside(c.cover, c.width, c.height);
        EXPECT_TRUE(tiles.isSorted()) << c.name;
        EXPECT_EQ(rects(tiles.opaque()), c.laid) << c.name;
        EXPECT_TRUE(tiles.blended().empty()) << c.name;
    }
    PictureTiles allHidden;
    allHidden.sort(Picture(40, 20, kOpaque).rgba, 40, 20);
    PictureTiles tiles;
    tiles.opaqueOutside(&allHidden, 40, 20);
    EXPECT_TRUE(tiles.opaque().empty()) << "a cover opaque all over leaves nothing to lay";
}

TEST(PictureTiles, TooFewPixelsLeaveItUnsorted) {
    PictureTiles tiles;
    tiles.sort(std::vector<uint8_t>(10, 255), 4, 4);
    EXPECT_FALSE(tiles.isSorted());
    EXPECT_TRUE(tiles.opaque().empty());
}

}  // namespace
}  // namespace enginetest
