/*
 * Implements the scene tree: ownership and order of children, placement, appearance, stage
 * lifecycle and drawing. A parent holds counted references to its children, while a child points
 * back with a bare pointer that is cleared on removal or when the parent dies. Changes pass
 * through markChanged, which asks the Director for a draw and flags the node and its ancestors;
 * visit then walks the tree, handing transform and colour state down. Actions and timers are
 * forwarded to the Director's managers. Lifecycle calls run over copies of the child list, because
 * what they call may alter the tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/LowerChildrenPicture.h"

namespace engine {

namespace {
// Global arrival counter: among equal z-orders the child added (or reordered) last is drawn last.
uint64_t gNextArrival = 0;

Scheduler& scheduler() {
    return Director::instance().getScheduler();
}
ActionManager& actions() {
    return Director::instance().getActionManager();
}
}  // namespace

RefPtr<Node> Node::create() {
    return RefPtr<Node>::adopt(new Node());
}

Node::Node() = default;

Node::~Node() {
    // A child can outlive this node through another reference, so its bare back pointer must not
    // be left dangling.
    for (auto& child : children_) child->parent_ = nullptr;
}

// ---------------------------------------------------------------- hierarchy

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->tag_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        LOG_ERROR("addChild: null child ignored");
        return;
    }
    // The checks come before the first write, so a refused child keeps its z-order, tag and
    // parent.
    if (child->parent_) {
        LOG_ERROR("addChild: the node already has a parent; remove it from its parent first");
        return;
    }
    for (const Node* up = this; up; up = up->parent_) {
        if (up == child) {
            // A loop in the tree would make every walk over it endless.
            LOG_ERROR("addChild: a node cannot be added below itself");
            return;
        }
    }
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->parent_ = this;
    child->orderOfArrival_ = ++gNextArrival;
    children_.emplace_back(child);
    // Sorting waits until the order is needed, so adding many children in a row costs one sort
    // instead of one per child.
    childrenSorted_ = false;
    markChanged();
    // A child joining a node on the stage enters at once, as if it had been there all along.
    if (running_) {
        // The child is already linked and listed when it enters, so its onEnter can use its
        // parent. The second call is passed on only if this node has had its own; otherwise the
        // child gets it together with its siblings.
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);  // the child may be held only by this list
    // This must come before onExit and before the parent link is cut: markChanged does nothing for
    // a node that is not running, and it reaches the ancestors through parent_.
    child->markChanged();
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // The search comes after the calls above, since onExit or cleanup may have changed the list
    // and made an earlier position invalid.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    RefPtr<Node> keepSelf(this);
    // Taken out whole, so clearing a big board does not search the list once per child.
    std::vector<RefPtr<Node>> leaving;
    leaving.swap(children_);
    if (!leaving.empty()) markChanged();
    childrenSorted_ = true;
    // A child added by a call back during this loop goes into the new children_ list, not into
    // leaving, and so stays.
    for (auto& child : leaving) {
        if (child->parent_ != this) continue;  // a sibling's call back already removed it
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // The invalid tag finds nothing, even when a child carries it. Among children sharing a tag,
    // the first in the current list order is returned, and a later sort can change which one that
    // is.
    if (tag == kInvalidTag) return nullptr;
    for (auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

// Returns the live list, not a copy. Code that may add or remove children while looping has to
// copy it first, as onEnter and onExit do.
const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

size_t Node::getChildrenCount() const {
    return children_.size();
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A new arrival number moves the child behind its equals even when the z-order stays the same:
    // with A and B both at 0, reordering A to 0 draws B first and then A.
    child->orderOfArrival_ = ++gNextArrival;
    childrenSorted_ = false;
    child->markChanged();
}

// With a parent the change has to go through reorderChild so that the list is sorted again;
// without one the value is just stored, and addChild without a z-order uses it later.
void Node::setZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

size_t Node::countNodesInTree() const {
    size_t n = 1;
    for (auto& child : children_) n += child->countNodesInTree();
    return n;
}

void Node::sortChildrenIfNeeded() const {
    if (childrenSorted_) return;
    // Lower z-orders come first, and equal ones follow their arrival numbers. The list is sorted
    // in place even from const callers, so references to its elements may then show another child.
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenSorted_ = true;
}

// ---------------------------------------------------------------- geometry

// Setters mark the node only when the value really changes: a screen that sets the same position every
// frame still costs no drawing.
void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markChanged();
}
void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    markChanged();
}
void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    markChanged();
}
void Node::setScale(float s) {
    setScale(s, s);
}
void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    markChanged();
}
void Node::setScaleX(float s) {
    setScale(s, scaleY_);
}
void Node::setScaleY(float s) {
    setScale(scaleX_, s);
}
void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markChanged();
}

Affine Node::nodeToParentTransform() const {
    // Clockwise on screen with y up means a negative angle in the usual mathematical sense.
    double rad = -double(rotation_) * std::numbers::pi / 180.0;
    float c = float(std::cos(rad)), s = float(std::sin(rad));
    Affine m;
    m.a = c * scaleX_;
    m.b = s * scaleX_;
    m.c = -s * scaleY_;
    m.d = c * scaleY_;
    // The anchor in node units must land on position_ after scaling and rotating. For size 100 x
    // 50, anchor (0.5, 0.5), scale 2, no rotation and position (200, 100), the anchor point is
    // (50, 25) and the translation becomes (100, 50); applying the matrix to (50, 25) gives (200,
    // 100) again.
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    m.tx = position_.x - (m.a * ax + m.c * ay);
    m.ty = position_.y - (m.b * ax + m.d * ay);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor is multiplied on from the left, so a point goes through this node's transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Affine Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

// The box is in the parent's space and ignores children. All four corners are needed because
// rotation can make a different corner the outermost one: a 100 x 50 node turned by 90 degrees has
// a box of 50 x 100.
Rect Node::getBoundingBox() const {
    Affine t = nodeToParentTransform();
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                       t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---------------------------------------------------------------- appearance

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // Hiding a node changes the screen as much as showing it.
    if (!running_) return;
    // markChanged cannot serve here: visible_ already holds the new value, and markChanged returns
    // early for a hidden node, so hiding would never be drawn.
    Director::instance().requestDrawFor(this);
    markSubtreeChanged();
}

void Node::setOpacity(uint8_t o) {
    if (o == opacity_) return;
    opacity_ = o;
    markChanged();
}

void Node::setColor(Color3B c) {
    if (c == color_) return;
    color_ = c;
    markChanged();
}

void Node::markChanged() const {
    // A node that is off the stage or hidden itself shows nothing, so its changes need no frame.
    // Hidden ancestors are not looked at; a draw may then be requested although nothing visible
    // changed.
    if (!running_ || !visible_) return;
    Director::instance().requestDrawFor(this);
    markSubtreeChanged();
}

void Node::markSubtreeChanged() const {
    // The climb stops at the first node already flagged, relying on its ancestors having been
    // flagged with it. Repeated changes in one subtree therefore cost little.
    for (const Node* n = this; n && !n->subtreeChanged_; n = n->parent_) n->subtreeChanged_ = true;
}

void Node::forgetSubtreeChanges() const {
    subtreeChanged_ = false;
    // The flags below must be cleared too: one left standing would stop the climb in
    // markSubtreeChanged, and the next change there would not reach this node.
    for (const auto& child : children_) child->forgetSubtreeChanges();
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_ / 255.0f;
    for (const Node* p = parent_; p; p = p->parent_) o *= p->opacity_ / 255.0f;
    // Rounds once, after the whole product: 128 under a parent of 128 gives about 64.25, so 64.
    return uint8_t(std::lround(o * 255.0f));
}

Color3B Node::getDisplayedColor() const {
    float r = color_.r / 255.0f, g = color_.g / 255.0f, b = color_.b / 255.0f;
    for (const Node* p = parent_; p; p = p->parent_) {
        r *= p->color_.r / 255.0f;
        g *= p->color_.g / 255.0f;
        b *= p->color_.b / 255.0f;
    }
    return Color3B(uint8_t(std::lround(r * 255)), uint8_t(std::lround(g * 255)),
                   uint8_t(std::lround(b * 255)));
}

// The factors stay floats on the way down, so deep trees do not gather a rounding error at each
// level as 8-bit values would.
DrawState Node::combineState(const DrawState& parent) const {
    DrawState s;
    s.opacity = parent.opacity * (opacity_ / 255.0f);
    s.r = parent.r * (color_.r / 255.0f);
    s.g = parent.g * (color_.g / 255.0f);
    s.b = parent.b * (color_.b / 255.0f);
    return s;
}

// ---------------------------------------------------------------- lifecycle

void Node::onEnter() {
    RefPtr<Node> keep(this);
    transitionFinished_ = false;
    // Set before the children are visited: a child added by a call back from here on enters
    // through addChild, and the running_ test in the loop keeps it from entering twice.
    running_ = true;
    startTicking();
    auto copy = getChildren();
    for (auto& child : copy)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    RefPtr<Node> keep(this);
    transitionFinished_ = true;
    auto copy = getChildren();
    for (auto& child : copy)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    RefPtr<Node> keep(this);
    transitionFinished_ = false;
    // Cleared before the children exit, so a child added by one of their call backs does not enter
    // a node that is leaving.
    running_ = false;
    auto copy = getChildren();
    for (auto& child : copy)
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    RefPtr<Node> keep(this);
    // onExit removes no actions or timers by itself; this is the step that drops them, for the
    // node and then for its whole subtree. Removing a child with cleanup false leaves them
    // registered.
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    auto copy = children_;
    for (auto& child : copy)
        if (child->parent_ == this) child->cleanup();
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        LOG_ERROR("runAction: null action ignored");
        return nullptr;
    }
    actions().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actions().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- timers

void Node::scheduleUpdate() {
    scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, TimerCallback cb, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, key, std::move(cb), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, TimerCallback cb, float delay) {
    scheduler().schedule(this, key, std::move(cb), 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(this, key);
}
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAll(this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(this, key);
}

void Node::pause() {
    // Only the flag changes and nothing is unregistered. It concerns this node alone, as children
    // have their own flag.
    paused_ = true;
}

void Node::resume() {
    if (!paused_) return;
    paused_ = false;
    startTicking();
}

void Node::startTicking() {
    // Called both on entering and on resuming, since a node ticks only when it is running and not
    // paused. Whichever condition is met last gets past this test: a node paused before it enters
    // is announced by resume, not by onEnter.
    if (!isTicking()) return;
    scheduler().targetStartsTicking(this);
    actions().targetStartsTicking(this);
}

bool Node::isTicking() const {
    return running_ && !paused_;
}

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    // Returning here leaves out the children as well, so hiding a node hides its whole subtree.
    if (!visible_) return;
    Affine transform = parentTransform * nodeToParentTransform();
    DrawState state = combineState(parentState);
    sortChildrenIfNeeded();
    size_t i = 0;
    // The picture takes care of the first children and answers how many, and the loops below go on
    // from that index. When the renderer is not drawing to the frame, the index stays 0 and each
    // child is visited in the ordinary way.
    if (lowerPicture_ && renderer.drawsToFrame())
        i = lowerPicture_->visit(children_, renderer, transform, state);
    // Drawing must not change the tree; index the list so a misbehaving draw cannot invalidate it.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, transform, state);
    // The node draws itself between its children: with z-orders -1, 0 and 3, the child at -1 comes
    // first, then this node, then those at 0 and 3.
    draw(renderer, transform, state);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, state);
}

void Node::draw(Renderer&, const Affine&, const DrawState&) {}

void Node::keepChildrenBelowAsPicture(int z) {
    // Replaces a picture or backdrop kept before. The call back captures a bare this, because a
    // counted reference stored in the node's own member would keep the node alive forever.
    lowerPicture_ = std::make_unique<LowerChildrenPicture>(*this, z, LowerChildrenPicture::Kind::Picture,
                                                           nullptr, [this] { markChanged(); });
    markChanged();
}

void Node::keepChildrenBelowAsBackdrop(int z, Node* cover) {
    // Held by this node, a cover at or above it would keep itself alive; it could not cover anyway.
    for (const Node* up = this; up && cover; up = up->parent_)
        if (up == cover) cover = nullptr;
    // A cover dropped by the loop above is passed on as null, which the backdrop accepts as having
    // no cover.
    lowerPicture_ = std::make_unique<LowerChildrenPicture>(*this, z, LowerChildrenPicture::Kind::Backdrop,
                                                           RefPtr<Node>(cover), [this] { markChanged(); });
    markChanged();
}

void Node::stopKeepingChildrenAsPicture() {
    if (!lowerPicture_) return;
    lowerPicture_.reset();
    markChanged();
}

const PictureTiles* Node::opaqueTilesWhenDrawn(Renderer&, const Affine&, const DrawState&) {
    // Null says that nothing opaque will be laid, so a cover that does not override this hides no
    // part of a backdrop.
    return nullptr;
}

}  // namespace engine
