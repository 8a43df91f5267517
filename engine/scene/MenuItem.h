#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// A button made of faces: the normal face, the pressed face shown while the finger is on it, and an
// optional disabled face. Its size is the normal face's; anchor (0.5, 0.5). A Menu delivers the touches.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;

    static RefPtr<MenuItem> create(Node* normal, Node* pressed, Callback callback);
    static RefPtr<MenuItem> create(Node* normal, Node* pressed, Node* disabled, Callback callback);

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return pressed_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    // The touch protocol a Menu drives.
    virtual void selected();
    virtual void unselected();
    // Runs the callback (the item is kept alive while it runs).
    virtual void activate();
    // True when the world point is on the item.
    bool containsWorldPoint(Vec2 world) const;

protected:
    MenuItem() = default;

private:
    void showFace();
    RefPtr<Node> normal_, pressed_, disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
