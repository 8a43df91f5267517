#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/DrawState.h"
#include "engine/scene/FramePicture.h"

namespace engine {

class Node;
class Renderer;

// The children of a node whose z-order is below a given one, drawn from one picture of the frame
// (Node::keepChildrenBelowAsPicture): drawn again only when one of them changed, another joined or left
// them, or the place or state they are drawn at changed. While they change frame after frame they are
// drawn directly, and kept as a picture again once they stayed still for a frame.
//
// As a backdrop (Node::keepChildrenBelowAsBackdrop) the first of them covers the frame opaquely: the
// others are kept as a picture as above, laid over the first once, into a second, opaque picture, which
// is what each frame lays (so every pixel is what laying the first picture over the ground gives).
class LowerChildrenPicture {
public:
    enum class Kind : uint8_t { Picture, Backdrop };
    // A backdrop's `cover` (or null) is a child of `owner` drawn above them whose own opaque picture
    // hides parts of the frame, where the backdrop need not be laid.
    LowerChildrenPicture(const Node& owner, int belowZ, Kind kind, RefPtr<Node> cover,
                         std::function<void()> lost);
    LowerChildrenPicture(const LowerChildrenPicture&) = delete;
    LowerChildrenPicture& operator=(const LowerChildrenPicture&) = delete;

    // Draws the first children of `children` (in drawing order) that lie below the z-order; answers how
    // many children that was.
    size_t visit(const std::vector<RefPtr<Node>>& children, Renderer& renderer, const Affine& transform,
                 const DrawState& state);

private:
    size_t countLower(const std::vector<RefPtr<Node>>& children) const;
    bool changedSinceDrawn(const std::vector<RefPtr<Node>>& children, size_t count) const;
    void remember(const std::vector<RefPtr<Node>>& children, size_t count);
    // Draws them into the picture(s); false when the renderer could not.
    bool redraw(const std::vector<RefPtr<Node>>& children, size_t count, Renderer& renderer,
                const Affine& transform, const DrawState& state);
    // Where the backdrop changed since it was composed: what each changed, new or gone child covered
    // before and covers now (in world coordinates); false when only composing it whole is known to be
    // right (the ground changed, or the children that stayed changed their order).
    bool changedPart(const std::vector<RefPtr<Node>>& children, size_t count, Rect& part) const;
    // Draws them onto the frame, keeping track of what they cover.
    void drawDirectlyTracking(const std::vector<RefPtr<Node>>& children, size_t count, Renderer& renderer,
                              const Affine& transform, const DrawState& state);
    void lay(Renderer& renderer, const Affine& transform, const DrawState& state) const;
    // What the cover will lay opaquely this frame, or null when it lays nothing so.
    const PictureTiles* coverTiles(Renderer& renderer, const Affine& transform, const DrawState& state) const;
    const Node& owner_;
    int belowZ_;
    RefPtr<Node> cover_;
    FramePicture picture_;  // the children (a backdrop: those above the ground, only while composing)
    std::unique_ptr<FramePicture> ground_;  // a backdrop's: the first child with the picture laid over it
    std::vector<const Node*> drawn_;        // the children the picture shows, in drawing order
    std::vector<Rect> bounds_;              // what each of them covered when the backdrop was composed
    std::vector<Rect> newBounds_;           // the same, while composing it again
    bool current_ = false;                  // the picture shows them as they are
    // A backdrop's: it shows the children as drawn_ and bounds_ say, but for what changed within
    // sinceComposed_ (world coordinates) while they were drawn directly.
    bool tracked_ = false;
    Rect sinceComposed_;
    bool changedLastFrame_ = false;
};

}  // namespace engine
