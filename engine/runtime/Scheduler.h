#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Per-frame updates and timers, keyed by (target, key). Time comes in as dt.
//
// Firing rule: a timer of interval T accumulates the dt of each frame since it was scheduled (or last
// fired); it fires in the first frame where the accumulated time reaches T within 1e-4 s, and the
// excess carries over. With frames of 1/60 s, a 0.5 s timer fires every 30th frame and a 1.0 s timer
// every 60th, with no drift. A delay works the same way before the first firing. Interval 0 fires
// every frame. A timer added during a frame first counts the next frame's dt.
//
// Precisely, with frames of 1/60 s: a timer of interval 0.5 scheduled before frame 1 (or during frame
// k) fires in frames 30, 60, 90, ... (k+30, k+60, ...); one of interval 1.0 in frames 60, 120, ...
// Frame n has accumulated n/60 s in single-precision dt, which reaches T within the 1e-4 s tolerance
// exactly at n = 60 T. The callback receives the time accumulated since the last firing. A timer whose
// target is not on the stage, or is paused, does not accumulate time; it starts counting on enter.
// repeat counts the firings after the first (0 = fire once). Unscheduling a timer from inside its
// own callback is safe, and scheduling the same key again from its callback replaces it.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat,
                  float delay);
    // Runs in every frame the game runs, with that frame's dt, like a timer of interval 0 with no node,
    // but never asks for a frame of its own: a tick that only counts time (an analytics library's) lets
    // the frame loop sleep while nothing else is due, and then receives the whole sleep as one dt.
    void scheduleEachFrame(const std::string& key, Callback cb);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Paused targets keep their timers but do not advance them.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Per-frame updates (in the order they were scheduled), then timers.
    void update(float dt);

    // Marks the start of a frame: timers and updates added from now until the end of this frame's pass
    // (from touches, keys or callbacks) first count the next frame's dt.
    void beginFrame() { inFrame_ = true; }
    // A node came on the stage or was resumed during a frame before the timers ran: its timers count
    // from the next frame, as if they had been scheduled now.
    void targetStartsTicking(const Node* target);
    // Drops every timer and update (a fresh game for the next test).
    void removeAll();
    size_t timerCount() const;
    // Game seconds until the next update or timer would run: 0 with a per-frame update on the stage,
    // infinity with nothing scheduled (targets off the stage or paused, and callbacks scheduled each
    // frame, do not count).
    double secondsToNextWork() const;

    // A timer with no node (null target) always runs: the script runner and tools use these.

private:
    struct Timer {
        RefPtr<Node> target;
        std::string key;
        Callback cb;
        double interval;
        double delay;
        double elapsed;
        unsigned repeatsLeft;
        bool firstDone;
        bool removed;
        bool fresh;  // added during this frame
        bool followsFrames = false;
    };
    struct Update {
        RefPtr<Node> target;
        bool removed;
        bool fresh;
    };
    bool runs(const Node* target) const;
    void retire(Timer& t);
    void retire(Update& u);
    void countDown(const Node* target);
    bool hasAny(const Node* target) const;
    void fire(size_t index);
    void compact();
    Timer* find(const Node* target, const std::string& key);
    const Timer* find(const Node* target, const std::string& key) const;
    std::vector<Update> updates_;
    std::vector<Timer> timers_;
    std::unordered_map<const Node*, int> perTarget_;  // live timers and updates of each node
    bool inUpdate_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
