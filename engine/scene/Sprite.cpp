#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

#include "engine/render/DrawColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>::adopt(new Sprite());
}

RefPtr<Sprite> Sprite::create(const std::string& assetPath) {
    RefPtr<Sprite> s = create();
    s->setTexture(assetPath);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture, Rect subRect) {
    RefPtr<Sprite> s = create();
    s->setTexture(std::move(texture));
    if (subRect.size.width > 0 && subRect.size.height > 0) s->setTextureRect(subRect);
    return s;
}

bool Sprite::setTexture(const std::string& assetPath) {
    RefPtr<Texture> t = TextureCache::instance().addImage(assetPath);
    setTexture(t);
    return t != nullptr;
}

void Sprite::setTexture(RefPtr<Texture> texture) {
    if (texture != texture_) markChanged();
    texture_ = std::move(texture);
    adoptTextureBlend();
    setTextureRect(texture_ ? Rect({0, 0}, texture_->getContentSize()) : Rect());
}

void Sprite::adoptTextureBlend() {
    // A blend set by the caller survives texture changes.
    if (blendSet_) return;
    blend_ =
        texture_ && texture_->hasPremultipliedAlpha() ? BlendFunc::premultiplied() : BlendFunc::alphaBlend();
}

void Sprite::setTextureRect(Rect rect) {
    if (rect != rect_) markChanged();
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setFlippedX(bool f) {
    if (f != flipX_) markChanged();
    flipX_ = f;
}

void Sprite::setFlippedY(bool f) {
    if (f != flipY_) markChanged();
    flipY_ = f;
}

void Sprite::setBlendFunc(BlendFunc b) {
    markChanged();
    blend_ = b;
    blendSet_ = true;
}

void Sprite::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    float w = float(texture_->pixelsWide()), h = float(texture_->pixelsHigh());
    // Texture rows run top to bottom, so the quad's bottom edge samples the rect's lower row.
    float left = rect_.minX() / w, right = rect_.maxX() / w;
    float bottom = rect_.maxY() / h, top = rect_.minY() / h;
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(bottom, top);
    bool premultiply = blend_.src == BlendFunc::kOne;
    Color4B c = drawColor(state, {255, 255, 255, 255}, premultiply);
    // An opaque picture drawn at full opacity covers what is beneath whatever the blend; pictures on a
    // shared page keep the page's blend so that they batch with their neighbours.
    BlendFunc blend = blend_;
    if (!blendSet_ && c.a == 255 && texture_->isOpaque() && !texture_->atlasPage())
        blend = BlendFunc::opaque();
    // A render target drawn in part (the board's frame and its stencil, window-sized pictures of the
    // board) shows nothing over most of the quad, where laying it changes no pixel: a scissor around
    // the part it shows spares that fill. The quad itself stays, so each pixel inside is drawn as before.
    const PixelRect shown = texture_->shownPart();
    const bool limited = !(shown == PixelRect{0, 0, texture_->pixelsWide(), texture_->pixelsHigh()}) &&
                         right != left && top != bottom && renderer.keepsTargetWhereTransparent(blend);
    if (limited) {
        if (shown.empty()) return;
        renderer.pushScissor(shownPartOnScreen(shown, transform, left, bottom, right, top));
    }
    renderer.drawRect(texture_.get(), transform, Rect({0, 0}, getContentSize()), left, bottom, right, top, c,
                      blend);
    if (limited) renderer.popScissor();
}

Rect Sprite::shownPartOnScreen(const PixelRect& shown, const Affine& transform, float left, float bottom,
                               float right, float top) const {
    float w = float(texture_->pixelsWide()), h = float(texture_->pixelsHigh());
    // A texel more on each side: smooth filtering weighs in a pixel's neighbouring texels.
    float u0 = float(shown.x0 - 1) / w, u1 = float(shown.x1 + 1) / w;
    float v0 = float(shown.y0 - 1) / h, v1 = float(shown.y1 + 1) / h;
    Size size = getContentSize();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (float u : {u0, u1}) {
        for (float v : {v0, v1}) {
            Vec2 local((u - left) / (right - left) * size.width, (v - bottom) / (top - bottom) * size.height);
            Vec2 p = transform.apply(local);
            minX = first ? p.x : std::min(minX, p.x);
            maxX = first ? p.x : std::max(maxX, p.x);
            minY = first ? p.y : std::min(minY, p.y);
            maxY = first ? p.y : std::max(maxY, p.y);
            first = false;
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
