/*
 * Tells a tap from a drag by comparing the release point with the touch-down point.
 */
#include "platform/MenuEx.h"

#include <cmath>

engine::RefPtr<MenuEx> MenuEx::create() {
    return engine::RefPtr<MenuEx>::adopt(new MenuEx());
}

bool MenuEx::onTouchBegan(const engine::Touch& t) {
    touchStart_ = t.location;
    return Menu::onTouchBegan(t);
}

void MenuEx::onTouchEnded(const engine::Touch& t) {
    // Read before the cancel below drops the highlight.
    engine::RefPtr<engine::MenuItem> item(selectedItem());
    // Moving exactly 20 points already counts as a drag.
    const bool tap = std::fabs(t.location.x - touchStart_.x) < kDragTolerance &&
                     std::fabs(t.location.y - touchStart_.y) < kDragTolerance;
    // Un-highlights without firing, then fires only a tap.
    Menu::onTouchCancelled(t);
    if (item && tap) item->activate();
}
