/*
 * Ties touch and back-key listeners to the time the layer is on the stage. The settings outlive
 * the listeners: enabling input off the stage just stores flags, and onEnter creates the listeners
 * from them. The handlers capture a plain pointer to the layer, so onExit has to take the
 * listeners out of the dispatchers.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return RefPtr<Layer>::adopt(new Layer());
}

Layer::Layer() = default;

void Layer::setTouchEnabled(bool enabled, int priority, bool swallow) {
    touchEnabled_ = enabled;
    touchPriority_ = priority;
    touchSwallow_ = swallow;
    // A listener's priority is fixed when it is created, so a change needs a new one. Calling this
    // during a touch also drops the layer's claim on that touch.
    unregisterTouch();
    if (enabled && isRunning()) registerTouch();
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    auto& keys = Director::instance().getKeyDispatcher();
    if (keyListener_) {
        keys.removeListener(keyListener_.get());
        keyListener_.reset();
    }
    if (!enabled || !isRunning()) return;
    keyListener_ = KeyListener::create();
    keyListener_->onBack = [this] {
        RefPtr<Layer> keep(this);  // the handler may close this layer
        return keep->onKeyBack();
    };
    keys.addListener(keyListener_.get());
}

void Layer::registerTouch() {
    touchListener_ = TouchListener::create(touchPriority_, touchSwallow_);
    // Each call holds the layer, so a handler may remove it from the stage.
    touchListener_->onBegan = [this](const Touch& t) {
        RefPtr<Layer> keep(this);
        return keep->onTouchBegan(t);
    };
    touchListener_->onMoved = [this](const Touch& t) {
        RefPtr<Layer> keep(this);
        keep->onTouchMoved(t);
    };
    touchListener_->onEnded = [this](const Touch& t) {
        RefPtr<Layer> keep(this);
        keep->onTouchEnded(t);
    };
    touchListener_->onCancelled = [this](const Touch& t) {
        RefPtr<Layer> keep(this);
        keep->onTouchCancelled(t);
    };
    Director::instance().getTouchDispatcher().addListener(touchListener_.get());
}

void Layer::unregisterTouch() {
    if (!touchListener_) return;
    Director::instance().getTouchDispatcher().removeListener(touchListener_.get());
    touchListener_.reset();
}

void Layer::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerTouch();
    // Used here to create the listener. It does so only if isRunning() is true, hence after
    // Node::onEnter.
    if (keypadEnabled_) setKeypadEnabled(true);
}

void Layer::onExit() {
    unregisterTouch();
    // Removes the listener directly, since setKeypadEnabled(false) would also clear the flag that
    // the next onEnter needs.
    if (keyListener_) {
        Director::instance().getKeyDispatcher().removeListener(keyListener_.get());
        keyListener_.reset();
    }
    Node::onExit();
}

}  // namespace engine
