#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/DrawState.h"
#include "engine/render/PictureTiles.h"
#include "engine/render/Texture.h"

namespace engine {

class Renderer;

// A picture of the whole frame that a node keeps of still content, drawn again only when needed, and
// laid over the frame tile by tile: unblended where it is opaque, left out where it is empty.
// The picture holds premultiplied colour (cleared to transparent, drawn with the usual blends), so laying
// it over the frame gives what drawing the content there directly would.
class FramePicture {
public:
    // How the tiles are found: by reading the picture back once drawn (for a picture seldom drawn
    // again, whose opaque parts are worth knowing), or from where its shapes went (no read-back, which
    // stalls GL: for content that changes now and then), or none to find: the owner knows the content
    // covers the whole frame opaquely (a background with what lies on it), so the picture hides the frame.
    enum class Tiles : uint8_t { ByPixels, ByBounds, Opaque };
    // `lost` runs when a new GL context lost what the picture held (the owner asks for a frame).
    FramePicture(Tiles tiles, std::function<void()> lost) : how_(tiles), lost_(std::move(lost)) {}
    FramePicture(const FramePicture&) = delete;
    FramePicture& operator=(const FramePicture&) = delete;

    // Whether the picture must be drawn again whatever its content did: never drawn, lost with the GL
    // context, or drawn for another frame size, transform or inherited state.
    bool isStale(const Renderer& renderer, const Affine& transform, const DrawState& state) const;
    // Draws `content` into the picture and sorts its tiles; false when the renderer cannot draw into it
    // (the owner then draws its content directly).
    bool redraw(Renderer& renderer, const Affine& transform, const DrawState& state,
                const std::function<void()>& content);
    // Draws `content` again only within `part` (world coordinates, rounded out to whole pixels), keeping
    // the rest of the picture; the picture then tells the frame that only that part changed. False when
    // it cannot (never drawn, stale, or the renderer cannot draw into it): the owner draws it whole.
    // Its tiles stay as they were, so the part must not change where the picture is opaque or empty
    // (an opaque picture's stays opaque).
    bool redrawPart(Renderer& renderer, const Affine& transform, const DrawState& state, const Rect& part,
                    const std::function<void()>& content);
    // Lays the picture over the frame; an opaque picture is not laid where `cover`, the tiles of a
    // picture laid over it later in the frame, hides it anyway.
    void draw(Renderer& renderer, const PictureTiles* cover = nullptr) const;
    // How the picture was last sorted into tiles.
    const PictureTiles& tiles() const { return tiles_; }
    // Forgets the picture (its memory too).
    void drop();

private:
    void drawTiles(Renderer& renderer, const std::vector<Rect>& tiles, BlendFunc blend) const;
    Tiles how_;
    std::function<void()> lost_;
    RefPtr<Texture> picture_;
    PictureTiles tiles_;
    mutable PictureTiles laid_;  // an opaque picture's tiles outside the cover, sorted as it is laid
    bool valid_ = false;
    Affine transform_;
    DrawState state_;
    Size world_;
};

}  // namespace engine
