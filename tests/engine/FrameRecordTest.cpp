/*
 * Checks which parts of the frame are reported as changed between two recorded frames. The first
 * table compares frames of simple squares, where a shape with an equal partner in the other frame
 * must cost nothing. The next test covers how damage rectangles are merged, clipped to the frame
 * and limited in number. The last table keeps the shape the same and changes part of its texture,
 * so the damage comes from the content versions and the changed texel areas. A record is filled
 * with shapes, finished, and then compared with the earlier one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/FrameRecord.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// A frame of square shapes, each named by a letter: the letter places it (its own column) and a digit
// after it changes its colour, so "a b c" and "a b1 c" differ only in b.
FrameRecord frameOf(const std::string& shapes) {
    FrameRecord f;
    for (size_t i = 0; i < shapes.size(); ++i) {
        char name = shapes[i];
        // Spaces and digits place no shape. A digit is read together with the letter before it.
        if (name == ' ' || (name >= '0' && name <= '9')) continue;
        // A letter without a digit gets shade 0, so "b" and "b0" are the same shape. The length
        // check keeps the last letter from looking past the end.
        uint8_t shade = i + 1 < shapes.size() && shapes[i + 1] >= '0' && shapes[i + 1] <= '9'
                            ? uint8_t(shapes[i + 1] - '0')
                            : 0;
        // Columns are 10 wide and squares 8, so c covers 20 to 28 and neighbours never touch.
        int x = (name - 'a') * 10;
        Vertex v[4] = {{float(x), 0, 0, 0, shade, 0, 0, 255},
                       {float(x + 8), 0, 1, 0, shade, 0, 0, 255},
                       {float(x), 8, 0, 1, shade, 0, 0, 255},
                       {float(x + 8), 8, 1, 1, shade, 0, 0, 255}};
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        // The bounds must match the vertices, since these tests read the damage back by column.
        f.addShape({}, v, 4, idx, 6, {x, 0, x + 8, 8});
    }
    f.finish();
    return f;
}

// The letters whose squares the damage covers.
std::string damaged(const std::string& last, const std::string& now) {
    // Turns damage rectangles back into letters in alphabetical order, which is why the expected
    // strings are sorted whatever the drawing order.
    std::vector<PixelRect> damage;
    frameOf(now).addDamageSince(frameOf(last), damage);
    std::string letters;
    for (char c = 'a'; c <= 'z'; ++c) {
        // A letter counts when one rectangle spans its full width; height is not looked at.
        // Letters absent from both frames are tested too, so a rectangle that is too wide shows up
        // as extra letters. The break lists a letter once even if several rectangles cover it.
        int x = (c - 'a') * 10;
        for (const PixelRect& r : damage)
            if (r.x0 <= x && x + 8 <= r.x1 && !r.empty()) {
                letters += c;
                break;
            }
    }
    return letters;
}

// Two frames in the notation of frameOf, and the letters expected to be damaged between them.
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

// A removed shape damages the place it used to cover, so "a b c" against an empty frame gives
// "abc". In the twin case the b at the end equals the old b, but pairing those two in drawing
// order would leave c to t without partners. The expected "bu" demands that they keep theirs. The
// long runs check that matching finds its place again after 18 shapes come or go.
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
                      Case{"a long run added, the rest after it kept", "a u v w x y z",
                           "a b c d e f g h i j k l m n o p q r s u v w x y z", "bcdefghijklmnopqrs"},
                      Case{"a long run removed, the rest after it kept",
                           "a b c d e f g h i j k l m n o p q r s u v w x y z", "a u v w x y z",
                           "bcdefghijklmnopqrs"},
                      Case{"one changed in place while its twin is drawn far ahead",
                           "a b c d e f g h i j k l m n o p q r s t",
                           "a b9 c d e f g h i j k l m n o p q r s t b u", "bu"},
                      Case{"all removed", "a b c", "", "abc"},
                      Case{"the first frame's shapes all replaced", "a b c", "d e f", "abcdef"}));

TEST(FrameRecordJoin, JoinsNearRectanglesAndKeepsAtMostTheNumberAsked) {
    const PixelRect frame{0, 0, 400, 400};
    // The first two are 2 pixels apart and become one, although four rectangles would be allowed.
    // The last lies wholly outside the frame.
    std::vector<PixelRect> damage = {
        {0, 0, 10, 10}, {12, 0, 20, 10}, {300, 300, 310, 310}, {-50, -50, -40, -40}};
    FrameRecord::joinDamage(damage, frame, 4);
    ASSERT_EQ(damage.size(), 2u) << "near ones joined, the one off the frame dropped";
    EXPECT_EQ(damage[0], (PixelRect{0, 0, 20, 10}));
    EXPECT_EQ(damage[1], (PixelRect{300, 300, 310, 310}));

    // Here the limit of 2 forces joins across gaps of 90. Joining the row gives 210 x 10 = 2100,
    // while joining the first with the far one alone would already cover 10 x 310 = 3100.
    damage = {{0, 0, 10, 10}, {100, 0, 110, 10}, {200, 0, 210, 10}, {0, 300, 10, 310}};
    FrameRecord::joinDamage(damage, frame, 2);
    ASSERT_EQ(damage.size(), 2u);
    // The sum is compared so that the order of the two results does not matter.
    long area = damage[0].area() + damage[1].area();
    EXPECT_EQ(area, 210 * 10 + 10 * 10) << "the three in a row joined, the one far above kept alone";
}

// A picture drawn again in part changes the frame only where that part shows: its changed texels are
// mapped through the quad that lays the picture (placed, scaled, mirrored), one texel and one pixel more
// around; a quad that does not lay it upright counts whole. A picture changed twice since the last frame
// changed where either change reached.
struct PartCase {
    // Positions are in world units, changes in texels and the expected damage in frame pixels.
    const char* what;
    Vertex quad[4];  // at version 1 and 2 alike
    PixelRect changed;
    PixelRect earlier;  // a change before it since the last frame (the whole picture, a part, or none)
    // For the left half at twice the size, texels 8 to 16 widen to 7 to 17, double to 14 to 34,
    // and with one pixel more around give 33 to 55 across. Damage stops at the quad's edge, so the
    // part reaching past it ends at 84 and not at 103.
    PixelRect damage;
};
// An empty area marks a case without an earlier change; the test then skips that step.
constexpr PixelRect kNoChange{0, 0, 0, 0};
constexpr PixelRect kWholePicture{0, 0, 64, 64};

class FrameRecordPicturePart : public ::testing::TestWithParam<PartCase> {};

TEST_P(FrameRecordPicturePart, DamagesWhereTheChangedPartShows) {
    const PartCase& c = GetParam();
    RefPtr<Texture> picture = Texture::createRenderTarget(64, 64);
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    // Records the picture at its content version of the moment. The lambda therefore has to run
    // once before the changes and once after them, with the quad the same both times.
    auto frameShowing = [&] {
        FrameRecord f;
        f.setPixelScale(2, 2);  // two frame pixels per world unit
        FrameRecord::Look look;
        look.texture = picture.get();
        look.version = picture->contentVersion();
        // The corners may come in any order, so the bounds are taken over the four of them.
        float minX = c.quad[0].x, maxX = minX, minY = c.quad[0].y, maxY = minY;
        for (const Vertex& v : c.quad) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        // World units times the scale of 2: 10 to 42 becomes 20 to 84.
        f.addShape(look, c.quad, 4, idx, 6, {int(minX * 2), int(minY * 2), int(maxX * 2), int(maxY * 2)});
        f.finish();
        return f;
    };
    FrameRecord before = frameShowing();
    if (c.earlier != kNoChange) {
        // The mark comes first and counts as a new version; the limit then narrows that latest
        // change to a part.
        picture->markContentChanged();
        picture->limitLastChange(c.earlier);
    }
    // With an earlier change the picture is now two versions on, so the damage must reach around
    // both parts. Texels 8 to 16 and 40 to 48 together widen to 7 to 49, which lands on pixels 26
    // to 70.
    picture->markContentChanged();
    picture->limitLastChange(c.changed);
    std::vector<PixelRect> damage;
    frameShowing().addDamageSince(before, damage);
    // Merging to one rectangle makes the result comparable however many pieces were reported. The
    // frame is far larger than the quad, so clipping here cannot hide damage that is too wide.
    FrameRecord::joinDamage(damage, {0, 0, 1000, 1000}, 1);
    ASSERT_EQ(damage.size(), 1u) << c.what;
    EXPECT_EQ(damage[0], c.damage) << c.what;
}

// The picture (64 x 64 texels) laid over world (10, 20)-(42, 52), i.e. frame pixels (20, 40)-(84, 104):
// one texel per frame pixel. Texels (8, 4)-(16, 12), one more around: (7, 3)-(17, 13).
INSTANTIATE_TEST_SUITE_P(
    Table, FrameRecordPicturePart,
    ::testing::Values(PartCase{"laid upright",
                               {{10, 20, 0, 0}, {42, 20, 1, 0}, {10, 52, 0, 1}, {42, 52, 1, 1}},
                               {8, 4, 16, 12},
                               kNoChange,
                               {20 + 7 - 1, 40 + 3 - 1, 20 + 17 + 1, 40 + 13 + 1}},
                      PartCase{"mirrored top to bottom",
                               {{10, 20, 0, 1}, {42, 20, 1, 1}, {10, 52, 0, 0}, {42, 52, 1, 0}},
                               {8, 4, 16, 12},
                               kNoChange,
                               {20 + 7 - 1, 104 - 13 - 1, 20 + 17 + 1, 104 - 3 + 1}},
                      PartCase{"its corners given in another order",
                               {{42, 52, 1, 1}, {10, 20, 0, 0}, {42, 20, 1, 0}, {10, 52, 0, 1}},
                               {8, 4, 16, 12},
                               kNoChange,
                               {20 + 7 - 1, 40 + 3 - 1, 20 + 17 + 1, 40 + 13 + 1}},
                      PartCase{"only its left half laid, at twice the size",
                               {{10, 20, 0, 0}, {42, 20, 0.5f, 0}, {10, 52, 0, 1}, {42, 52, 0.5f, 1}},
                               {8, 4, 16, 12},
                               kNoChange,
                               {20 + 14 - 1, 40 + 3 - 1, 20 + 34 + 1, 40 + 13 + 1}},
                      PartCase{"the part reaching past the quad",
                               {{10, 20, 0, 0}, {42, 20, 0.5f, 0}, {10, 52, 0, 1}, {42, 52, 0.5f, 1}},
                               {24, 4, 40, 12},
                               kNoChange,
                               {20 + 46 - 1, 40 + 3 - 1, 84, 40 + 13 + 1}},
                      PartCase{"turned a quarter: the whole quad",
                               {{10, 20, 1, 0}, {42, 20, 1, 1}, {10, 52, 0, 0}, {42, 52, 0, 1}},
                               {8, 4, 16, 12},
                               kNoChange,
                               {20, 40, 84, 104}},
                      PartCase{"changed whole before: the whole quad",
                               {{10, 20, 0, 0}, {42, 20, 1, 0}, {10, 52, 0, 1}, {42, 52, 1, 1}},
                               {8, 4, 16, 12},
                               kWholePicture,
                               {20, 40, 84, 104}},
                      PartCase{"changed in another part before: around both",
                               {{10, 20, 0, 0}, {42, 20, 1, 0}, {10, 52, 0, 1}, {42, 52, 1, 1}},
                               {8, 4, 16, 12},
                               {40, 30, 48, 40},
                               {20 + 7 - 1, 40 + 3 - 1, 20 + 49 + 1, 40 + 41 + 1}}));

}  // namespace
