/*
 * Runs actions that take no time: a call back, showing, hiding, placing or removing a node. step()
 * does the work once by calling update(1) and hands its whole time on as overshoot, so a Sequence
 * can spend it on the next child. startWithTarget() arms the action again, which lets a Repeat
 * reuse one object.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// create() knows nothing of the tag, so the clones copy it here; Show and Hide leave it out of
// reverse().
template <typename T>
RefPtr<Action> tagged(RefPtr<T> a, int tag) {
    a->setTag(tag);
    return a;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    overshoot_ = 0;
}

void ActionInstant::step(float dt) {
    if (done_) return;
    done_ = true;
    // No time is used up: a step of 0.016 leaves 0.016. Both fields are set before update(), whose
    // call back may stop or release this action.
    overshoot_ = dt;
    update(1);
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return RefPtr<CallFunc>::adopt(new CallFunc(std::move(fn)));
}

void CallFunc::update(float) {
    if (!fn_) return;
    auto fn = fn_;  // the call back may drop this action (stopAllActions) and with it fn_
    fn();
}

RefPtr<Action> CallFunc::clone() const {
    return tagged(CallFunc::create(fn_), getTag());
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return RefPtr<CallFuncN>::adopt(new CallFuncN(std::move(fn)));
}

void CallFuncN::update(float) {
    if (!fn_ || !target_) return;
    auto fn = fn_;
    // Holds the node through the call back, which may remove it from the scene.
    RefPtr<Node> node(target_);
    fn(node.get());
}

RefPtr<Action> CallFuncN::clone() const {
    return tagged(CallFuncN::create(fn_), getTag());
}

RefPtr<Show> Show::create() {
    return RefPtr<Show>::adopt(new Show());
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
RefPtr<Action> Show::clone() const {
    return tagged(Show::create(), getTag());
}
RefPtr<FiniteTimeAction> Show::reverse() const {
    return Hide::create();
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>::adopt(new Hide());
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const {
    return tagged(Hide::create(), getTag());
}
RefPtr<FiniteTimeAction> Hide::reverse() const {
    return Show::create();
}

RefPtr<Place> Place::create(Vec2 p) {
    return RefPtr<Place>::adopt(new Place(p));
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
RefPtr<Action> Place::clone() const {
    return tagged(Place::create(position_), getTag());
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return RefPtr<RemoveSelf>::adopt(new RemoveSelf(cleanup));
}
void RemoveSelf::update(float) {
    if (!target_) return;
    // Removal may drop the parent's reference, so this one keeps the node alive until the call
    // returns.
    RefPtr<Node> node(target_);
    node->removeFromParent(cleanup_);
}
RefPtr<Action> RemoveSelf::clone() const {
    return tagged(RemoveSelf::create(cleanup_), getTag());
}

}  // namespace engine
