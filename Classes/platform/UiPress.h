#pragma once

#include <functional>
#include <initializer_list>

#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

// The one feel of a layout button on every screen: a press shrinks it, a cancel grows it back, and the
// release grows it back before the screen's action runs. Each screen keeps its own busy flag, its sound
// and which widget it scales; this only moves the button.
class UiPress {
public:
    static constexpr float kPressTime = 0.1f;
    static constexpr float kPressedScale = 0.8f;

    // Shrinks the button to `pressedScale` on a press and grows it back to `restScale` on a cancel. True
    // when the touch was released on the button, which is when the screen acts.
    static bool follow(engine::ui::Widget* button, engine::ui::TouchEventType type,
                       float pressedScale = kPressedScale, float restScale = 1.0f);
    // Grows the released button back to `restScale` and then runs the action; the button lives until
    // the action ran.
    static void restoreThen(engine::ui::Widget* button, std::function<void()> action, float restScale = 1.0f);
    // Moves the button to that scale in the press time.
    static void scaleTo(engine::ui::Widget* button, float scale);
    // Blocks the screen's presses now and frees them after the given time on the screen's own clock, so
    // a screen that leaves takes the pending release with it.
    static void holdBusy(engine::Node* screen, bool& busy, float seconds, const char* key = "notBusy");

    // Tags a layout button and hands its touches to the screen's handler; returns the button (none when
    // the layout lacks it).
    static engine::ui::Widget* wire(engine::ui::Widget* button, int tag,
                                    engine::ui::Widget::TouchListener handler);

    // Enables or disables a button and shows which: the layouts' disabled pictures are their normal
    // ones, so a button that cannot be pressed is dimmed.
    static void setUsable(engine::ui::Widget* button, bool usable);
    static constexpr engine::Color3B kDisabledTint{130, 130, 130};

    // Where a screen's native advertisement goes: the lowest lower edge of its buttons, above the
    // screen's own origin, as a share of the visible height (0 without a button). Read from the widget
    // tree at rest, before an opening animation moves the panel.
    static float lowerEdgeShare(const engine::Node* screen,
                                std::initializer_list<const engine::ui::Widget*> buttons);

    // A dialog darkens the whole visible screen behind its buttons.
    static void dimBehind(engine::Node* dialog);
    // Puts the dialog's layout into a touch group of that priority which keeps every touch from the
    // screen underneath, and returns the group (owned by the dialog).
    static engine::ui::TouchGroup* addModalLayout(engine::Node* dialog, engine::ui::Widget* layout,
                                                  int priority);
};
