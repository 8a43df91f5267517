/*
 * Runs the press animation of layout buttons and the small jobs that dialogs share. A screen's
 * touch handler passes its events to follow and, once that answers true, starts its own action
 * through restoreThen. Nothing is stored here: the busy flag belongs to the screen, and animations
 * and timers run on the nodes passed in.
 */
#include "platform/UiPress.h"

#include <algorithm>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"

using namespace engine;

bool UiPress::follow(ui::Widget* button, ui::TouchEventType type, float pressedScale, float restScale) {
    if (!button) return false;
    switch (type) {
        case ui::TouchEventType::Began:
            scaleTo(button, pressedScale);
            return false;
        case ui::TouchEventType::Canceled:
            scaleTo(button, restScale);
            return false;
        // The button is still shrunk at this point; the caller has to grow it back, normally with
        // restoreThen.
        case ui::TouchEventType::Ended:
            return true;
        default:
            return false;
    }
}

// Without a button the action is dropped too, not run at once.
void UiPress::restoreThen(ui::Widget* button, std::function<void()> action, float restScale) {
    if (!button) return;
    // The callback's copy of this reference keeps the button alive until the sequence lets go of
    // the callback.
    RefPtr<ui::Widget> keep(button);
    button->runAction(Sequence::create({ScaleTo::create(kPressTime, restScale),
                                        CallFunc::create([keep, action = std::move(action)] {
                                            if (action) action();
                                        })})
                          .get());
}

void UiPress::holdBusy(Node* screen, bool& busy, float seconds, const char* key) {
    busy = true;
    // The timer writes through this raw address, so the flag must live as long as the screen's
    // timers, as a member of the screen does.
    bool* flag = &busy;
    screen->scheduleOnce(
        key, [flag](float) { *flag = false; }, seconds);
}

ui::Widget* UiPress::wire(ui::Widget* button, int tag, ui::Widget::TouchListener handler) {
    if (!button) return nullptr;
    button->setTag(tag);
    button->addTouchEventListener(std::move(handler));
    return button;
}

void UiPress::setUsable(ui::Widget* button, bool usable) {
    if (!button) return;
    button->setEnabled(usable);
    button->setColor(usable ? Color3B(255, 255, 255) : kDisabledTint);
}

float UiPress::lowerEdgeShare(const Node* screen, std::initializer_list<const ui::Widget*> buttons) {
    bool found = false;
    float lowest = 0;
    for (const ui::Widget* b : buttons) {
        if (!b) continue;
        const float edge = b->convertToWorldSpace({0, 0}).y;
        // The first button found sets the value, so the initial 0 never competes as an edge.
        lowest = found ? std::min(lowest, edge) : edge;
        found = true;
    }
    if (!found) return 0;
    // Subtracting the screen's own origin cancels any offset of the screen. With a visible height
    // of 1280, an edge at 320 and an origin at 0 give 0.25.
    const float origin = screen->convertToWorldSpace({0, 0}).y;
    return (lowest - origin) / Director::instance().getVisibleSize().height;
}

void UiPress::dimBehind(Node* dialog) {
    const Size vs = Director::instance().getVisibleSize();
    dialog->addChild(ColorLayer::create(Color4B(0, 0, 0, 200), vs.width, vs.height).get());
}

ui::TouchGroup* UiPress::addModalLayout(Node* dialog, ui::Widget* layout, int priority) {
    auto group = ui::TouchGroup::create();
    group->setTouchPriority(priority);
    group->setModal(true);
    group->addWidget(layout);
    dialog->addChild(group);
    return group.get();
}

void UiPress::scaleTo(ui::Widget* button, float scale) {
    button->runAction(ScaleTo::create(kPressTime, scale).get());
}
