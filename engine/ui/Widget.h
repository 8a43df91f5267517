#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

// A widget of a UI layout. Widgets are nodes; their names come from the layout file.
class Widget : public Node {
public:
    static RefPtr<Widget> create();

    void setEnabled(bool e);
    bool isEnabled() const;
    void setTouchEnabled(bool e);
    bool isTouchEnabled() const;
    // True when the world point lies in the widget's content rectangle.
    virtual bool hitTest(Vec2 world) const;

    using TouchListener = std::function<void(Widget* sender, TouchEventType type)>;
    void addTouchEventListener(TouchListener l);

    // The first widget with that name at any depth below (or this one).
    Widget* seekByName(const std::string& name);
};

// Finds a widget by name anywhere in the tree under root; null (logged once) when there is none.
Widget* seekWidgetByName(Widget* root, const std::string& name);

}  // namespace engine::ui

// The widget types (headers of their own): Panel, ImageView, Button (normal/pressed/disabled),
// CheckBox (isSelected/setSelected, a selected-changed listener), Slider (getPercent/setPercent, a
// percent-changed listener), TextAtlas (setString/getString), TextLabel (setText/getText).
// LayoutLoader::load(path) builds a widget tree from a layout file (cached, purgeable).
// TouchGroup (a Layer) holds layouts and takes touches at a priority; setModal(true) takes every touch.
// UIAnimationManager::instance().play(layoutPath, animationName, onEnd) plays a named UI animation.
