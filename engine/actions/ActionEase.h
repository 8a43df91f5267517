/*
 * Declares actions that wrap a finite-time action and bend its progress, so the same move or fade
 * can start slowly, overshoot or bounce. The base class holds the inner action in a RefPtr and
 * overrides start, update and stop for the pair; a curve class supplies ease() for the shape and
 * clone() for copying. Constructors are not public, so objects come from the static create()
 * functions.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Wraps an action and reshapes its progress curve; the duration is the inner action's.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    // The pointer is borrowed: inner_ keeps the ownership, so a caller that needs the action for
    // longer than this ease must hold its own RefPtr.
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    // The eased progress for plain progress t in [0, 1].
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(FiniteTimeAction* inner);
    RefPtr<FiniteTimeAction> inner_;
};

class EaseSineIn : public ActionEase {
public:
    static RefPtr<EaseSineIn> create(FiniteTimeAction* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    using ActionEase::ActionEase;
};

class EaseSineOut : public ActionEase {
public:
    static RefPtr<EaseSineOut> create(FiniteTimeAction* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    using ActionEase::ActionEase;
};

class EaseSineInOut : public ActionEase {
public:
    static RefPtr<EaseSineInOut> create(FiniteTimeAction* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    using ActionEase::ActionEase;
};

// t^rate
class EaseIn : public ActionEase {
public:
    static RefPtr<EaseIn> create(FiniteTimeAction* action, float rate);
    // Rate 2 gives 0.25 at t = 0.5, a slow start; rate 1 leaves the progress linear.
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    EaseIn(FiniteTimeAction* a, float rate) : ActionEase(a), rate_(rate) {}
    float rate_;
};

// t^(1/rate)
class EaseOut : public ActionEase {
public:
    static RefPtr<EaseOut> create(FiniteTimeAction* action, float rate);
    // Rate 2 gives about 0.71 at t = 0.5, so most of the way is covered early.
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    EaseOut(FiniteTimeAction* a, float rate) : ActionEase(a), rate_(rate) {}
    float rate_;
};

class EaseInOut : public ActionEase {
public:
    static RefPtr<EaseInOut> create(FiniteTimeAction* action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    EaseInOut(FiniteTimeAction* a, float rate) : ActionEase(a), rate_(rate) {}
    float rate_;
};

// Overshoots a little past the end and settles back.
class EaseBackOut : public ActionEase {
public:
    static RefPtr<EaseBackOut> create(FiniteTimeAction* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    using ActionEase::ActionEase;
};

class EaseElasticOut : public ActionEase {
public:
    static RefPtr<EaseElasticOut> create(FiniteTimeAction* action, float period = 0.3f);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    // A period of zero or less falls back to 0.3, the same value create() has as its default, so
    // period_ stays positive.
    EaseElasticOut(FiniteTimeAction* a, float period) : ActionEase(a), period_(period <= 0 ? 0.3f : period) {}
    float period_;
};

class EaseBounceOut : public ActionEase {
public:
    static RefPtr<EaseBounceOut> create(FiniteTimeAction* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    using ActionEase::ActionEase;
};

}  // namespace engine
