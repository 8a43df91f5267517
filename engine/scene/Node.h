#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/DrawState.h"

namespace engine {

class Action;
class LowerChildrenPicture;
class PictureTiles;
class Renderer;

// A node of the scene graph. Children are kept ordered by z-order, then by insertion among equals.
// Timers and actions of a node run through the Director's Scheduler and ActionManager; they are paused
// while the node is not running (not on the stage) or after pause().
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();
    ~Node() override;

    // ---- hierarchy
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in drawing order (z, then insertion).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);
    // This node and all below it.
    size_t countNodesInTree() const;

    // ---- identity
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);  // reorders among the parent's children

    // ---- geometry (in the parent's space)
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }  // meaningful when x and y scales agree
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise (as on screen with y up, a positive rotation turns right).
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Rectangle of the content in the parent's space (ignores rotation of children).
    Rect getBoundingBox() const;

    // ---- transforms
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;

    // ---- appearance (cascades to children)
    void setVisible(bool v);
    bool isVisible() const { return visible_; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c);
    Color3B getColor() const { return color_; }
    // Opacity and colour after the ancestors' cascade, 0..255.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // ---- lifecycle
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops this node's actions and timers and those of its children.
    virtual void cleanup();

    // ---- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    bool hasActionWithTag(int tag) const { return getActionByTag(tag) != nullptr; }
    size_t getNumberOfRunningActions() const;

    // ---- timers (keys are unique per node; scheduling an existing key replaces its interval)
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    using TimerCallback = std::function<void(float dt)>;
    // Runs update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // interval 0 = every frame. repeat = extra firings after the first (kRepeatForever for no end).
    void schedule(const std::string& key, TimerCallback cb, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, TimerCallback cb, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses or resumes this node's timers and actions only (children keep running).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- drawing (used by the renderer; nothing is drawn when no renderer is attached)
    virtual void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState);
    virtual void draw(Renderer& renderer, const Affine& transform, const DrawState& state);

    // This node may look different from the last drawn frame: the Director draws the next one. Every
    // setter of what a node shows calls it; a node off the stage or hidden changes nothing on screen.
    void markChanged() const;
    // Whether anything in this node's subtree changed since a node above it that keeps its subtree as a
    // picture (ClippingNode::setCachedAsPicture) drew that picture last. Starts set.
    bool subtreeChanged() const { return subtreeChanged_; }
    // That picture was just drawn: this node and everything below it count as unchanged.
    void forgetSubtreeChanges() const;

    // Draws the children whose z-order is below `z` from one picture of the frame, drawn again only when
    // one of them changed, another joined or left them, or the place or state they are drawn at changed.
    // For a container that draws nothing itself, whose lower children stay still while the upper ones
    // move (a board's cells under its pieces). While they change frame after frame they are drawn
    // directly, and kept as a picture again once they stayed still for a frame.
    void keepChildrenBelowAsPicture(int z);
    // The same for children the first of which covers the whole frame opaquely, the others drawn over it
    // (a level's background under its cells): their picture hides all that is behind this node, which
    // need not be drawn, and is laid without blending, and not where `cover`, one of this node's children
    // drawn above them that keeps an opaque picture of its own, will hide it (the board's frame, which
    // hides the pieces outside the cells).
    void keepChildrenBelowAsBackdrop(int z, Node* cover);
    void stopKeepingChildrenAsPicture();
    // The tiles of the frame that this node, drawn later in this frame under this transform and state,
    // will cover with an opaque picture it keeps (drawing that picture again now when it must be drawn
    // again this frame anyway); null when it keeps none.
    virtual const PictureTiles* opaqueTilesWhenDrawn(Renderer& renderer, const Affine& parentTransform,
                                                     const DrawState& parentState);

    // Called by the node's children list when a child's z-order changes.
    void markChildrenUnsorted() { childrenSorted_ = false; }

    // On the stage and not paused: its timers and actions advance.
    bool isTicking() const;

protected:
    Node();
    // The state handed to children and drawn by this node: parent's state times this node's.
    DrawState combineState(const DrawState& parent) const;
    void sortChildrenIfNeeded() const;

private:
    void detachChild(Node* child, bool cleanup);
    // Sets the flag on this node and every ancestor up to the first one already set: a set flag
    // always has its ancestors' set too, so the walk stops early.
    void markSubtreeChanged() const;
    void startTicking();
    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenSorted_ = true;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    int zOrder_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    bool transitionFinished_ = false;
    bool paused_ = false;
    bool updateScheduled_ = false;
    bool timersPaused_ = false;  // Scheduler::pauseTarget: its timers only, actions go on
    mutable bool subtreeChanged_ = true;
    std::unique_ptr<LowerChildrenPicture> lowerPicture_;

    friend class Scheduler;
    friend class ActionManager;
};

}  // namespace engine
