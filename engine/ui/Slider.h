#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// A bar with a ball; the percent (0..100) is where the ball stands along the bar, left to right. A touch
// on the bar or the ball moves the ball under the finger, on touch-down and on every move: the percent
// becomes the finger's place along the bar (rounded, held to 0..100), and the percent listener hears each
// change after the touch listener has heard the touch. setPercent from code tells no listener.
// Touch-enabled from the start.
class Slider : public Widget {
public:
    static RefPtr<Slider> create();

    void loadBarTexture(const std::string& path);
    void loadProgressBarTexture(const std::string& path);
    void loadBallTexture(const std::string& path);
    int getPercent() const { return percent_; }
    void setPercent(int percent);
    // The percent a world point along the bar stands for.
    int percentAt(Vec2 world) const;
    Sprite* getBall() const { return ball_.get(); }

    using PercentListener = std::function<void(Slider* sender, int percent)>;
    // The one percent-changed listener (a second call replaces the first).
    void addEventListener(PercentListener l);

    // The bar's rectangle or the ball's.
    bool hitTest(Vec2 world) const override;
    bool onTouchBegan(Vec2 world) override;
    void onTouchMoved(Vec2 world) override;
    void setContentSize(Size s) override;

protected:
    Slider();

private:
    void dragTo(Vec2 world);
    void placeParts();
    RefPtr<Sprite> bar_;
    RefPtr<Sprite> progress_;
    RefPtr<Sprite> ball_;
    int percent_ = 0;
    bool sizeSet_ = false;
    PercentListener percentListener_;
};

}  // namespace engine::ui
