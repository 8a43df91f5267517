/*
 * Keeps the faces as children and shows one according to the enabled and selected flags; the
 * methods that change a flag finish with showFace. Selection affects just the look, while activate
 * runs the callback.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

RefPtr<MenuItem> MenuItem::create(Node* normal, Node* pressed, Callback callback) {
    return create(normal, pressed, nullptr, std::move(callback));
}

RefPtr<MenuItem> MenuItem::create(Node* normal, Node* pressed, Node* disabled, Callback callback) {
    auto item = RefPtr<MenuItem>::adopt(new MenuItem());
    item->setAnchorPoint({0.5f, 0.5f});
    item->callback_ = std::move(callback);
    for (Node* face : {normal, pressed, disabled}) {
        if (!face) continue;
        // Puts the normal face's corner at the item's origin, so it fills the rectangle that
        // containsWorldPoint tests.
        face->setAnchorPoint({0, 0});
        face->setPosition(0, 0);
        item->addChild(face);
    }
    item->normal_ = normal;
    item->pressed_ = pressed;
    item->disabled_ = disabled;
    if (normal) item->setContentSize(normal->getContentSize());
    item->showFace();
    return item;
}

void MenuItem::setEnabled(bool e) {
    enabled_ = e;
    // Otherwise an item disabled while held would show its pressed face when enabled again.
    if (!e) selected_ = false;
    showFace();
}

void MenuItem::selected() {
    selected_ = enabled_;
    showFace();
}

void MenuItem::unselected() {
    selected_ = false;
    showFace();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item from its menu, which could drop the last other reference.
    RefPtr<MenuItem> keepAlive(this);
    Callback cb = callback_;  // the callback may replace itself
    cb(this);
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).contains(convertToNodeSpace(world));
}

// Exactly one face shows: disabled when disabled (if there is one), pressed while held, else normal.
void MenuItem::showFace() {
    // A disabled item without a disabled face shows the normal one, as selected_ is false while it
    // is disabled.
    bool showDisabled = !enabled_ && disabled_;
    bool showPressed = !showDisabled && selected_ && pressed_;
    if (normal_) normal_->setVisible(!showDisabled && !showPressed);
    if (pressed_) pressed_->setVisible(showPressed);
    if (disabled_) disabled_->setVisible(showDisabled);
}

}  // namespace engine
