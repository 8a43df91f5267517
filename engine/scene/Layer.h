#pragma once

#include "engine/runtime/KeyDispatcher.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

// A node that can receive touches and the back key while it is on the stage. Subclasses override the
// onTouch* methods; the listener is registered on enter and removed on exit.
class Layer : public Node {
public:
    static RefPtr<Layer> create();

    // Registers (or re-registers) this layer's touch listener with that priority and swallow flag.
    void setTouchEnabled(bool enabled, int priority = 0, bool swallow = true);
    bool isTouchEnabled() const { return touchEnabled_; }
    int touchPriority() const { return touchPriority_; }
    void setKeypadEnabled(bool enabled);

    virtual bool onTouchBegan(const Touch& t) {
        (void)t;
        return false;
    }
    virtual void onTouchMoved(const Touch& t) { (void)t; }
    virtual void onTouchEnded(const Touch& t) { (void)t; }
    virtual void onTouchCancelled(const Touch& t) { onTouchEnded(t); }
    // The back key; return true when handled.
    virtual bool onKeyBack() { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

private:
    void registerTouch();
    void unregisterTouch();
    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool touchSwallow_ = true;
    bool keypadEnabled_ = false;
    RefPtr<TouchListener> touchListener_;
    RefPtr<KeyListener> keyListener_;
};

}  // namespace engine
