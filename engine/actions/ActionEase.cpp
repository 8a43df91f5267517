/*
 * Reshapes the timing of another action by passing its progress through a curve. The wrapper takes
 * over the inner action's duration and forwards start and stop to it; update turns linear progress
 * into eased progress and hands that to the inner action's update, so the inner action's own step
 * is not used here. Each subclass supplies only its curve, its factory and a clone that copies the
 * inner action and the tag. The target must be set through startWithTarget before updates arrive.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

template <typename T>
RefPtr<Action> tagged(RefPtr<T> a, int tag) {
    // A newly created action has kInvalidTag, so without this a clone could not be found by its
    // original's tag.
    a->setTag(tag);
    return a;
}

// The caller's keep owns the clone until the new wrapper takes its own reference; without it the
// returned pointer would dangle. A null action gives null.
FiniteTimeAction* cloneInner(const FiniteTimeAction* a, RefPtr<Action>& keep) {
    keep = a ? a->clone() : nullptr;
    return static_cast<FiniteTimeAction*>(keep.get());
}
}  // namespace

// A null inner action is accepted: the duration is then 0 and the other methods skip it.
ActionEase::ActionEase(FiniteTimeAction* inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
    if (!inner_) return;
    // The ends are exact whatever the curve, so an eased move still lands on its target.
    float e = t >= 1 ? 1.0f : (t <= 0 ? 0.0f : ease(t));
    // The back and elastic curves go past 1 on the way, so the inner action has to cope with
    // progress outside 0 to 1.
    inner_->update(e);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

#define VIMO_EASE_FACTORY(Class)                                                \
    RefPtr<Class> Class::create(FiniteTimeAction* a) {                          \
        return RefPtr<Class>::adopt(new Class(a));                              \
    }                                                                           \
    RefPtr<Action> Class::clone() const {                                       \
        RefPtr<Action> keep;                                                    \
        return tagged(Class::create(cloneInner(inner_.get(), keep)), getTag()); \
    }

VIMO_EASE_FACTORY(EaseSineIn)
VIMO_EASE_FACTORY(EaseSineOut)
VIMO_EASE_FACTORY(EaseSineInOut)
VIMO_EASE_FACTORY(EaseBackOut)
VIMO_EASE_FACTORY(EaseBounceOut)
#undef VIMO_EASE_FACTORY

float EaseSineIn::ease(float t) const {
    return 1 - std::cos(t * kPi / 2);
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2);
}
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(kPi * t) - 1);
}

RefPtr<EaseIn> EaseIn::create(FiniteTimeAction* a, float rate) {
    return RefPtr<EaseIn>::adopt(new EaseIn(a, rate));
}
float EaseIn::ease(float t) const {
    // With rate 2, half the time gives 0.25 of the way.
    return std::pow(t, rate_);
}
RefPtr<Action> EaseIn::clone() const {
    RefPtr<Action> keep;
    return tagged(EaseIn::create(cloneInner(inner_.get(), keep), rate_), getTag());
}

RefPtr<EaseOut> EaseOut::create(FiniteTimeAction* a, float rate) {
    return RefPtr<EaseOut>::adopt(new EaseOut(a, rate));
}
float EaseOut::ease(float t) const {
    // Inverse of EaseIn at the same rate: with rate 2, 0.25 gives 0.5. A rate of 0 falls back to
    // linear instead of dividing by zero.
    return std::pow(t, rate_ != 0 ? 1 / rate_ : 1);
}
RefPtr<Action> EaseOut::clone() const {
    RefPtr<Action> keep;
    return tagged(EaseOut::create(cloneInner(inner_.get(), keep), rate_), getTag());
}

RefPtr<EaseInOut> EaseInOut::create(FiniteTimeAction* a, float rate) {
    return RefPtr<EaseInOut>::adopt(new EaseInOut(a, rate));
}
float EaseInOut::ease(float t) const {
    // Each half of the time runs its own power curve, and they meet at 0.5. With rate 2, 0.25
    // gives 0.125 and 0.75 gives 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1 - 0.5f * std::pow(2 - t, rate_);
}
RefPtr<Action> EaseInOut::clone() const {
    RefPtr<Action> keep;
    return tagged(EaseInOut::create(cloneInner(inner_.get(), keep), rate_), getTag());
}

float EaseBackOut::ease(float t) const {
    const float overshoot = 1.70158f;
    t -= 1;
    // Peaks at about 1.1 near t = 0.58, then settles back to 1.
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

RefPtr<EaseElasticOut> EaseElasticOut::create(FiniteTimeAction* a, float period) {
    return RefPtr<EaseElasticOut>::adopt(new EaseElasticOut(a, period));
}
float EaseElasticOut::ease(float t) const {
    // The quarter-period shift makes the sine -1 at t = 0, so the curve starts at 0. The period
    // must not be 0. At t = 1 a small remainder is left, about 0.0005 for a period of 0.3, which
    // update's exact end removes.
    float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period_) + 1;
}
RefPtr<Action> EaseElasticOut::clone() const {
    RefPtr<Action> keep;
    return tagged(EaseElasticOut::create(cloneInner(inner_.get(), keep), period_), getTag());
}

float EaseBounceOut::ease(float t) const {
    // Four parabolas of the same steepness; 7.5625 is 2.75 squared, so the first reaches 1 at t =
    // 1 / 2.75. The later ones dip to 0.75, 0.9375 and 0.984375, and neighbours meet at 1, so the
    // curve has no jumps.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace engine
