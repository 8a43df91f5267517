/*
 * Turns a touch into highlighting and activation of the child items, with selected_ holding the
 * item currently highlighted.
 */
#include "engine/scene/Menu.h"

namespace engine {

Menu::Menu() {
    setTouchEnabled(true, kDefaultPriority, true);
}

RefPtr<Menu> Menu::create() {
    return RefPtr<Menu>::adopt(new Menu());
}

MenuItem* Menu::itemAt(Vec2 world) const {
    // Goes backwards, so where two items overlap the later child wins.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& t) {
    if (!enabled_ || !isVisibleInTree() || selected_) return false;
    MenuItem* item = itemAt(t.location);
    if (!item) return false;
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& t) {
    MenuItem* item = itemAt(t.location);
    // Sliding from one item to another moves the highlight along, and sliding off leaves none. The
    // touch stays claimed, so coming back highlights again.
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (item) item->selected();
}

// Fires only when released on the item that is highlighted.
void Menu::onTouchEnded(const Touch& t) {
    // Taken out first, so the item stays alive and the menu's state is already reset when the
    // callback runs.
    RefPtr<MenuItem> item = std::move(selected_);
    selected_.reset();
    if (!item) return;
    item->unselected();
    if (itemAt(t.location) == item.get()) item->activate();
}

void Menu::onTouchCancelled(const Touch& t) {
    (void)t;
    if (selected_) selected_->unselected();
    selected_.reset();
}

void Menu::onExit() {
    // Layer::onExit removes the touch listener, after which no end or cancel event could clear the
    // highlight.
    if (selected_) selected_->unselected();
    selected_.reset();
    Layer::onExit();
}

}  // namespace engine
