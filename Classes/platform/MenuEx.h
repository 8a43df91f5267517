#pragma once

#include "engine/scene/Menu.h"

// A touch menu inside a scrolling list: a release fires the highlighted item only when the finger
// moved less than 20 points on both axes since touch-down, so scrolling the list presses nothing.
class MenuEx : public engine::Menu {
public:
    static engine::RefPtr<MenuEx> create();

    bool onTouchBegan(const engine::Touch& t) override;
    void onTouchEnded(const engine::Touch& t) override;

    engine::Vec2 getTouchStart() const { return touchStart_; }
    static constexpr float kDragTolerance = 20.0f;

protected:
    MenuEx() = default;

private:
    engine::Vec2 touchStart_;
};
