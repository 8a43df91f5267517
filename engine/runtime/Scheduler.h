#pragma once

#include <functional>
#include <string>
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
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat,
                  float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Paused targets keep their timers but do not advance them.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Per-frame updates (in the order they were scheduled), then timers.
    void update(float dt);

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
    };
    std::vector<RefPtr<Node>> updates_;
    std::vector<Timer> timers_;
    std::vector<Node*> paused_;
    bool inUpdate_ = false;
};

}  // namespace engine
