/*
 * Routes one touch at a time: touchBegan offers it to the listeners in serving order and records
 * those that claim it, and touchMoved, touchEnded and cancelAll then reach these claimers alone.
 * Handlers may add or remove listeners while they run, so each pass walks a copy whose references
 * keep the listeners alive, and checks registration again before a call. Move, end and cancel do
 * nothing when no touch is active.
 */
#include "engine/runtime/TouchDispatcher.h"

#include <algorithm>

namespace engine {

RefPtr<TouchListener> TouchListener::create(int priority, bool swallow) {
    return RefPtr<TouchListener>::adopt(new TouchListener(priority, swallow));
}

void TouchDispatcher::addListener(TouchListener* l) {
    if (!l) return;
    removeListener(l);  // adding again moves it to the top of its priority
    listeners_.push_back({RefPtr<TouchListener>(l), ++nextOrder_});
}

void TouchDispatcher::removeListener(TouchListener* l) {
    std::erase_if(listeners_, [l](const Entry& e) { return e.listener.get() == l; });
    // A listener that leaves (its screen closed) hears nothing more of the touch it claimed.
    std::erase_if(claimed_, [l](const RefPtr<TouchListener>& c) { return c.get() == l; });
}

void TouchDispatcher::removeAll() {
    listeners_.clear();
    claimed_.clear();
    // The rest of a touch in progress is ignored from here on, and its claimers get no cancel
    // call.
    active_ = false;
}

size_t TouchDispatcher::listenerCount() const {
    return listeners_.size();
}

bool TouchDispatcher::isRegistered(const TouchListener* l) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [l](const Entry& e) { return e.listener.get() == l; });
}

std::vector<RefPtr<TouchListener>> TouchDispatcher::servingOrder() const {
    // Sorts a copy, so the stored list stays in the order of adding. Priorities 0, -128, 0 added
    // as orders 1, 2, 3 are served as 2, 3, 1.
    std::vector<Entry> sorted = listeners_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        if (a.listener->priority() != b.listener->priority())
            return a.listener->priority() < b.listener->priority();
        return a.order > b.order;
    });
    std::vector<RefPtr<TouchListener>> out;
    out.reserve(sorted.size());
    for (auto& e : sorted) out.push_back(e.listener);
    return out;
}

void TouchDispatcher::touchBegan(Vec2 location) {
    // Single touch: a second finger while one is down is ignored.
    if (active_) return;
    active_ = true;
    claimed_.clear();
    touch_ = Touch{};
    touch_.location = touch_.previousLocation = touch_.startLocation = location;
    Touch t = touch_;
    // The order is fixed when the touch begins; listeners added by a handler join with the next touch.
    for (auto& l : servingOrder()) {
        // An earlier handler in this pass may have removed or disabled this listener.
        if (!isRegistered(l.get()) || !l->isEnabled() || !l->onBegan) continue;
        if (!l->onBegan(t)) continue;
        // onBegan may have removed its own listener. It then gets no later events, but its swallow
        // flag still ends the pass.
        if (isRegistered(l.get())) claimed_.push_back(l);
        if (l->swallows()) break;
    }
}

template <typename Fn>
void TouchDispatcher::toClaimers(Fn&& fn) {
    auto claimers = claimed_;
    for (auto& l : claimers) {
        if (!isRegistered(l.get())) continue;
        fn(*l);
    }
}

void TouchDispatcher::touchMoved(Vec2 location) {
    if (!active_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    Touch t = touch_;
    toClaimers([&](TouchListener& l) {
        if (l.onMoved) l.onMoved(t);
    });
}

void TouchDispatcher::touchEnded(Vec2 location) {
    if (!active_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    Touch t = touch_;
    // Cleared before the handlers run, so a cancelAll made from inside one returns at once instead
    // of notifying the claimers twice.
    active_ = false;
    auto claimers = std::move(claimed_);
    claimed_.clear();
    for (auto& l : claimers)
        if (isRegistered(l.get()) && l->onEnded) l->onEnded(t);
}

void TouchDispatcher::cancelAll() {
    if (!active_) return;
    Touch t = touch_;
    active_ = false;
    auto claimers = std::move(claimed_);
    claimed_.clear();
    for (auto& l : claimers) {
        if (!isRegistered(l.get())) continue;
        // A listener without onCancelled gets onEnded, so it still learns that the touch is over.
        if (l->onCancelled)
            l->onCancelled(t);
        else if (l->onEnded)
            l->onEnded(t);
    }
}

}  // namespace engine
