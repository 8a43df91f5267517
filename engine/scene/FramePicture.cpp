/*
 * Keeps content drawn into a frame-sized texture and lays it back as textured quads. The owner
 * asks isStale, calls redraw or redrawPart when needed, then draw; redraw records the transform,
 * state and visible size that isStale compares. The transform is already in the pixels, so draw
 * lays them with the identity. Rendering works in world units and tiles in pixels, so each
 * crossing scales by the ratio of the two sizes.
 */
#include "engine/scene/FramePicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

bool FramePicture::isStale(const Renderer& renderer, const Affine& transform, const DrawState& state) const {
    return !valid_ || !picture_ || picture_->getContentSize() != renderer.framePixels() ||
           world_ != renderer.visibleSize() || !(transform_ == transform) || !(state_ == state);
}

bool FramePicture::redraw(Renderer& renderer, const Affine& transform, const DrawState& state,
                          const std::function<void()>& content) {
    Size world = renderer.visibleSize();
    Size pixels = renderer.framePixels();
    if (!picture_ || picture_->getContentSize() != pixels) {
        picture_ = Texture::createRenderTarget(int(pixels.width), int(pixels.height));
        // Laid pixel for pixel onto the frame: nearest filtering reads exactly the pixel beneath.
        picture_->setSmooth(false);
        // Only marks the picture stale and tells the owner; the content itself comes back with the
        // owner's next redraw.
        picture_->setRedraw([this](Texture&) {
            valid_ = false;
            if (lost_) lost_();
        });
    }
    if (!renderer.pushRenderTarget(picture_.get(), world)) return false;
    renderer.clear(0, 0, 0, 0);
    content();
    if (how_ == Tiles::Opaque) {
        tiles_.opaqueOutside(nullptr, int(pixels.width), int(pixels.height));
    } else if (how_ == Tiles::ByBounds) {
        Rect drawn = renderer.drawnBounds();
        // World bounds become pixels: 480 units on a 960 pixel wide frame give sx 2, so a shape at
        // x 10, 20 wide, covers pixels 20 to 60.
        float sx = pixels.width / world.width, sy = pixels.height / world.height;
        tiles_.blendWithin(
            Rect(drawn.minX() * sx, drawn.minY() * sy, drawn.size.width * sx, drawn.size.height * sy),
            int(pixels.width), int(pixels.height));
    } else {
        // Read once per redraw, so that each frame lays the picture only where it shows anything, and
        // without blending where it hides what is beneath (a board's frame is opaque but for its cells).
        int w = 0, h = 0;
        // Must run before popRenderTarget, while the picture is still the target being read.
        std::vector<uint8_t> rgba = renderer.readPixels(w, h);
        if (w == int(pixels.width) && h == int(pixels.height))
            tiles_.sort(rgba, w, h);
        else
            tiles_.clear();
    }
    renderer.popRenderTarget();
    valid_ = true;
    transform_ = transform;
    state_ = state;
    world_ = world;
    return true;
}

bool FramePicture::redrawPart(Renderer& renderer, const Affine& transform, const DrawState& state,
                              const Rect& part, const std::function<void()>& content) {
    if (how_ != Tiles::Opaque || isStale(renderer, transform, state)) return false;
    Size world = renderer.visibleSize(), pixels = renderer.framePixels();
    float sx = pixels.width / world.width, sy = pixels.height / world.height;
    // Rounds outwards and clamps to the frame: at scale 1.5, a part from x 1 to 3 spans 1.5 to 4.5
    // and becomes texels 1 to 5.
    PixelRect texels{std::max(0, int(std::floor(part.minX() * sx))),
                     std::max(0, int(std::floor(part.minY() * sy))),
                     std::min(int(pixels.width), int(std::ceil(part.maxX() * sx))),
                     std::min(int(pixels.height), int(std::ceil(part.maxY() * sy)))};
    if (texels.empty()) return true;
    if (!renderer.pushRenderTarget(picture_.get(), world)) return false;
    // The scissor takes world units, so the whole texels are scaled back. It confines the clear as
    // well as the content; without it the clear would wipe the rest of the picture.
    renderer.pushScissor(Rect(float(texels.x0) / sx, float(texels.y0) / sy, float(texels.x1 - texels.x0) / sx,
                              float(texels.y1 - texels.y0) / sy));
    renderer.clear(0, 0, 0, 0);
    content();
    renderer.popScissor();
    renderer.popRenderTarget();
    picture_->limitLastChange(texels);
    return true;
}

void FramePicture::draw(Renderer& renderer, const PictureTiles* cover) const {
    if (!picture_) return;
    if (how_ == Tiles::Opaque && cover) {
        Size pixels = picture_->getContentSize();
        // Sorted into laid_ because the cover may differ from one call to the next, while tiles_
        // must go on describing the whole picture.
        laid_.opaqueOutside(cover, int(pixels.width), int(pixels.height));
        drawTiles(renderer, laid_.opaque(), BlendFunc::opaque());
        return;
    }
    if (!tiles_.isSorted()) {
        // Render targets hold their bottom row first.
        Size world = renderer.visibleSize();
        renderer.drawRect(picture_.get(), Affine::identity(), Rect(0, 0, world.width, world.height), 0, 0, 1,
                          1, Color4B(255, 255, 255, 255), BlendFunc::premultiplied());
        return;
    }
    drawTiles(renderer, tiles_.opaque(), BlendFunc::opaque());
    drawTiles(renderer, tiles_.blended(), BlendFunc::premultiplied());
}

void FramePicture::drawTiles(Renderer& renderer, const std::vector<Rect>& tiles, BlendFunc blend) const {
    Size world = renderer.visibleSize(), pixels = picture_->getContentSize();
    float sx = world.width / pixels.width, sy = world.height / pixels.height;
    for (const Rect& t : tiles) {
        // One tile gives both the place and the texture area: pixels 64 to 128 of a 960 wide frame
        // in a 480 unit world land at x 32 to 64.
        Rect at(t.minX() * sx, t.minY() * sy, t.size.width * sx, t.size.height * sy);
        renderer.drawRect(picture_.get(), Affine::identity(), at, t.minX() / pixels.width,
                          t.minY() / pixels.height, t.maxX() / pixels.width, t.maxY() / pixels.height,
                          Color4B(255, 255, 255, 255), blend);
    }
}

void FramePicture::drop() {
    // With picture_ null, isStale is true and draw does nothing until the next redraw makes a
    // texture.
    picture_ = nullptr;
    tiles_.clear();
    valid_ = false;
}

}  // namespace engine
