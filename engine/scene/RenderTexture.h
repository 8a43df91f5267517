#pragma once

#include <vector>

#include "engine/render/PixelRect.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A picture drawn at run time: begin (or beginWithClear), draw nodes with visitNode, end. Between begin
// and end the world is the texture: (0, 0) is its lower-left corner, one point per pixel.
//
// Orientation: the texture is stored as GL framebuffers store it, bottom row first. A new sprite made
// from getTexture() therefore shows it upside down; rotating that sprite by 180 degrees and mirroring it
// horizontally shows it upright (the board's mask does exactly that). getSprite(), the picture this node
// draws itself (centred on its position: anchor 0.5, 0.5), is already flipped to be upright.
//
// What was drawn since the last clear (the clear colour and the nodes, kept alive) stays with the texture,
// so that when the GL context is lost and made again the same picture is drawn again: redrawAll().
//
// Without a renderer (headless) it still builds, with an empty texture of that size; drawing does nothing.
class RenderTexture : public Node {
public:
    static RefPtr<RenderTexture> create(int width, int height);

    // Draws into the texture until end(), keeping what was there.
    void begin();
    // Begins and clears to a straight-alpha colour (0..1 each).
    void beginWithClear(float r, float g, float b, float a);
    void clear(float r, float g, float b, float a);
    // Draws a node (and its children) into the texture with the node's own position.
    void visitNode(Node* node);
    void end();
    bool isDrawing() const { return drawing_; }

    Sprite* getSprite() const { return sprite_.get(); }
    Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

    // Draws every live render target's content again into the Director's renderer (after the GL context
    // was made again); answers how many.
    static int redrawAll();

protected:
    RenderTexture() = default;

private:
    struct Step {
        bool clears = false;
        float r = 0, g = 0, b = 0, a = 0;
        RefPtr<Node> node;
    };
    using Recipe = std::vector<Step>;
    void record(Step step);
    void noteShown(const Rect& drawn);
    static void replay(Texture& target, const Recipe& recipe);

    Recipe recipe_;
    // Since it was last cleared to transparent, only `shown_` (its pixels) was drawn into: the rest of
    // the picture is transparent, and a sprite laying it need not fill there.
    bool shownKnown_ = false;
    PixelRect shown_;
    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    Renderer* renderer_ = nullptr;  // the one that is drawing between begin and end
    bool drawing_ = false;
};

}  // namespace engine
