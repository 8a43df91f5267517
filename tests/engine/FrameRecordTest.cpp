#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/FrameRecord.h"

using namespace engine;

namespace {

// A frame of square shapes, each named by a letter: the letter places it (its own column) and a digit
// after it changes its colour, so "a b c" and "a b1 c" differ only in b.
FrameRecord frameOf(const std::string& shapes) {
    FrameRecord f;
    for (size_t i = 0; i < shapes.size(); ++i) {
        char name = shapes[i];
        if (name == ' ' || (name >= '0' && name <= '9')) continue;
        uint8_t shade = i + 1 < shapes.size() && shapes[i + 1] >= '0' && shapes[i + 1] <= '9'
                            ? uint8_t(shapes[i + 1] - '0')
                            : 0;
        int x = (name - 'a') * 10;
        Vertex v[4] = {{float(x), 0, 0, 0, shade, 0, 0, 255},
                       {float(x + 8), 0, 1, 0, shade, 0, 0, 255},
                       {float(x), 8, 0, 1, shade, 0, 0, 255},
                       {float(x + 8), 8, 1, 1, shade, 0, 0, 255}};
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        f.addShape({}, v, 4, idx, 6, {x, 0, x + 8, 8});
    }
    return f;
}

// The letters whose squares the damage covers.
std::string damaged(const std::string& last, const std::string& now) {
    std::vector<PixelRect> damage;
    frameOf(now).addDamageSince(frameOf(last), damage);
    std::string letters;
    for (char c = 'a'; c <= 'z'; ++c) {
        int x = (c - 'a') * 10;
        for (const PixelRect& r : damage)
            if (r.x0 <= x && x + 8 <= r.x1 && !r.empty()) {
                letters += c;
                break;
            }
    }
    return letters;
}

struct Case {
    const char* what;
    const char* last;
    const char* now;
    const char* damaged;
};

class FrameRecordDamage : public ::testing::TestWithParam<Case> {};

TEST_P(FrameRecordDamage, CoversExactlyTheShapesWithoutAnEqualPartner) {
    EXPECT_EQ(damaged(GetParam().last, GetParam().now), GetParam().damaged) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameRecordDamage,
    ::testing::Values(Case{"the same frame", "a b c d", "a b c d", ""},
                      Case{"one shape recoloured", "a b c d", "a b1 c d", "b"},
                      Case{"two far apart", "a b c d e f", "a1 b c d e f1", "af"},
                      Case{"one added in the middle", "a b d e", "a b c d e", "c"},
                      Case{"one removed in the middle", "a b c d e", "a b d e", "c"},
                      Case{"one added and another changed", "a b d e f", "a b c d e f2", "cf"},
                      Case{"one moved to the end of the order", "a b c d e", "a c d e b", "b"},
                      Case{"added at the start", "b c", "a b c", "a"},
                      Case{"all removed", "a b c", "", "abc"},
                      Case{"the first frame's shapes all replaced", "a b c", "d e f", "abcdef"}));

TEST(FrameRecordJoin, JoinsNearRectanglesAndKeepsAtMostTheNumberAsked) {
    const PixelRect frame{0, 0, 400, 400};
    std::vector<PixelRect> damage = {
        {0, 0, 10, 10}, {12, 0, 20, 10}, {300, 300, 310, 310}, {-50, -50, -40, -40}};
    FrameRecord::joinDamage(damage, frame, 4);
    ASSERT_EQ(damage.size(), 2u) << "near ones joined, the one off the frame dropped";
    EXPECT_EQ(damage[0], (PixelRect{0, 0, 20, 10}));
    EXPECT_EQ(damage[1], (PixelRect{300, 300, 310, 310}));

    damage = {{0, 0, 10, 10}, {100, 0, 110, 10}, {200, 0, 210, 10}, {0, 300, 10, 310}};
    FrameRecord::joinDamage(damage, frame, 2);
    ASSERT_EQ(damage.size(), 2u);
    long area = damage[0].area() + damage[1].area();
    EXPECT_EQ(area, 210 * 10 + 10 * 10) << "the three in a row joined, the one far above kept alone";
}

}  // namespace
