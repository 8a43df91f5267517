#pragma once

#include "engine/scene/Layer.h"

namespace engine {

// A vertical window onto a taller content node. The content offset is the content node's position in
// the view (0 = content bottom at the view's bottom; the lowest offset view height - content height
// shows the content's top). Drawing clips to the view. A drag moves the content; on release it glides on
// and slows down, and an offset beyond the ends springs back (bounce). Touch priority 0 by default; it
// does not swallow, so buttons in the content still get their touches.
class ScrollView : public Layer {
public:
    static RefPtr<ScrollView> create(Size viewSize, Node* content);

    Node* getContainer() const { return container_.get(); }
    void setContainer(Node* content);
    void setViewSize(Size s);
    Size getViewSize() const { return getContentSize(); }

    Vec2 getContentOffset() const;
    // Animated: glides there in 0.15 s.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setTouchPriority(int priority) { setTouchEnabled(true, priority, false); }
    bool isDragging() const { return dragging_; }
    bool isMoving() const;

    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;

protected:
    ScrollView();

private:
    float clampY(float y) const;
    void wake();
    void move(float dt);
    RefPtr<Node> container_;
    bool bounceable_ = true;
    bool touching_ = false;
    bool dragging_ = false;
    float velocity_ = 0;  // points per second, along y
    float lastMoveTime_ = 0;
    double touchClock_ = 0;
    bool animating_ = false;
    float animFrom_ = 0, animTo_ = 0, animTime_ = 0;
};

}  // namespace engine
