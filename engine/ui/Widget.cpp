/*
 * Decides whether a widget takes a touch, turns the touch into highlight changes and listener
 * events, and searches widget trees. onTouchBegan checks acceptsTouchAt; the later handlers rely
 * on the caller to pass only touches that began here, and test just the widget's rectangle. Each
 * handler updates the highlight before calling notify, so the listener reads the new state.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/ui/UIAnimationManager.h"

namespace engine::ui {

RefPtr<Widget> Widget::create() {
    return RefPtr<Widget>::adopt(new Widget());
}

Widget::Widget() = default;

Widget::~Widget() {
    // The manager holds a plain pointer to a layout root, which must be cleared before the
    // widget's memory goes.
    if (layoutRoot_) UIAnimationManager::instance().forgetRoot(this);
}

void Widget::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    onEnabledChanged();
}

bool Widget::isEnabled() const {
    return enabled_;
}

void Widget::setTouchEnabled(bool e) {
    touchEnabled_ = e;
}

bool Widget::isTouchEnabled() const {
    return touchEnabled_;
}

bool Widget::hitTest(Vec2 world) const {
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).contains(convertToNodeSpace(world));
}

bool Widget::acceptsTouchAt(Vec2 world) const {
    if (!touchEnabled_ || !isVisibleInTree() || !hitTest(world)) return false;
    // Walks up to the top of the tree; nodes that are not widgets cannot refuse the touch. A
    // button scrolled outside its clipping panel is refused here although its own hit test passed.
    for (const Node* n = this; n; n = n->getParent()) {
        const Widget* w = dynamic_cast<const Widget*>(n);
        if (!w) continue;
        if (!w->isEnabled()) return false;
        if (w != this && w->clipsChildren() && !w->hitTest(world)) return false;
    }
    return true;
}

void Widget::addTouchEventListener(TouchListener l) {
    listener_ = std::move(l);
}

void Widget::notify(TouchEventType type) {
    RefPtr<Widget> keep(this);
    // A copy: the listener may replace itself while it runs.
    TouchListener listener = listener_;
    if (listener) listener(this, type);
}

void Widget::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    onHighlightChanged();
}

bool Widget::onTouchBegan(Vec2 world) {
    if (!acceptsTouchAt(world)) return false;
    setHighlighted(true);
    notify(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Vec2 world) {
    // The widget keeps the touch when the finger slides off; only the highlight goes, and it comes
    // back with the finger.
    setHighlighted(hitTest(world));
    notify(TouchEventType::Moved);
}

void Widget::onTouchEnded(Vec2 world) {
    // Tested before the highlight hook runs, since an override may alter the widget. For a 100 x
    // 40 widget, a lift at local (50, 20) gives Ended and one at (150, 20) gives Canceled.
    bool inside = hitTest(world);
    setHighlighted(false);
    notify(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(Vec2) {
    setHighlighted(false);
    notify(TouchEventType::Canceled);
}

namespace {
template <typename Match>
Widget* seek(Node* node, const Match& match) {
    // Tests a node before its children and goes down each branch in child order, so the first
    // match in that order wins among duplicates. Plain nodes never match, but their children are
    // still searched.
    if (auto* w = dynamic_cast<Widget*>(node); w && match(w)) return w;
    for (const auto& child : node->getChildren())
        if (Widget* found = seek(child.get(), match)) return found;
    return nullptr;
}
}  // namespace

Widget* Widget::seekByName(const std::string& name) {
    return seek(this, [&](Widget* w) { return w->getName() == name; });
}

Widget* Widget::seekByTag(int tag) {
    return seek(this, [&](Widget* w) { return w->getTag() == tag; });
}

Widget* seekWidgetByName(Widget* root, const std::string& name) {
    // A null root counts as not found and takes the same logged path as a missing name.
    Widget* found = root ? root->seekByName(name) : nullptr;
    if (!found)
        LOG_ONCE(LogLevel::Warning, "%s: no widget named \"%s\"",
                 root && !root->getLayoutFile().empty() ? root->getLayoutFile().c_str() : "(no layout)",
                 name.c_str());
    return found;
}

Widget* seekWidgetByTag(Widget* root, int tag) {
    return root ? root->seekByTag(tag) : nullptr;
}

}  // namespace engine::ui
