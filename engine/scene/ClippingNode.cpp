/*
 * Shows children through stencil passes, run each frame or kept in a FramePicture. visit chooses
 * the path; visitClipped does the passes, both straight onto the frame and as the content of the
 * picture. refreshPicture redraws only what is stale, so once opaqueTilesWhenDrawn has refreshed
 * the picture, a later visit with nothing changed just lays it. The stencil is no child, so
 * lifecycle calls and change checks reach it by hand.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<ClippingNode> ClippingNode::create() {
    return RefPtr<ClippingNode>::adopt(new ClippingNode());
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    RefPtr<ClippingNode> n = create();
    n->setStencil(stencil);
    return n;
}

void ClippingNode::setStencil(Node* stencil) {
    markChanged();
    // The old stencil leaves the stage before the assignment, which may release it. The new one
    // gets both enter calls here, as this node's own onEnter has already run.
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

ClippingNode::ClippingNode() : picture_(FramePicture::Tiles::ByPixels, [this] { markChanged(); }) {}

void ClippingNode::setCachedAsPicture(bool cached) {
    if (cached == cached_) return;
    cached_ = cached;
    picture_.drop();
    markChanged();
}

void ClippingNode::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentTransform, parentState);
        return;
    }
    // Inside another render target the picture would be drawn into itself or at another scale.
    if (cached_ && renderer.drawsToFrame()) {
        drawPicture(renderer, parentTransform, parentState);
        return;
    }
    visitClipped(renderer, parentTransform, parentState);
}

bool ClippingNode::pictureIsStale(const Renderer& renderer, const Affine& parentTransform,
                                  const DrawState& parentState) const {
    // Uses stencil_ unchecked: visit and opaqueTilesWhenDrawn, the two ways in, test it first.
    return picture_.isStale(renderer, parentTransform, parentState) || subtreeChanged() ||
           stencil_->subtreeChanged();
}

const PictureTiles* ClippingNode::opaqueTilesWhenDrawn(Renderer& renderer, const Affine& parentTransform,
                                                       const DrawState& parentState) {
    // A picture to be drawn again this frame (the board shaking) is drawn now, before what lies under
    // it: that need not be laid where it will be hidden. Its content cannot change in between.
    bool laid = isVisible() && stencil_ && cached_ && renderer.drawsToFrame() &&
                refreshPicture(renderer, parentTransform, parentState);
    return laid ? &picture_.tiles() : nullptr;
}

bool ClippingNode::refreshPicture(Renderer& renderer, const Affine& parentTransform,
                                  const DrawState& parentState) {
    if (!pictureIsStale(renderer, parentTransform, parentState)) return true;
    bool drawn = picture_.redraw(renderer, parentTransform, parentState,
                                 [&] { visitClipped(renderer, parentTransform, parentState); });
    // The change marks stay after a failed redraw, so the change is not lost and the next call
    // tries again.
    if (!drawn) return false;
    forgetSubtreeChanges();
    stencil_->forgetSubtreeChanges();
    return true;
}

void ClippingNode::drawPicture(Renderer& renderer, const Affine& parentTransform,
                               const DrawState& parentState) {
    // When the picture cannot be drawn into, the passes run straight on the current target, so the
    // content still shows.
    if (!refreshPicture(renderer, parentTransform, parentState)) {
        visitClipped(renderer, parentTransform, parentState);
        return;
    }
    picture_.draw(renderer);
}

void ClippingNode::visitClipped(Renderer& renderer, const Affine& parentTransform,
                                const DrawState& parentState) {
    // world is for the stencil alone, which lives in this node's space. Node::visit takes the
    // parent's transform and state; giving it world would apply this node's own transform twice.
    Affine world = parentTransform * nodeToParentTransform();
    renderer.beginStencilWrite(alphaThreshold_);
    stencil_->visit(renderer, world, combineState(parentState));
    renderer.beginStencilContent(inverted_);
    Node::visit(renderer, parentTransform, parentState);
    renderer.endStencil();
}

// The stencil is not a child, yet its actions must run while the clipping node is on the stage.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExit() {
    // The reverse of the order in onEnter: the stencil leaves before the node itself.
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace engine
