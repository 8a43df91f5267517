#pragma once

#include <array>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class ProgressTimer;
class Sprite;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

// The score meter of the top panel: the score label, the radial score bar and the three star marks
// with the stars that light over them. It keeps the level's score and the stars it has won so far.
class vimo_ScoreMeter {
public:
    // barPercent: quotient and factor 100 in single precision, the 0.33/0.333 factors and sums in
    // double, the result rounded to single.
    static float barPercentFor(int score, int m1, int m2, int m3);
    // The star window (1..3) the percentage lies in, bounds inclusive; 0 for none.
    static int starWindowOf(float barPercent);
    // Pop delay of a star; fixedPoints selects the second window's other offset.
    static float popDelayFor(int window, float barPercent, bool fixedPoints);

    // The level's three star scores.
    void setStarScores(int m1, int m2, int m3);
    // The bar and the marks, drawn by the level layer around the score ring of its top panel; the mark
    // places are read from the layout (a missing layout leaves them on the ring).
    void build(engine::Node* layer, engine::ui::Widget* layout, engine::Vec2 ring);
    void setScoreLabel(engine::ui::TextAtlas* label);
    // Adds points: the label, the bar, and a star whose window the bar reaches. Fixed points (the end
    // bonus) may jump over windows: the stars below are then shown without their pop.
    void add(int points, bool fixedPoints);

    int score() const { return score_; }
    int stars() const { return stars_; }
    float barPercent() const { return barPercent_; }
    bool isStarLit(int index) const { return index >= 0 && index < 3 && starLit_[index]; }
    engine::ProgressTimer* bar() const { return bar_; }
    const std::array<engine::Sprite*, 3>& litStars() const { return litStars_; }

private:
    void lightStarsFor(float percent, bool fixedPoints);
    void popStar(int index, float delay);
    void showStar(int index);

    int m1_ = 0, m2_ = 0, m3_ = 0;
    int score_ = 0;
    int stars_ = 0;
    float barPercent_ = 0;
    // Whether a star is lit is kept apart from its sprite, so that the count of stars does not depend
    // on the top panel's art being there.
    std::array<bool, 3> starLit_{};
    engine::ui::TextAtlas* scoreLabel_ = nullptr;
    engine::ProgressTimer* bar_ = nullptr;
    std::array<engine::Sprite*, 3> starMarks_{};
    std::array<engine::Sprite*, 3> litStars_{};
};
