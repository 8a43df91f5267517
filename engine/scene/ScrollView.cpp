/*
 * Moves a content node along y inside a clipping window, driven by touches, a glide, a timed
 * animation or a spring. The touch handlers set the position and velocity_ directly; once the
 * finger lifts, update() carries on from that state through move(). move() also advances
 * touchClock_, which the touch handlers read to work out speed, so updates must run while a finger
 * is down. wake() schedules them and update() stops them when isMoving() turns false.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kDragStart = 7.0f;              // points before a touch counts as a drag
constexpr float kDecelerationPerFrame = 0.95f;  // glide slows by this each 1/60 s
constexpr float kStopSpeed = 5.0f;              // points per second
constexpr float kBounceRate = 10.0f;            // how fast an overshoot springs back (per second)
constexpr float kOvershootResistance = 0.5f;
constexpr float kAnimatedDuration = 0.15f;
}  // namespace

ScrollView::ScrollView() {
    setTouchEnabled(true, 0, false);
}

RefPtr<ScrollView> ScrollView::create(Size viewSize, Node* content) {
    auto v = RefPtr<ScrollView>::adopt(new ScrollView());
    v->setContentSize(viewSize);
    // The temporary empty node lives until this statement ends, by which time container_ holds a
    // reference to it.
    v->setContainer(content ? content : Node::create().get());
    return v;
}

void ScrollView::setContainer(Node* content) {
    if (container_) container_->removeFromParent();
    container_ = content;
    if (!container_) return;
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    addChild(container_);
    wake();
}

void ScrollView::setViewSize(Size s) {
    setContentSize(s);
    wake();
}

// The update runs only while the content moves or a finger is on it: a view at rest keeps nothing
// scheduled, so a still screen with a scroll view (the level map) lets the frame loop sleep.
void ScrollView::wake() {
    if (isRunning()) scheduleUpdate();
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

Vec2 ScrollView::minContainerOffset() const {
    Size view = getContentSize();
    Size content = container_ ? container_->getContentSize() : Size();
    return {view.width - content.width * container_->getScaleX(),
            view.height - content.height * container_->getScaleY()};
}

Vec2 ScrollView::maxContainerOffset() const {
    return {0, 0};
}

// The content's offset limits; content shorter than the view rests at the bottom.
float ScrollView::clampY(float y) const {
    // The order matters for short content: view 400 and content 300 give a lower limit of 100, and
    // the outer min then brings the result to 0.
    return std::min(std::max(y, minContainerOffset().y), maxContainerOffset().y);
}

// The offset is not clamped: one beyond the ends is set as given, and move() springs it back. x
// jumps at once even when animated.
void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!container_) return;
    velocity_ = 0;
    wake();
    if (!animated) {
        animating_ = false;
        container_->setPosition(offset);
        return;
    }
    container_->setPositionX(offset.x);
    animating_ = true;
    animFrom_ = container_->getPositionY();
    animTo_ = offset.y;
    animTime_ = 0;
}

bool ScrollView::isMoving() const {
    if (!container_) return false;
    float y = container_->getPositionY();
    return touching_ || animating_ || std::fabs(velocity_) > kStopSpeed || std::fabs(clampY(y) - y) > 0.5f;
}

bool ScrollView::onTouchBegan(const Touch& t) {
    if (!container_ || !isVisibleInTree() || touching_) return false;
    Size view = getContentSize();
    if (!Rect(0, 0, view.width, view.height).contains(convertToNodeSpace(t.location))) return false;
    touching_ = true;
    dragging_ = false;
    animating_ = false;
    velocity_ = 0;
    lastMoveTime_ = float(touchClock_);
    wake();
    return true;
}

void ScrollView::onTouchMoved(const Touch& t) {
    if (!touching_) return;
    if (!dragging_ && std::fabs(t.location.y - t.startLocation.y) < kDragStart) return;
    // The first step leaves out the 7 points of the threshold so the content does not jump: a
    // finger 10 points up moves it by 3.
    float dy = dragging_ ? t.location.y - t.previousLocation.y
                         : t.location.y - t.startLocation.y -
                               std::copysign(kDragStart, t.location.y - t.startLocation.y);
    dragging_ = true;
    float y = container_->getPositionY();
    bool beyond = std::fabs(clampY(y + dy) - (y + dy)) > 0;
    if (beyond) dy = bounceable_ ? dy * kOvershootResistance : clampY(y + dy) - y;
    container_->setPositionY(y + dy);
    // Several moves can arrive between two updates with the clock unchanged; the floor of one
    // frame keeps the division finite.
    float elapsed = std::max(float(touchClock_) - lastMoveTime_, 1.0f / 60.0f);
    velocity_ = dy / elapsed;
    lastMoveTime_ = float(touchClock_);
}

void ScrollView::onTouchEnded(const Touch& t) {
    (void)t;
    // A finger that rested before lifting leaves no glide.
    if (float(touchClock_) - lastMoveTime_ > 0.1f) velocity_ = 0;
    touching_ = false;
    dragging_ = false;
}

void ScrollView::onEnter() {
    Layer::onEnter();
    // wake() does nothing before the view is running, so an offset set earlier gets its first
    // update here.
    scheduleUpdate();
}

void ScrollView::onExit() {
    unscheduleUpdate();
    // A touch left set would make onTouchBegan refuse the next finger.
    touching_ = dragging_ = false;
    Layer::onExit();
}

void ScrollView::update(float dt) {
    move(dt);
    if (!isMoving()) unscheduleUpdate();
}

void ScrollView::move(float dt) {
    touchClock_ += dt;
    if (!container_ || touching_) return;
    float y = container_->getPositionY();
    if (animating_) {
        animTime_ += dt;
        float k = std::min(1.0f, animTime_ / kAnimatedDuration);
        container_->setPositionY(animFrom_ + (animTo_ - animFrom_) * k);
        animating_ = k < 1.0f;
        return;
    }
    if (std::fabs(velocity_) > kStopSpeed) {
        y += velocity_ * dt;
        // The power makes the slowing independent of the frame rate: 1/30 s gives 0.95 squared =
        // 0.9025, as two frames of 1/60 s do.
        velocity_ *= std::pow(kDecelerationPerFrame, dt * 60.0f);
        float limit = clampY(y);
        if (limit != y) {
            if (!bounceable_) {
                y = limit;
                velocity_ = 0;
            } else {
                velocity_ *= 0.5f;  // an overshoot brakes hard
            }
        }
        container_->setPositionY(y);
        return;
    }
    velocity_ = 0;
    float limit = clampY(y);
    if (limit == y) return;
    // Closes a share of the gap: an overshoot of 30 points is 25 after 1/60 s. The min keeps a
    // long frame from passing the limit, and the half-point snap ends an approach that would
    // otherwise go on in ever smaller steps; isMoving() uses the same half point.
    float next = y + (limit - y) * std::min(1.0f, kBounceRate * dt);
    container_->setPositionY(std::fabs(limit - next) < 0.5f ? limit : next);
}

void ScrollView::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    if (!isVisible()) return;
    Affine world = parentTransform * nodeToParentTransform();
    Size s = getContentSize();
    // Four corners are taken since the view may be rotated or scaled; the scissor is the upright
    // box around them.
    Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({0, s.height}),
                       world.apply({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    renderer.pushScissor({x0, y0, x1 - x0, y1 - y0});
    Layer::visit(renderer, parentTransform, parentState);
    renderer.popScissor();
}

}  // namespace engine
