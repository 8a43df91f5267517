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
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setCachedAsPicture(bool cached) {
    if (cached == cached_) return;
    cached_ = cached;
    if (!cached_) picture_ = nullptr;
    tiles_.clear();
    pictureLost_ = true;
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
    Size pixels = renderer.framePixels();
    return pictureLost_ || !picture_ || subtreeChanged() || stencil_->subtreeChanged() ||
           picture_->getContentSize() != pixels || pictureWorld_ != renderer.visibleSize() ||
           !(pictureTransform_ == parentTransform) || !(pictureState_ == parentState);
}

// The picture holds premultiplied colour (cleared to transparent, drawn with the usual blends), so
// laying it over the frame gives what drawing the content there directly would.
void ClippingNode::drawPicture(Renderer& renderer, const Affine& parentTransform,
                               const DrawState& parentState) {
    if (pictureIsStale(renderer, parentTransform, parentState)) {
        if (!redrawPicture(renderer, parentTransform, parentState)) {
            visitClipped(renderer, parentTransform, parentState);
            return;
        }
    }
    Size world = renderer.visibleSize();
    if (!tiles_.isSorted()) {
        // Render targets hold their bottom row first.
        renderer.drawRect(picture_.get(), Affine::identity(), Rect(0, 0, world.width, world.height), 0, 0, 1,
                          1, Color4B(255, 255, 255, 255), BlendFunc::premultiplied());
        return;
    }
    drawTiles(renderer, tiles_.opaque(), BlendFunc::opaque());
    drawTiles(renderer, tiles_.blended(), BlendFunc::premultiplied());
}

bool ClippingNode::redrawPicture(Renderer& renderer, const Affine& parentTransform,
                                 const DrawState& parentState) {
    Size world = renderer.visibleSize();
    Size pixels = renderer.framePixels();
    if (!picture_ || picture_->getContentSize() != pixels) {
        picture_ = Texture::createRenderTarget(int(pixels.width), int(pixels.height));
        // Drawn pixel for pixel onto the frame: nearest filtering reads exactly the pixel beneath.
        picture_->setSmooth(false);
        // A new GL context lost what the picture held: draw it again in the next frame.
        picture_->setRedraw([this](Texture&) {
            pictureLost_ = true;
            markChanged();
        });
    }
    if (!renderer.pushRenderTarget(picture_.get(), world)) return false;
    renderer.clear(0, 0, 0, 0);
    visitClipped(renderer, parentTransform, parentState);
    // Read once per redraw, so that each frame lays the picture only where it shows anything, and
    // without blending where it hides what is beneath (a board's frame is opaque but for its cells).
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = renderer.readPixels(w, h);
    if (w == int(pixels.width) && h == int(pixels.height))
        tiles_.sort(rgba, w, h);
    else
        tiles_.clear();
    renderer.popRenderTarget();
    pictureLost_ = false;
    pictureTransform_ = parentTransform;
    pictureState_ = parentState;
    pictureWorld_ = world;
    forgetSubtreeChanges();
    stencil_->forgetSubtreeChanges();
    return true;
}

void ClippingNode::drawTiles(Renderer& renderer, const std::vector<Rect>& tiles, BlendFunc blend) {
    Size world = renderer.visibleSize(), pixels = picture_->getContentSize();
    float sx = world.width / pixels.width, sy = world.height / pixels.height;
    for (const Rect& t : tiles) {
        Rect at(t.minX() * sx, t.minY() * sy, t.size.width * sx, t.size.height * sy);
        renderer.drawRect(picture_.get(), Affine::identity(), at, t.minX() / pixels.width,
                          t.minY() / pixels.height, t.maxX() / pixels.width, t.maxY() / pixels.height,
                          Color4B(255, 255, 255, 255), blend);
    }
}

void ClippingNode::visitClipped(Renderer& renderer, const Affine& parentTransform,
                                const DrawState& parentState) {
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
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace engine
