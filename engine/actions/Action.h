#pragma once

#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Something that changes a node over time. Run with Node::runAction; the ActionManager steps it with
// each frame's dt and drops it when done.
//
// Timing rule on the virtual clock: an action of duration d started at time t (during a frame, or in a
// callback) is stepped first in the next action-manager pass with dt 0 (setting its start state), and is
// finished in the first frame where the time since t reaches d (within 1e-4 s). Instant steps of a
// sequence run in the same frame as the step before them ends. An action started from another action's
// callback counts from that moment, so it loses no frame.
//
// In frames of 1/60 s: run during frame N (touch, key, timer, or another action's call back), a 0.5 s
// action is done in frame N + 30. Run between frames (before frame 1, or by the script runner), it is
// done in the 30th frame that follows. A node's waiting actions count from when it enters the stage.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called when removed from its node before it is done, or when done.
    virtual void stop() { target_ = nullptr; }
    virtual RefPtr<Action> clone() const = 0;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Node* getTarget() const { return target_; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

// An action with a duration (0 for instant ones). update(t) receives progress in [0, 1].
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    virtual void update(float t) = 0;
    virtual RefPtr<FiniteTimeAction> reverse() const { return nullptr; }
    // Once done: how far the last step went past the end (may be slightly negative within the timing
    // tolerance). A sequence or repeat hands it to the next step so that chained steps do not drift.
    virtual double overshoot() const { return 0; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_;
};

}  // namespace engine
