#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

// A widget of a UI layout. Widgets are nodes; their names come from the layout file.
//
// Touches reach a widget through the touch group holding its layout. A touch that begins on a visible,
// enabled, touch-enabled widget (see acceptsTouchAt) is that widget's until it ends: its listener hears
// Began, then Moved for every move, then Ended when the finger is lifted inside the widget or Canceled
// when it is lifted outside (or the touch is cancelled), as classic UI toolkits do.
class Widget : public Node {
public:
    static RefPtr<Widget> create();
    ~Widget() override;

    // A disabled widget takes no new touch, nor do the widgets below it.
    void setEnabled(bool e);
    bool isEnabled() const;
    void setTouchEnabled(bool e);
    bool isTouchEnabled() const;
    // True when the world point lies in the widget's content rectangle.
    virtual bool hitTest(Vec2 world) const;
    // Visible with all its ancestors, enabled with all its ancestor widgets, touch-enabled, hit, and not
    // outside an ancestor panel that clips its children.
    bool acceptsTouchAt(Vec2 world) const;
    // A touch that began on the widget is held and the finger is inside it.
    bool isHighlighted() const { return highlighted_; }

    using TouchListener = std::function<void(Widget* sender, TouchEventType type)>;
    // The widget's one touch listener (a second call replaces the first).
    void addTouchEventListener(TouchListener l);

    // The first widget with that name at any depth below (or this one).
    Widget* seekByName(const std::string& name);
    Widget* seekByTag(int tag);

    // The layout file this widget was built from ("" for widgets made in code).
    const std::string& getLayoutFile() const { return layoutFile_; }
    void setLayoutFile(const std::string& file) { layoutFile_ = file; }
    // The root of a loaded tree: the UI animations of its file play on it until it is gone.
    bool isLayoutRoot() const { return layoutRoot_; }
    void setLayoutRoot(bool root) { layoutRoot_ = root; }
    // Whether the children are drawn and touched only inside the widget's rectangle.
    virtual bool clipsChildren() const { return false; }

    // Touch handling, called by the touch group with world points. Began returns whether it takes the
    // touch (it does when acceptsTouchAt holds).
    virtual bool onTouchBegan(Vec2 world);
    virtual void onTouchMoved(Vec2 world);
    virtual void onTouchEnded(Vec2 world);
    virtual void onTouchCancelled(Vec2 world);

protected:
    Widget();
    // For the looks of pressed and disabled states.
    virtual void onHighlightChanged() {}
    virtual void onEnabledChanged() {}
    // Calls the listener; the widget stays alive until it returns.
    void notify(TouchEventType type);
    void setHighlighted(bool h);

private:
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool highlighted_ = false;
    bool layoutRoot_ = false;
    TouchListener listener_;
    std::string layoutFile_;
};

// Finds a widget by name anywhere in the tree under root; null (logged once) when there is none.
Widget* seekWidgetByName(Widget* root, const std::string& name);
Widget* seekWidgetByTag(Widget* root, int tag);

}  // namespace engine::ui

// The widget types (headers of their own): Panel, ImageView, Button (normal/pressed/disabled),
// CheckBox (isSelected/setSelected, a selected-changed listener), Slider (getPercent/setPercent, a
// percent-changed listener), TextAtlas (setString/getString), TextLabel (setText/getText).
// LayoutLoader::load(path) builds a widget tree from a layout file (cached, purgeable).
// TouchGroup (a Layer) holds layouts and takes touches at a priority; setModal(true) takes every touch.
// UIAnimationManager::instance().play(layoutPath, animationName, onEnd) plays a named UI animation.
