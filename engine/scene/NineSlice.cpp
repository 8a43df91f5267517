/*
 * Draws a texture as up to nine rectangles whose borders keep their width while the rest
 * stretches. setCapInsets stores the centre part in texture pixels, and draw derives borders and
 * cuts from it and the current content size on each call, so a resize needs no other step. The
 * texture has to be set before the insets, because the default thirds and the clamping use its
 * size.
 */
#include "engine/scene/NineSlice.h"

#include <algorithm>

#include "engine/render/DrawColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<NineSlice> NineSlice::create(const std::string& path, Rect capInsets) {
    return createWithTexture(TextureCache::instance().addImage(path), capInsets);
}

RefPtr<NineSlice> NineSlice::createWithTexture(RefPtr<Texture> texture, Rect capInsets) {
    auto n = RefPtr<NineSlice>::adopt(new NineSlice());
    n->texture_ = std::move(texture);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize(n->texture_ ? n->texture_->getContentSize() : Size());
    n->setCapInsets(capInsets);
    return n;
}

Rect NineSlice::insetsFromBorders(Size picture, float left, float top, float right, float bottom) {
    // Borders that fill the picture give a size of 0, which setCapInsets takes as a request for
    // thirds.
    return {left, top, std::max(0.0f, picture.width - left - right),
            std::max(0.0f, picture.height - top - bottom)};
}

void NineSlice::setCapInsets(Rect r) {
    markChanged();
    Size p = texture_ ? texture_->getContentSize() : Size();
    if (r.size.width <= 0 || r.size.height <= 0) r = {p.width / 3, p.height / 3, p.width / 3, p.height / 3};
    // Keep the centre inside the picture.
    r.origin.x = std::clamp(r.origin.x, 0.0f, p.width);
    // The origin is clamped before the size, since the room left for the size depends on it.
    r.origin.y = std::clamp(r.origin.y, 0.0f, p.height);
    r.size.width = std::clamp(r.size.width, 0.0f, p.width - r.origin.x);
    r.size.height = std::clamp(r.size.height, 0.0f, p.height - r.origin.y);
    insets_ = r;
}

void NineSlice::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    if (!texture_) return;
    Size p = texture_->getContentSize(), s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    float left = insets_.minX(), right = p.width - insets_.maxX();
    float top = insets_.minY(), bottom = p.height - insets_.maxY();
    // A box smaller than its borders shrinks the borders alike instead of turning them inside out.
    float kx = left + right > s.width ? s.width / (left + right) : 1.0f;
    // Borders of 20 and 20 in a length of 30 give a factor of 0.75: each becomes 15 and the middle
    // part vanishes.
    float ky = top + bottom > s.height ? s.height / (top + bottom) : 1.0f;
    float xs[4] = {0, left * kx, s.width - right * kx, s.width};
    float ys[4] = {0, bottom * ky, s.height - top * ky, s.height};  // from the bottom
    float us[4] = {0, left / p.width, (p.width - right) / p.width, 1};
    float vs[4] = {1, (p.height - bottom) / p.height, top / p.height, 0};  // texture rows run downwards
    float halfU = 0.5f / p.width, halfV = 0.5f / p.height;
    Color4B color = drawColor(state);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect local(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            // Parts without area are skipped, such as the middle of a shrunken box or a border of
            // width 0.
            if (local.size.width <= 0 || local.size.height <= 0) continue;
            // Half a texel in from each inner cut, so smooth filtering never blends a part with its
            // neighbour.
            float u0 = us[col] + (col > 0 ? halfU : 0), u1 = us[col + 1] - (col < 2 ? halfU : 0);
            // v falls as the row rises, so the half texel has the opposite sign to the one for u.
            float v0 = vs[row] - (row > 0 ? halfV : 0), v1 = vs[row + 1] + (row < 2 ? halfV : 0);
            renderer.drawRect(texture_.get(), transform, local, u0, v0, u1, v1, color,
                              BlendFunc::alphaBlend());
        }
    }
}

}  // namespace engine
