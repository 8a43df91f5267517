#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// Holds menu items (its children) and gives them the touch: the item under the finger at touch-down is
// highlighted while the finger stays on it and fires when released on it. Touch priority -128 unless
// changed; swallows the touches it claims (those that begin on an enabled, visible item).
class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;

    static RefPtr<Menu> create();
    void addItem(MenuItem* item) { addChild(item); }
    // A menu inside a scroll view may let touches through (swallow false) so that a drag begun on an item
    // still scrolls.
    void setTouchPriority(int priority, bool swallow = true) { setTouchEnabled(true, priority, swallow); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    MenuItem* selectedItem() const { return selected_.get(); }

    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;
    void onExit() override;

protected:
    Menu();
    // The enabled, visible item under the world point, top-most first.
    MenuItem* itemAt(Vec2 world) const;

private:
    RefPtr<MenuItem> selected_;
    bool enabled_ = true;
};

}  // namespace engine
