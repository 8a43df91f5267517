#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/runtime/Touch.h"

namespace engine {

// One registered receiver of touches. began returns whether it claims the touch; only a claiming
// listener receives moved/ended/cancelled of that touch.
class TouchListener : public Ref {
public:
    static RefPtr<TouchListener> create(int priority, bool swallow);

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    int priority() const { return priority_; }
    bool swallows() const { return swallow_; }
    void setSwallow(bool s) { swallow_ = s; }
    // A disabled listener is skipped (a paused screen keeps its place in the order).
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

private:
    TouchListener(int priority, bool swallow) : priority_(priority), swallow_(swallow) {}
    int priority_;
    bool swallow_;
    bool enabled_ = true;
};

// Single-touch dispatch. Lower priority values are served first; among equal priorities the listener
// added last is served first (the screen opened last is on top). A claiming listener that swallows
// hides the touch from every listener after it.
class TouchDispatcher {
public:
    void addListener(TouchListener* l);
    void removeListener(TouchListener* l);
    void removeAll();
    size_t listenerCount() const;

    // Called by the platform (queued by the Director and run at the start of a frame).
    void touchBegan(Vec2 location);
    void touchMoved(Vec2 location);
    void touchEnded(Vec2 location);
    // Cancels the current touch for every listener that claimed it (a scene change, the app paused).
    void cancelAll();

    bool isTouchActive() const { return active_; }
    bool isRegistered(const TouchListener* l) const;

private:
    std::vector<RefPtr<TouchListener>> servingOrder() const;
    template <typename Fn>
    void toClaimers(Fn&& fn);
    struct Entry {
        RefPtr<TouchListener> listener;
        uint64_t order;
    };
    std::vector<Entry> listeners_;
    std::vector<RefPtr<TouchListener>> claimed_;
    Touch touch_;
    bool active_ = false;
    uint64_t nextOrder_ = 0;
};

}  // namespace engine
