/*
 * Turns the level's score into a bar percentage and the percentage into stars. Each call of add
 * raises the score, redraws the label and bar, and hands the percentage to lightStarsFor, which
 * lights a star when it falls inside that star's window. The star scores have to be set before
 * points are added, since the percentage divides by them and by their differences. Drawing is
 * optional: score and stars are counted even when build or setScoreLabel has not run.
 */
#include "level/vimo_ScoreMeter.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

// The bar lies lowest, and a lit star sits one step above the mark it covers.
constexpr int kBarZ = 2;
constexpr int kMarkZ = 101;
constexpr int kLitStarZ = 102;

}  // namespace

float vimo_ScoreMeter::barPercentFor(int points, int m1, int m2, int m3) {
    auto quotient100 = [](int above, int span) -> float {
        return static_cast<float>(above) / static_cast<float>(span) * 100.0f;
    };
    // Each star score closes about a third of the bar. With star scores 1000, 2000 and 3000, a
    // score of 700 gives 70 * 0.33 = 23.1, 1600 gives 60 * 0.333 + 33.3 = 53.28, and 3000 gives
    // 99.9. The last branch has no upper limit, so higher scores pass 100.
    double result;
    if (points < m1) {
        result = static_cast<double>(quotient100(points, m1)) * 0.33;
    } else if (points < m2) {
        result = static_cast<double>(quotient100(points - m1, m2 - m1)) * 0.333 + 33.3;
    } else {
        result = static_cast<double>(quotient100(points - m2, m3 - m2)) * 0.333 + 66.6;
    }
    return static_cast<float>(result);
}

int vimo_ScoreMeter::starWindowOf(float percent) {
    // Percentages between the windows, such as 40, give 0 and light nothing.
    if (percent >= 20 && percent <= 26) return 1;
    if (percent >= 50 && percent <= 60) return 2;
    if (percent >= 90) return 3;
    return 0;
}

float vimo_ScoreMeter::popDelayFor(int window, float percent, bool fixedPoints) {
    switch (window) {
        case 1:
            // The further the bar is past the window's offset, the sooner the pop: 23.1 percent
            // gives 0.5 + 0.099, about 0.6 seconds.
            return 0.5f - (percent - 33) * 0.01f;
        case 2:
            return 0.5f - (percent - (fixedPoints ? 66 : 64)) * 0.01f;
        case 3:
            return 0.5f - (percent - 98) * 0.01f;
        default:
            return 0;
    }
}

void vimo_ScoreMeter::setStarScores(int m1, int m2, int m3) {
    m1_ = m1;
    m2_ = m2;
    m3_ = m3;
}

void vimo_ScoreMeter::build(Node* layer, ui::Widget* layout, Vec2 ring) {
    auto ringSprite = Sprite::create("vimo_Assets/Fraction_1.png");
    auto bar = ProgressTimer::create(ringSprite);
    bar->setType(ProgressTimer::Type::Radial);
    bar->setReverseDirection(true);
    bar->setPosition(ring);
    bar->setPercentage(0);
    // Only a raw pointer is kept, so the bar lives as long as the layer holds it as a child; the
    // same goes for the star sprites below.
    bar_ = bar.get();
    layer->addChild(bar_, kBarZ);

    const char* marks[3] = {"game_1star_2", "game_2star_2", "game_3star_2"};
    Vec2 markPlaces[3];
    for (int i = 0; i < 3; ++i) {
        ui::Widget* mark = layout ? ui::seekWidgetByName(layout, marks[i]) : nullptr;
        markPlaces[i] = (mark ? mark->getPosition() : Vec2()) + ring;
        auto sprite = Sprite::create("vimo_Assets/game_star1.png");
        sprite->setPosition(markPlaces[i]);
        starMarks_[i] = sprite.get();
        layer->addChild(sprite, kMarkZ);
    }
    for (int i = 0; i < 3; ++i) {
        auto sprite = Sprite::create("vimo_Assets/game_star0.png");
        sprite->setPosition(markPlaces[i]);
        sprite->setVisible(false);
        litStars_[i] = sprite.get();
        layer->addChild(sprite, kLitStarZ);
    }
}

void vimo_ScoreMeter::setScoreLabel(ui::TextAtlas* label) {
    scoreLabel_ = label;
    // Shows the current score at once, so a label set after points were added is not left behind.
    if (scoreLabel_) scoreLabel_->setString(std::to_string(score_));
}

void vimo_ScoreMeter::add(int points, bool fixedPoints) {
    score_ += points;
    if (scoreLabel_) scoreLabel_->setString(std::to_string(score_));
    barPercent_ = barPercentFor(score_, m1_, m2_, m3_);
    // The bar moves in whole percents, 53.28 being drawn as 53, and is left alone above 100. The
    // unrounded value still decides the stars.
    if (barPercent_ <= 100 && bar_) bar_->setPercentage(static_cast<float>(static_cast<int>(barPercent_)));
    lightStarsFor(barPercent_, fixedPoints);
}

void vimo_ScoreMeter::showStar(int index) {
    starLit_[index] = true;
    if (litStars_[index]) litStars_[index]->setVisible(true);
}

void vimo_ScoreMeter::popStar(int index, float delay) {
    showStar(index);
    Sprite* star = litStars_[index];
    if (!star) return;
    // A high enough score makes the delay negative, for example 0.5 - 0.52 at 150 percent in the
    // third window, so it is held at zero.
    star->runAction(Sequence::create({DelayTime::create(std::max(0.0f, delay)), ScaleTo::create(0.2f, 1.2f),
                                      ScaleTo::create(0.1f, 1.0f)})
                        .get());
}

void vimo_ScoreMeter::lightStarsFor(float percent, bool fixedPoints) {
    const int window = starWindowOf(percent);
    if (window == 0) return;
    if (fixedPoints) {
        // For a bonus that lands in window 3 with no star lit, stars 1 and 2 appear at once and
        // only the third pops.
        for (int i = 0; i < window - 1; ++i)
            if (!starLit_[i]) showStar(i);
    }
    const int index = window - 1;
    // A window is reached many times as points come in; the star already lit ends it here, so the
    // pop plays once and stars_ is not set again.
    if (starLit_[index]) return;
    // Window 3 opens at 90 percent, so the bar is filled by hand to look complete when the last
    // star lights.
    if (window == 3 && bar_) bar_->setPercentage(100);
    popStar(index, popDelayFor(window, percent, fixedPoints));
    stars_ = window;
}
