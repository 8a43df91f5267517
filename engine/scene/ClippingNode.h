#pragma once

#include "engine/scene/FramePicture.h"
#include "engine/scene/Node.h"

namespace engine {

// Shows its children only where its stencil node draws (or, inverted, only where it does not).
// With an alpha threshold below 1, a stencil pixel counts only when its alpha is above the threshold:
// threshold 0 makes every pixel with any alpha count. With threshold 1 (default) every drawn pixel counts.
// The stencil node is positioned in this node's space and runs its actions like a child.
class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) {
        inverted_ = inverted;
        markChanged();
    }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float t) {
        alphaThreshold_ = t;
        markChanged();
    }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // Keeps what it shows as a picture of the frame, drawn again only when its content, its stencil or
    // the place it is drawn at changed: a few textured quads a frame instead of the stencil passes,
    // unblended where the picture is opaque and left out where it is empty.
    // For a big, mostly still clipping (a board's frame over its background).
    void setCachedAsPicture(bool cached);
    bool isCachedAsPicture() const { return cached_; }

    void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;
    // The opaque tiles of its kept picture, drawn again first if it is stale.
    const PictureTiles* opaqueTilesWhenDrawn(Renderer& renderer, const Affine& parentTransform,
                                             const DrawState& parentState) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode();

private:
    void visitClipped(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState);
    bool pictureIsStale(const Renderer& renderer, const Affine& parentTransform,
                        const DrawState& parentState) const;
    void drawPicture(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState);
    // Draws the picture again when it is stale; false when it cannot be drawn into.
    bool refreshPicture(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState);
    RefPtr<Node> stencil_;
    bool cached_ = false;
    FramePicture picture_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

}  // namespace engine
