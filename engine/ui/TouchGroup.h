#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A layer that holds loaded layouts and hands them the touches of its place in the touch order. It takes
// a touch that begins on a widget that accepts it (the top-most one: later children over earlier ones,
// children over their parent) and swallows it; a touch that begins elsewhere goes on to the handlers
// after it. A modal group takes and swallows every touch, still handing it to a widget that accepts it.
class TouchGroup : public Layer {
public:
    static RefPtr<TouchGroup> create();

    // Registers the group with that priority (lower values are served first).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority(); }
    void setModal(bool modal) { modal_ = modal; }
    bool isModal() const { return modal_; }

    void addWidget(Widget* root);
    void removeWidget(Widget* root);
    void clear();
    // The first widget of that name in any layout the group holds.
    Widget* getWidgetByName(const std::string& name) const;
    // The widget that would take a touch beginning at that world point, or null.
    Widget* widgetAt(Vec2 world) const;
    // The widget holding the current touch, or null.
    Widget* getTouchedWidget() const { return touched_.get(); }

    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;
    void onExit() override;

protected:
    TouchGroup();

private:
    // The touched widget, while it is still on the stage.
    RefPtr<Widget> liveTouched() const;
    RefPtr<Widget> touched_;
    bool modal_ = false;
};

}  // namespace engine::ui
