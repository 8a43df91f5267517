#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr double kTolerance = 1e-4;
}

bool Scheduler::runs(const Node* target) const {
    if (!target) return true;
    return target->isTicking() && !target->timersPaused_;
}

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
    if (!hasAny(target)) return nullptr;
    for (auto& t : timers_)
        if (!t.removed && t.target.get() == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    if (!hasAny(target)) return nullptr;
    for (auto& t : timers_)
        if (!t.removed && t.target.get() == target && t.key == key) return &t;
    return nullptr;
}

// Removal leaves a retired slot (its node and call back released at once) that the end of the next
// pass sweeps away, so unscheduling one node costs nothing in proportion to everything scheduled.
void Scheduler::retire(Timer& t) {
    if (t.removed) return;
    t.removed = true;
    countDown(t.target.get());
    Callback cb = std::move(t.cb);
    RefPtr<Node> target = std::move(t.target);
}

void Scheduler::retire(Update& u) {
    if (u.removed) return;
    u.removed = true;
    countDown(u.target.get());
    RefPtr<Node> target = std::move(u.target);
}

void Scheduler::countDown(const Node* target) {
    auto it = perTarget_.find(target);
    if (it != perTarget_.end() && --it->second <= 0) perTarget_.erase(it);
}

bool Scheduler::hasAny(const Node* target) const {
    return perTarget_.count(target) != 0;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    if (hasAny(target))
        for (auto& u : updates_)
            if (!u.removed && u.target.get() == target) return;
    updates_.push_back({RefPtr<Node>(target), false, inFrame_});
    ++perTarget_[target];
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!hasAny(target)) return;
    for (auto& u : updates_)
        if (u.target.get() == target) retire(u);
}

void Scheduler::schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat,
                         float delay) {
    // Scheduling a key again replaces the old timer; the new one counts from now.
    if (Timer* old = find(target, key)) retire(*old);
    Timer t{RefPtr<Node>(target),
            key,
            std::move(cb),
            std::max(0.0, double(interval)),
            std::max(0.0, double(delay)),
            0.0,
            repeat,
            false,
            false,
            inFrame_};
    timers_.push_back(std::move(t));
    ++perTarget_[target];
}

void Scheduler::scheduleEachFrame(const std::string& key, Callback cb) {
    schedule(nullptr, key, std::move(cb), 0, kRepeatForever, 0);
    timers_.back().followsFrames = true;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) retire(*t);
}

void Scheduler::unscheduleAll(Node* target) {
    if (!hasAny(target)) return;
    for (auto& t : timers_)
        if (t.target.get() == target) retire(t);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::targetStartsTicking(const Node* target) {
    if (!inFrame_ || inUpdate_) return;
    for (auto& t : timers_)
        if (t.target.get() == target) t.fresh = true;
    for (auto& u : updates_)
        if (u.target.get() == target) u.fresh = true;
}

// Kept on the node itself, so a node freed while paused leaves nothing behind that a later node at the
// same address could inherit.
void Scheduler::pauseTarget(Node* target) {
    if (target) target->timersPaused_ = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (!target || !target->timersPaused_) return;
    target->timersPaused_ = false;
    targetStartsTicking(target);
}

bool Scheduler::isTargetPaused(const Node* target) const {
    return target && target->timersPaused_;
}

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.removed; }));
}

double Scheduler::secondsToNextWork() const {
    for (const Update& u : updates_)
        if (!u.removed && runs(u.target.get())) return 0;
    double next = std::numeric_limits<double>::infinity();
    for (const Timer& t : timers_) {
        if (t.removed || t.followsFrames || !runs(t.target.get())) continue;
        double due = (!t.firstDone && t.delay > 0) ? t.delay : t.interval;
        next = std::min(next, std::max(0.0, due - t.elapsed - kTolerance));
    }
    return next;
}

void Scheduler::removeAll() {
    // Move out first: releasing a node may run its destructor, which must see a consistent scheduler.
    auto updates = std::move(updates_);
    auto timers = std::move(timers_);
    updates_.clear();
    timers_.clear();
    perTarget_.clear();
}

// Advances the timer's state before calling, so a callback that unschedules or replaces its own timer
// (or adds others, moving the vector's elements) finds a consistent list.
void Scheduler::fire(size_t i) {
    Timer& t = timers_[i];
    double since = t.elapsed;
    // A timer of interval 0 runs every frame: what it has waited is used up by the call, so the next one
    // gets that frame's dt and not the time since it was scheduled.
    const double due = (!t.firstDone && t.delay > 0) ? t.delay : t.interval;
    t.elapsed = due > 0 ? std::max(0.0, t.elapsed - due) : 0.0;
    t.firstDone = true;
    RefPtr<Node> keep = t.target;  // nothing is deleted while its callback runs
    Callback cb = t.cb;
    if (t.repeatsLeft == 0)
        retire(t);
    else if (t.repeatsLeft != kRepeatForever)
        --t.repeatsLeft;
    cb(float(since));
}

void Scheduler::update(float dt) {
    inUpdate_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].removed || updates_[i].fresh) continue;
        RefPtr<Node> target = updates_[i].target;
        if (!runs(target.get())) continue;
        target->update(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.removed || t.fresh || !runs(t.target.get())) continue;
        t.elapsed += dt;
        double due = (!t.firstDone && t.delay > 0) ? t.delay : t.interval;
        if (t.elapsed + kTolerance >= due) fire(i);
    }
    for (auto& u : updates_) u.fresh = false;
    for (auto& t : timers_) t.fresh = false;
    inUpdate_ = false;
    inFrame_ = false;
    compact();
}

void Scheduler::compact() {
    std::erase_if(updates_, [](const Update& u) { return u.removed; });
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
}

}  // namespace engine
