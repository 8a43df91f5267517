/*
 * Checks the static arithmetic that turns a score into a bar percentage, the percentage into a
 * star window, and window plus percentage into a pop delay. No layer, scene or frame loop is
 * needed, as each result depends on the arguments alone. Tables cover single values and window
 * edges; one later test chains the first two steps.
 */
#include <gtest/gtest.h>

#include "level/vimo_HappyLayer.h"

namespace {

// Star scores of the examples below: one star from 300, two from 500, three from 800.
constexpr int kM1 = 300, kM2 = 500, kM3 = 800;

struct BarCase {
    int score;
    float expected;  // exact single-precision result
    const char* why;
};

class ScoreBarPercent : public testing::TestWithParam<BarCase> {};

TEST_P(ScoreBarPercent, FollowsTheMixedPrecisionFormula) {
    const BarCase& c = GetParam();
    // Equality is exact on purpose: the three candidates for score 59 are neighbouring floats, so
    // EXPECT_FLOAT_EQ, which allows 4 units in the last place, would accept them all.
    EXPECT_EQ(vimo_HappyLayer::barPercentFor(c.score, kM1, kM2, kM3), c.expected) << c.why;
}

// Below the first star score the slope is 33, so 170 / 300 * 33 = 18.7; at 300 the bar steps to
// 33.3 rather than 33.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScoreBarPercent,
    testing::Values(
        BarCase{0, 0.0f, "no points"},
        // 59 tells the formula apart from an all-double (6.48999977) or all-float (6.49000072) one.
        BarCase{59, 6.490000247955322f, "quotient in single, factor 0.33 in double"},
        BarCase{170, 18.700000762939453f, "below the first window"},
        BarCase{250, 27.499998092651367f, "just above the first window"},
        BarCase{300, 33.29999923706055f, "exactly the first star score"},
        BarCase{500, 66.5999984741211f, "exactly the second star score"},
        BarCase{800, 99.9000015258789f, "the third star score shows 99.9"},
        BarCase{801, 100.01100158691406f, "passes 100 just above the third star score"}));

TEST(ScoreBar, ThirdStarScoreReadsNinetyNinePointNine) {
    EXPECT_EQ(vimo_HappyLayer::barPercentFor(kM3, kM1, kM2, kM3), 99.9f);
    // Unevenly spaced star scores give the same 99.9, so the result does not hang on the
    // 300/500/800 set.
    EXPECT_EQ(vimo_HappyLayer::barPercentFor(2400, 1000, 2000, 2400), 99.9f);
}

struct WindowCase {
    float percent;
    int window;
};

class StarWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(StarWindow, BoundsAreInclusive) {
    EXPECT_EQ(vimo_HappyLayer::starWindowOf(GetParam().percent), GetParam().window) << GetParam().percent;
}

// Windows are 20 to 26, 50 to 60, and from 90 up, still 3 past 100; 0 means none.
INSTANTIATE_TEST_SUITE_P(Edges, StarWindow,
                         testing::Values(WindowCase{19.99f, 0}, WindowCase{20.0f, 1}, WindowCase{26.0f, 1},
                                         WindowCase{26.01f, 0}, WindowCase{49.99f, 0}, WindowCase{50.0f, 2},
                                         WindowCase{60.0f, 2}, WindowCase{60.01f, 0}, WindowCase{89.99f, 0},
                                         WindowCase{90.0f, 3}, WindowCase{100.011f, 3}));

TEST(StarWindow, AJumpFrom170To250OverTheFirstWindowLandsInNone) {
    const float before = vimo_HappyLayer::barPercentFor(170, kM1, kM2, kM3);
    const float after = vimo_HappyLayer::barPercentFor(250, kM1, kM2, kM3);
    EXPECT_LT(before, 20.0f);
    EXPECT_GT(after, 26.0f);
    EXPECT_EQ(vimo_HappyLayer::starWindowOf(before), 0);
    EXPECT_EQ(vimo_HappyLayer::starWindowOf(after), 0);
}

TEST(StarPop, DelayShrinksAsTheBarRunsAhead) {
    EXPECT_FLOAT_EQ(vimo_HappyLayer::popDelayFor(1, 23.0f, false), 0.6f);
    EXPECT_FLOAT_EQ(vimo_HappyLayer::popDelayFor(2, 54.0f, false), 0.6f);
    // Differs from the line above only in the flag, which adds 0.02.
    EXPECT_FLOAT_EQ(vimo_HappyLayer::popDelayFor(2, 54.0f, true), 0.62f);
    EXPECT_FLOAT_EQ(vimo_HappyLayer::popDelayFor(3, 98.0f, false), 0.5f);
}

}  // namespace
