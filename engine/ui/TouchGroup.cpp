/*
 * Finds the top-most widget under a new touch and routes the rest of that touch to it.
 * onTouchBegan asks widgetAt, which searches the layouts with topMostAt, and keeps the widget that
 * accepts in touched_. Move, end and cancel reach it through liveTouched, so they do nothing when
 * no widget holds the touch.
 */
#include "engine/ui/TouchGroup.h"

namespace engine::ui {

namespace {
// Top-most first: what is drawn last is hit first. A node draws its negative-z children, then itself,
// then the rest, so the search runs the other way round.
Widget* topMostAt(Node* node, Vec2 world) {
    if (!node->isVisible()) return nullptr;
    const auto& children = node->getChildren();
    size_t i = children.size();
    // Relies on the children being in ascending z order. With z values -1, 0 and 2 the loop tries
    // 2, then 0, and stops with i at 1; the node itself comes next, then the child at -1.
    for (; i > 0 && children[i - 1]->getZOrder() >= 0; --i)
        if (Widget* w = topMostAt(children[i - 1].get(), world)) return w;
    if (auto* self = dynamic_cast<Widget*>(node); self && self->acceptsTouchAt(world)) return self;
    for (; i > 0; --i)
        if (Widget* w = topMostAt(children[i - 1].get(), world)) return w;
    return nullptr;
}
}  // namespace

RefPtr<TouchGroup> TouchGroup::create() {
    return RefPtr<TouchGroup>::adopt(new TouchGroup());
}

TouchGroup::TouchGroup() {
    setTouchEnabled(true, 0, true);
}

void TouchGroup::setTouchPriority(int priority) {
    setTouchEnabled(true, priority, true);
}

void TouchGroup::addWidget(Widget* root) {
    if (root) addChild(root);
}

void TouchGroup::removeWidget(Widget* root) {
    if (root && root->getParent() == this) removeChild(root);
}

void TouchGroup::clear() {
    // Dropped first, so the rest of a touch in progress reaches no widget and the group keeps none
    // alive.
    touched_ = nullptr;
    removeAllChildren();
}

Widget* TouchGroup::getWidgetByName(const std::string& name) const {
    for (const auto& child : getChildren()) {
        if (auto* w = dynamic_cast<Widget*>(child.get()))
            if (Widget* found = w->seekByName(name)) return found;
    }
    return nullptr;
}

Widget* TouchGroup::widgetAt(Vec2 world) const {
    const auto& children = getChildren();
    for (size_t i = children.size(); i > 0; --i)
        if (Widget* w = topMostAt(children[i - 1].get(), world)) return w;
    return nullptr;
}

RefPtr<Widget> TouchGroup::liveTouched() const {
    // A widget taken off the stage by a listener hears no more of the touch.
    return touched_ && touched_->isRunning() ? touched_ : nullptr;
}

bool TouchGroup::onTouchBegan(const Touch& t) {
    touched_ = nullptr;
    if (!isVisibleInTree() && !modal_) return false;
    RefPtr<Widget> w = widgetAt(t.location);
    if (w && w->onTouchBegan(t.location)) {
        // Set only after the Began listener has run; if that listener took the widget off the
        // stage, liveTouched filters it out later.
        touched_ = w;
        return true;
    }
    return modal_;
}

void TouchGroup::onTouchMoved(const Touch& t) {
    if (RefPtr<Widget> w = liveTouched()) w->onTouchMoved(t.location);
}

void TouchGroup::onTouchEnded(const Touch& t) {
    RefPtr<Widget> w = liveTouched();
    // Cleared before the call, so a listener finds no touched widget; the local reference keeps
    // the widget alive meanwhile.
    touched_ = nullptr;
    if (w) w->onTouchEnded(t.location);
}

void TouchGroup::onTouchCancelled(const Touch& t) {
    RefPtr<Widget> w = liveTouched();
    touched_ = nullptr;
    if (w) w->onTouchCancelled(t.location);
}

void TouchGroup::onExit() {
    touched_ = nullptr;
    Layer::onExit();
}

}  // namespace engine::ui
