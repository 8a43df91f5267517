#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// An action that takes time. It keeps the seconds stepped since it started (in double, so long runs do
// not drift) and is done once they reach the duration within kTolerance.
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double kTolerance = 1e-4;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double overshoot() const override { return elapsed_ - duration_; }
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration < 0 ? 0 : duration) {}
    // Advances by dt seconds, which may be negative (the little overshoot credit of a previous step).
    void advance(double dt);
    double elapsed_ = 0;
};

class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    MoveTo(float d, Vec2 p) : ActionInterval(d), end_(p) {}
    Vec2 start_, end_;
};

// Moves by a delta. Several moves on one node add up (a MoveBy inside a Spawn with a JumpBy).
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    Vec2 delta_, start_, previous_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float s);
    static RefPtr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // Aims it at another scale before it is run again (an animation played over and over need not be
    // built anew each time); it takes effect at the next start.
    void setEndScale(float sx, float sy) {
        endX_ = sx;
        endY_ = sy;
    }

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the scale the node has when it starts.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float s);
    static RefPtr<ScaleBy> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

// Turns to an angle the short way round (at most 180 degrees).
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    RotateTo(float d, float deg) : ActionInterval(d), end_(deg) {}
    float start_ = 0, end_, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
    float start_ = 0, delta_;
};

// Changes the opacity from the node's current one to a value.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    uint8_t start_ = 255, end_;
};

class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    TintTo(float d, Color3B c) : ActionInterval(d), end_(c) {}
    Color3B start_, end_;
};

// A cubic Bezier path: from the start through two control points to the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Points relative to the node's position at start; several relative moves on one node add up.
class BezierBy : public ActionInterval {
public:
    static RefPtr<BezierBy> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

protected:
    BezierBy(float d, const BezierConfig& c) : ActionInterval(d), config_(c) {}
    // The point at progress t of the curve from (0, 0) through c1, c2 to end.
    static Vec2 pointAt(const BezierConfig& c, float t);
    BezierConfig config_;
    Vec2 start_, previous_;
};

// Points in the parent's space; the path ends exactly on endPosition.
class BezierTo : public ActionInterval {
public:
    static RefPtr<BezierTo> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    BezierTo(float d, const BezierConfig& c) : ActionInterval(d), config_(c) {}
    BezierConfig config_;
    Vec2 start_;
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    void update(float) override {}
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

// Blinks `times` times in the duration; the node's visibility is restored when it stops.
class Blink : public ActionInterval {
public:
    static RefPtr<Blink> create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

private:
    Blink(float d, int times) : ActionInterval(d), times_(times < 1 ? 1 : times) {}
    int times_;
    bool originalVisible_ = true;
};

// Parabolic hops adding up to a delta.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    JumpBy(float d, Vec2 delta, float h, int jumps)
        : ActionInterval(d), delta_(delta), height_(h), jumps_(jumps) {}
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_, previous_;
};

// Steps one after another; instant steps run in the same frame as the step before them ends.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double overshoot() const override { return overshoot_; }
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
    void run(double dt);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    double overshoot_ = 0;
};

// Runs its actions together; done when the longest is done.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;
    RefPtr<FiniteTimeAction> reverse() const override;

private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
    void run(double dt);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> done_;
};

// Runs an action `times` times in a row, each run starting where the previous one ended in time.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double overshoot() const override { return overshoot_; }
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    void run(double dt);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_, count_ = 0;
    double overshoot_ = 0;
};

// Runs an action again and again until stopped. An instant action repeats once a frame.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RefPtr<Action> clone() const override;

private:
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) {}
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
