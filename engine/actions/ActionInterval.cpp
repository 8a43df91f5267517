/*
 * Moves, scales, turns, fades, tints and blinks a node over time, and combines actions in order,
 * side by side or repeated. For a simple action advance() adds the frame time to elapsed_ and
 * turns it into a progress from 0 to 1, which update() applies using values read in
 * startWithTarget(). The combining actions pass seconds to their children instead; Sequence,
 * Repeat and RepeatForever give the time a finished child left over to the next run. Sequence,
 * Spawn and Repeat also turn a progress back into seconds in update(), so an ease can drive them.
 * A target_ that is null after a child's step means the action was stopped during it.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <typename T, typename... A>
RefPtr<T> adoptNew(A&&... a) {
    return RefPtr<T>::adopt(new T(std::forward<A>(a)...));
}

// Clones are built through create(), which takes no tag, so it is copied afterwards. The reverse()
// methods do not copy it.
template <typename T>
RefPtr<T> withTag(RefPtr<T> a, int tag) {
    a->setTag(tag);
    return a;
}

// At t = 1 rounding can leave the result slightly off b, which is why MoveTo and ScaleTo set their
// end value directly. A t outside 0 to 1 extrapolates.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Chained children shorter than the tolerance would finish again and again in one frame; they are
// treated as instant and run once a step.
bool isInstantLike(const FiniteTimeAction& a) {
    return a.getDuration() <= ActionInterval::kTolerance;
}
}  // namespace

// ---------------------------------------------------------------- ActionInterval

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    advance(dt);
}

void ActionInterval::advance(double dt) {
    elapsed_ += dt;
    float t = 1;
    // An action that is done, or has no duration, gets exactly 1 and there is no division by zero.
    // The lower bound matters when a negative dt arrives right after the start.
    if (!isDone() && duration_ > 0) t = float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    update(t);
}

bool ActionInterval::isDone() const {
    // With a duration of 1, an elapsed time of 0.99995 counts as done, so summed frame times that
    // fall just short do not cost another frame. The overshoot is then -0.00005, and a Sequence
    // passes it on, which keeps the total time right.
    return elapsed_ + kTolerance >= duration_;
}

// ---------------------------------------------------------------- MoveTo / MoveBy

RefPtr<MoveTo> MoveTo::create(float d, Vec2 p) {
    return RefPtr<MoveTo>::adopt(new MoveTo(d, p));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create(), so a move inside a Sequence begins where the previous
    // child left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // The end is set exactly, so a piece lands on its cell's centre and not a rounding error beside it.
    target_->setPosition(t >= 1 ? end_ : Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

RefPtr<Action> MoveTo::clone() const {
    return withTag(MoveTo::create(duration_, end_), getTag());
}

RefPtr<MoveBy> MoveBy::create(float d, Vec2 delta) {
    return RefPtr<MoveBy>::adopt(new MoveBy(d, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since the last step is kept, so relative moves add up.
    Vec2 current = target_->getPosition();
    // With start 100 and delta 20, half way writes 110. If a JumpBy then shifts the node to 115,
    // start_ becomes 105 and t = 0.75 gives 120; without the correction the shift of 5 would be
    // lost.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    // Must be the very position just written, or the next step would take the difference for a
    // move by something else.
    previous_ = next;
}

RefPtr<Action> MoveBy::clone() const {
    return withTag(MoveBy::create(duration_, delta_), getTag());
}
RefPtr<FiniteTimeAction> MoveBy::reverse() const {
    return MoveBy::create(duration_, -delta_);
}

// ---------------------------------------------------------------- ScaleTo / ScaleBy

RefPtr<ScaleTo> ScaleTo::create(float d, float s) {
    return RefPtr<ScaleTo>::adopt(new ScaleTo(d, s, s));
}
RefPtr<ScaleTo> ScaleTo::create(float d, float sx, float sy) {
    return RefPtr<ScaleTo>::adopt(new ScaleTo(d, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

RefPtr<Action> ScaleTo::clone() const {
    return withTag(ScaleTo::create(duration_, endX_, endY_), getTag());
}

RefPtr<ScaleBy> ScaleBy::create(float d, float s) {
    return RefPtr<ScaleBy>::adopt(new ScaleBy(d, s, s));
}
RefPtr<ScaleBy> ScaleBy::create(float d, float sx, float sy) {
    return RefPtr<ScaleBy>::adopt(new ScaleBy(d, sx, sy));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The factor is applied to the scale found at the start: scale 2 by 1.5 ends at 3. byX_ and
    // byY_ stay untouched, so a restart multiplies anew and clone() still has the factors.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RefPtr<Action> ScaleBy::clone() const {
    return withTag(ScaleBy::create(duration_, byX_, byY_), getTag());
}
RefPtr<FiniteTimeAction> ScaleBy::reverse() const {
    // The inverse of 4 is 0.25. A factor of 0 has no inverse, so 0 is used in place of a division
    // by zero.
    return ScaleBy::create(duration_, byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}

// ---------------------------------------------------------------- RotateTo / RotateBy

RefPtr<RotateTo> RotateTo::create(float d, float deg) {
    return RefPtr<RotateTo>::adopt(new RotateTo(d, deg));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns are dropped from both angles before they are compared, so a node at 730 degrees
    // starts from 10.
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = std::fmod(end_, 360.0f) - start_;
    // From 350 to 10 the plain difference is -340; adding 360 gives 20, so the node turns on
    // through 360 to 370, the same angle as 10.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RefPtr<Action> RotateTo::clone() const {
    return withTag(RotateTo::create(duration_, end_), getTag());
}

RefPtr<RotateBy> RotateBy::create(float d, float deg) {
    return RefPtr<RotateBy>::adopt(new RotateBy(d, deg));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No whole turns are removed here, so a delta of 720 really turns the node twice.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Unlike MoveBy, this writes start plus progress and so replaces a rotation that something
    // else set in between.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<Action> RotateBy::clone() const {
    return withTag(RotateBy::create(duration_, delta_), getTag());
}
RefPtr<FiniteTimeAction> RotateBy::reverse() const {
    return RotateBy::create(duration_, -delta_);
}

// ---------------------------------------------------------------- fades and tint

RefPtr<FadeTo> FadeTo::create(float d, uint8_t o) {
    return RefPtr<FadeTo>::adopt(new FadeTo(d, o));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // Rounds to the nearest value: half way from 255 to 0 is 127.5 and becomes 128. Truncating
    // could leave the end one below its value after a small float error.
    if (target_) target_->setOpacity(uint8_t(std::lround(lerp(start_, end_, t))));
}

RefPtr<Action> FadeTo::clone() const {
    return withTag(FadeTo::create(duration_, end_), getTag());
}

RefPtr<FadeIn> FadeIn::create(float d) {
    return RefPtr<FadeIn>::adopt(new FadeIn(d));
}
RefPtr<Action> FadeIn::clone() const {
    return withTag(FadeIn::create(duration_), getTag());
}
// The reverse fades to 0, not to the opacity the node had before the FadeIn.
RefPtr<FiniteTimeAction> FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

RefPtr<FadeOut> FadeOut::create(float d) {
    return RefPtr<FadeOut>::adopt(new FadeOut(d));
}
RefPtr<Action> FadeOut::clone() const {
    return withTag(FadeOut::create(duration_), getTag());
}
RefPtr<FiniteTimeAction> FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

RefPtr<TintTo> TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    return RefPtr<TintTo>::adopt(new TintTo(d, Color3B(r, g, b)));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is mixed by itself and rounded as in FadeTo.
    auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(lerp(a, b, t))); };
    target_->setColor(Color3B(mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b)));
}

RefPtr<Action> TintTo::clone() const {
    return withTag(TintTo::create(duration_, end_.r, end_.g, end_.b), getTag());
}

// ---------------------------------------------------------------- Bezier

Vec2 BezierBy::pointAt(const BezierConfig& c, float t) {
    float u = 1 - t;
    // The curve starts at (0, 0), so the fourth weight, u * u * u, would multiply zero and is left
    // out. At t = 0.5 the weights are 0.375, 0.375 and 0.125.
    float w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return c.controlPoint1 * w1 + c.controlPoint2 * w2 + c.endPosition * w3;
}

RefPtr<BezierBy> BezierBy::create(float d, const BezierConfig& c) {
    return RefPtr<BezierBy>::adopt(new BezierBy(d, c));
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    Vec2 current = target_->getPosition();
    // The same correction as in MoveBy: shifts made by others since the last step move the whole
    // curve along.
    start_ += current - previous_;
    Vec2 next = start_ + pointAt(config_, t);
    target_->setPosition(next);
    previous_ = next;
}

RefPtr<Action> BezierBy::clone() const {
    return withTag(BezierBy::create(duration_, config_), getTag());
}

RefPtr<FiniteTimeAction> BezierBy::reverse() const {
    // The way back starts at the old end, so the control points swap places and are measured from
    // there. Controls (0, 10) and (10, 10) with end (10, 0) become (0, 10) and (-10, 10) with end
    // (-10, 0).
    BezierConfig r{config_.controlPoint2 - config_.endPosition, config_.controlPoint1 - config_.endPosition,
                   -config_.endPosition};
    return BezierBy::create(duration_, r);
}

RefPtr<BezierTo> BezierTo::create(float d, const BezierConfig& c) {
    return RefPtr<BezierTo>::adopt(new BezierTo(d, c));
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(config_.endPosition);
        return;
    }
    float u = 1 - t;
    // These points are in the parent's space, so the start has a weight of its own here, unlike in
    // pointAt(). Moves by others are overwritten, as start_ stays fixed.
    Vec2 p = start_ * (u * u * u) + config_.controlPoint1 * (3 * u * u * t) +
             config_.controlPoint2 * (3 * u * t * t) + config_.endPosition * (t * t * t);
    target_->setPosition(p);
}

RefPtr<Action> BezierTo::clone() const {
    return withTag(BezierTo::create(duration_, config_), getTag());
}

// ---------------------------------------------------------------- DelayTime, Blink, JumpBy

RefPtr<DelayTime> DelayTime::create(float d) {
    return RefPtr<DelayTime>::adopt(new DelayTime(d));
}
RefPtr<Action> DelayTime::clone() const {
    return withTag(DelayTime::create(duration_), getTag());
}
// A wait is its own reverse. Returning one matters because Sequence::reverse() gives up when a
// child has none.
RefPtr<FiniteTimeAction> DelayTime::reverse() const {
    return DelayTime::create(duration_);
}

RefPtr<Blink> Blink::create(float d, int times) {
    return RefPtr<Blink>::adopt(new Blink(d, times));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    // Once the time is up the visibility is left to stop(), which puts the original value back.
    if (!target_ || isDone()) return;
    // Each blink is hidden in its first half and visible in its second. With two blinks a slice is
    // 0.5, so t = 0.2 hides the node and t = 0.3 shows it. The constructor keeps times_ at 1 or
    // more, so the division is defined.
    float slice = 1.0f / times_;
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
}

void Blink::stop() {
    // Has to come before the base stop(), after which target_ can no longer be relied on.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

RefPtr<Action> Blink::clone() const {
    return withTag(Blink::create(duration_, times_), getTag());
}

RefPtr<JumpBy> JumpBy::create(float d, Vec2 delta, float height, int jumps) {
    return RefPtr<JumpBy>::adopt(new JumpBy(d, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The progress within the current hop. With two jumps, t = 0.25 gives 0.5, the top of the
    // first hop, where 4 * 0.5 * 0.5 makes the full height; t = 0.5 gives 0, back on the line.
    float frac = std::fmod(t * jumps_, 1.0f);
    // An eased t such as 1.05 would otherwise begin another hop after the landing.
    if (t >= 1) frac = 0;
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = start_ + Vec2(x, y);
    target_->setPosition(next);
    previous_ = next;
}

RefPtr<Action> JumpBy::clone() const {
    return withTag(JumpBy::create(duration_, delta_, height_, jumps_), getTag());
}
// Only the delta is negated; the hops keep their height and still rise the same way.
RefPtr<FiniteTimeAction> JumpBy::reverse() const {
    return JumpBy::create(duration_, -delta_, height_, jumps_);
}

// ---------------------------------------------------------------- Sequence

namespace {
float sumDurations(const std::vector<RefPtr<FiniteTimeAction>>& v) {
    // Summed in double, so a long list of short actions gathers less rounding error.
    double d = 0;
    for (auto& a : v) d += a->getDuration();
    return float(d);
}
float maxDuration(const std::vector<RefPtr<FiniteTimeAction>>& v) {
    float d = 0;
    for (auto& a : v) d = std::max(d, a->getDuration());
    return d;
}
// Run before the constructors, so the combining actions can use their children without null
// checks.
std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> v) {
    std::erase_if(v, [](const RefPtr<FiniteTimeAction>& a) { return !a; });
    return v;
}
// Children hold their own progress and target, so a copy needs its own children; sharing them
// would mix two runs. The cast relies on a finite action cloning to a finite action.
std::vector<RefPtr<FiniteTimeAction>> clones(const std::vector<RefPtr<FiniteTimeAction>>& v) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    for (auto& a : v) {
        RefPtr<Action> c = a->clone();
        out.emplace_back(static_cast<FiniteTimeAction*>(c.get()));
    }
    return out;
}
}  // namespace

// The base class is initialised first, so the durations are summed before the list is moved into
// the member.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(sumDurations(actions)), actions_(std::move(actions)) {}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    auto v = withoutNulls(std::move(actions));
    return RefPtr<Sequence>::adopt(new Sequence(std::move(v)));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet. run() starts a child when its turn comes, so it reads the node's
    // state as the previous one left it.
    current_ = 0;
    currentStarted_ = false;
    overshoot_ = 0;
}

void Sequence::run(double dt) {
    double carry = dt;
    while (current_ < actions_.size()) {
        // Holds the child through its step, in which a call back may stop this sequence or drop
        // its references.
        RefPtr<FiniteTimeAction> a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        a->step(float(carry));
        if (!target_) return;  // the node left the stage (RemoveSelf) and this sequence was stopped
        if (!a->isDone()) return;
        // For two children of 0.5 seconds, a step of 0.3 at 0.4 ends the first at 0.7, and the
        // remaining 0.2 goes to the second in the same frame. An instant-like child passes the
        // time on undiminished.
        carry = isInstantLike(*a) ? carry : a->overshoot();
        // The child is stopped before the index moves on, so a Blink restores the visibility
        // before the next child starts.
        a->stop();
        ++current_;
        currentStarted_ = false;
    }
    // What the last child left over, for an enclosing Sequence or Repeat. An empty sequence passes
    // on the whole dt.
    overshoot_ = carry;
}

void Sequence::step(float dt) {
    elapsed_ += dt;
    run(dt);
}

bool Sequence::isDone() const {
    // Judged by the children and not by elapsed_, so an instant child at the end still has to run
    // before the sequence counts as done.
    return current_ >= actions_.size();
}

void Sequence::update(float t) {
    // Driven by an ease: move the children to the eased point in time.
    double want = double(t) * duration_;
    // In a sequence of 2 seconds that stands at 0.8, t = 0.5 asks for 1.0 and the children get
    // 0.2. A curve that falls back gives a negative dt.
    double dt = want - elapsed_;
    elapsed_ = want;
    run(dt);
}

void Sequence::stop() {
    // Only the running child needs a stop: earlier ones got theirs in run(), and later ones were
    // not started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

RefPtr<Action> Sequence::clone() const {
    return withTag(Sequence::create(clones(actions_)), getTag());
}

RefPtr<FiniteTimeAction> Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> r;
    // Both the order and the children are reversed: MoveBy then FadeIn becomes FadeOut then the
    // move back. One child without a reverse makes the whole result null.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        RefPtr<FiniteTimeAction> rev = (*it)->reverse();
        if (!rev) return nullptr;
        r.push_back(rev);
    }
    return Sequence::create(std::move(r));
}

// ---------------------------------------------------------------- Spawn

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(maxDuration(actions)), actions_(std::move(actions)) {}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    auto v = withoutNulls(std::move(actions));
    return RefPtr<Spawn>::adopt(new Spawn(std::move(v)));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_.assign(actions_.size(), false);
    // Unlike in a Sequence, the children start at once and read the same node state. MoveBy,
    // JumpBy and BezierBy still add up, as they allow for each other's shifts.
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::run(double dt) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // A shorter child that has finished is not stepped again while the longer ones run on.
        if (done_[i]) continue;
        RefPtr<FiniteTimeAction> a = actions_[i];
        a->step(float(dt));
        // A child's step may have stopped this Spawn, and stop() has then already dealt with the
        // other children.
        if (!target_) return;
        if (a->isDone()) {
            done_[i] = true;
            a->stop();
        }
    }
}

void Spawn::step(float dt) {
    elapsed_ += dt;
    run(dt);
}

bool Spawn::isDone() const {
    // True for an empty list, so a Spawn without children is done at once.
    return std::all_of(done_.begin(), done_.end(), [](bool d) { return d; });
}

void Spawn::update(float t) {
    double want = double(t) * duration_;
    double dt = want - elapsed_;
    elapsed_ = want;
    run(dt);
}

void Spawn::stop() {
    // done_ is empty before the first start, so the second bound keeps an early stop() within
    // range.
    for (size_t i = 0; i < actions_.size() && i < done_.size(); ++i)
        if (!done_[i]) actions_[i]->stop();
    // Marks the children as finished, so a second stop() does not reach them again.
    done_.assign(actions_.size(), true);
    ActionInterval::stop();
}

RefPtr<Action> Spawn::clone() const {
    return withTag(Spawn::create(clones(actions_)), getTag());
}

RefPtr<FiniteTimeAction> Spawn::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> r;
    for (auto& a : actions_) {
        RefPtr<FiniteTimeAction> rev = a->reverse();
        if (!rev) return nullptr;
        r.push_back(rev);
    }
    return Spawn::create(std::move(r));
}

// ---------------------------------------------------------------- Repeat / RepeatForever

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action ? action->getDuration() * float(times) : 0),
      inner_(action),
      times_(action ? times : 0) {}

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    return RefPtr<Repeat>::adopt(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    overshoot_ = 0;
    // The constructor sets times_ to 0 for a null action, so run() does not touch inner_ in that
    // case.
    if (inner_ && times_ > 0) inner_->startWithTarget(target);
}

void Repeat::run(double dt) {
    double carry = dt;
    while (count_ < times_) {
        inner_->step(float(carry));
        if (!target_) return;
        if (!inner_->isDone()) return;
        // With an inner action of 0.5 seconds, a step of 1.2 finishes the first run with 0.7 left
        // and the second with 0.2, which goes into the third. An instant-like action keeps its
        // carry and so does its repeats within one step.
        carry = isInstantLike(*inner_) ? carry : inner_->overshoot();
        inner_->stop();
        ++count_;
        // Restarted only when a run remains. After the last one inner_ stays stopped, which the
        // count test in stop() relies on.
        if (count_ < times_) inner_->startWithTarget(target_);
    }
    overshoot_ = carry;
}

void Repeat::step(float dt) {
    elapsed_ += dt;
    run(dt);
}

bool Repeat::isDone() const {
    return count_ >= times_;
}

void Repeat::update(float t) {
    double want = double(t) * duration_;
    double dt = want - elapsed_;
    elapsed_ = want;
    run(dt);
}

void Repeat::stop() {
    if (inner_ && count_ < times_) inner_->stop();
    ActionInterval::stop();
}

RefPtr<Action> Repeat::clone() const {
    // Without an inner action there is nothing to clone, and the copy is done at once like the
    // original.
    if (!inner_) return withTag(Repeat::create(nullptr, 0), getTag());
    RefPtr<Action> c = inner_->clone();
    return withTag(Repeat::create(static_cast<FiniteTimeAction*>(c.get()), times_), getTag());
}

RefPtr<RepeatForever> RepeatForever::create(FiniteTimeAction* action) {
    return RefPtr<RepeatForever>::adopt(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_) return;
    double carry = dt;
    inner_->step(float(carry));
    // With an inner action of 0.2 seconds, a step of 0.5 completes two runs and leaves the third
    // 0.1 in. The target_ test ends the loop when a call back stopped this action.
    while (target_ && inner_->isDone()) {
        bool instant = isInstantLike(*inner_);
        carry = inner_->overshoot();
        inner_->stop();
        // Comes before the break, because an instant action that is still marked done would ignore
        // the next frame's step.
        inner_->startWithTarget(target_);
        if (instant) break;  // an instant action repeats once a frame, not without end
        inner_->step(float(carry));
    }
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

RefPtr<Action> RepeatForever::clone() const {
    RefPtr<Action> c = inner_ ? inner_->clone() : nullptr;
    // A null inner action gives a clone without one, whose step() does nothing.
    auto r = RepeatForever::create(static_cast<FiniteTimeAction*>(c.get()));
    r->setTag(getTag());
    return r;
}

}  // namespace engine
