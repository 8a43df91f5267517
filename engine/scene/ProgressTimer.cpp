/*
 * Draws the part of a sprite that a percentage uncovers. draw takes the outline from shapePoints
 * in node space, lets vertexAt give each point its texture coordinates, world position and colour,
 * and joins the points into triangles according to the type. The sprite is not added as a child or
 * visited; it is read for its texture, rectangle, flips, colour and blending, so its own position,
 * scale and rotation have no effect.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/DrawColor.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    auto p = RefPtr<ProgressTimer>::adopt(new ProgressTimer());
    p->setAnchorPoint({0.5f, 0.5f});
    p->setSprite(sprite);
    return p;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    markChanged();
    sprite_ = sprite;
    // The size is copied here, and the texture is later stretched over it. Without a sprite it is
    // empty, which makes both shapes empty.
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float p) {
    float clamped = std::clamp(p, 0.0f, 100.0f);
    // Compared after clamping, so going from 100 to 120 causes no redraw.
    if (clamped != percentage_) markChanged();
    percentage_ = clamped;
}

std::vector<Vec2> ProgressTimer::shapePoints() const {
    return type_ == Type::Radial ? radialPoints() : barPoints();
}

// A fan from the midpoint: the 12 o'clock point on the border, every corner the sweep passes, and the
// border point where the sweep ends.
std::vector<Vec2> ProgressTimer::radialPoints() const {
    Size s = getContentSize();
    if (percentage_ <= 0 || s.width <= 0 || s.height <= 0) return {};
    Vec2 centre{s.width * midpoint_.x, s.height * midpoint_.y};
    float sign = reverse_ ? -1.0f : 1.0f;
    // Follows a ray from the centre at an angle from 12 o'clock and stops at the nearer of the two
    // edges it heads for. An axis the ray hardly moves along gets a huge distance, so the other
    // one decides.
    auto borderPoint = [&](float angle) {
        Vec2 d{sign * std::sin(angle), std::cos(angle)};
        float tx = d.x > 1e-6f ? (s.width - centre.x) / d.x : d.x < -1e-6f ? -centre.x / d.x : 1e30f;
        float ty = d.y > 1e-6f ? (s.height - centre.y) / d.y : d.y < -1e-6f ? -centre.y / d.y : 1e30f;
        return centre + d * std::min(tx, ty);
    };
    // The arguments of atan2 are swapped to measure from 12 o'clock, and negative results are
    // moved into 0..2 pi to compare with the sweep's end.
    auto angleOf = [&](Vec2 corner) {
        float a = std::atan2(sign * (corner.x - centre.x), corner.y - centre.y);
        return a < 0 ? a + 2 * std::numbers::pi_v<float> : a;
    };
    float end = percentage_ / 100.0f * 2 * std::numbers::pi_v<float>;
    std::vector<float> angles{0};
    std::vector<float> corners;
    for (Vec2 c : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{0, s.height}, Vec2{s.width, s.height}}) {
        float a = angleOf(c);
        // The strict bounds keep a corner from repeating the start or end point. For a 100 by 100
        // size, a centred midpoint and 25 percent, only (100, 100) passes, giving (50, 50), (50,
        // 100), (100, 100), (100, 50).
        if (a > 0 && a < end) corners.push_back(a);
    }
    // The fan needs its border points in sweep order, while the corners were collected in a fixed
    // one.
    std::sort(corners.begin(), corners.end());
    angles.insert(angles.end(), corners.begin(), corners.end());
    angles.push_back(end);
    std::vector<Vec2> points{centre};
    for (float a : angles) points.push_back(borderPoint(a));
    return points;
}

std::vector<Vec2> ProgressTimer::barPoints() const {
    Size s = getContentSize();
    if (percentage_ <= 0 || s.width <= 0 || s.height <= 0) return {};
    float alpha = percentage_ / 100.0f;
    // Half the bar's extent per axis: a rate of 1 follows the percentage, a rate of 0 spans the
    // full size.
    Vec2 offset{(1 - barChangeRate_.x + alpha * barChangeRate_.x) * 0.5f,
                (1 - barChangeRate_.y + alpha * barChangeRate_.y) * 0.5f};
    Vec2 lo = midpoint_ - offset, hi = midpoint_ + offset;
    // Keep the bar inside the picture, sliding it away from the edge its midpoint sits on.
    auto shift = [](float& a, float& b) {
        if (a < 0) b -= a, a = 0;
        if (b > 1) a -= b - 1, b = 1;
    };
    // With midpoint x 0, rate 1 and 30 percent, the range -0.15..0.15 becomes 0..0.3, so the bar
    // keeps its length.
    shift(lo.x, hi.x);
    shift(lo.y, hi.y);
    // The index list in draw relies on this corner order.
    return {{lo.x * s.width, lo.y * s.height},
            {hi.x * s.width, lo.y * s.height},
            {lo.x * s.width, hi.y * s.height},
            {hi.x * s.width, hi.y * s.height}};
}

Vertex ProgressTimer::vertexAt(Vec2 local, const Affine& transform, Color4B color) const {
    // Needs a sprite with a texture and a nonzero size to divide by; draw returns earlier
    // otherwise.
    Texture* t = sprite_->getTexture();
    Rect r = sprite_->getTextureRect();
    Size s = getContentSize();
    float fx = local.x / s.width, fy = local.y / s.height;
    // Flipping mirrors the picture inside the shape; the shape itself stays put.
    if (sprite_->isFlippedX()) fx = 1 - fx;
    if (sprite_->isFlippedY()) fy = 1 - fy;
    float u = (r.minX() + fx * r.size.width) / float(t->pixelsWide());
    // Local y grows upwards while v runs the other way, so the bottom of the shape maps to maxY.
    float v = (r.maxY() - fy * r.size.height) / float(t->pixelsHigh());
    Vec2 p = transform.apply(local);
    return {p.x, p.y, u, v, color.r, color.g, color.b, color.a};
}

void ProgressTimer::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    if (!sprite_ || !sprite_->getTexture()) return;
    std::vector<Vec2> shape = shapePoints();
    if (shape.size() < 3) return;
    Color3B sc = sprite_->getColor();
    BlendFunc blend = sprite_->getBlendFunc();
    Color4B color = drawColor(state, {sc.r, sc.g, sc.b, sprite_->getOpacity()}, blend.src == BlendFunc::kOne);
    std::vector<Vertex> vertices;
    for (Vec2 p : shape) vertices.push_back(vertexAt(p, transform, color));
    std::vector<uint16_t> indices;
    if (type_ == Type::Radial) {
        // Four points give the triangles 0 1 2 and 0 2 3, all sharing the centre.
        for (size_t i = 1; i + 1 < shape.size(); ++i)
            indices.insert(indices.end(), {0, uint16_t(i), uint16_t(i + 1)});
    } else {
        indices = {0, 1, 2, 2, 1, 3};
    }
    renderer.drawTriangles(sprite_->getTexture(), vertices.data(), vertices.size(), indices.data(),
                           indices.size(), blend);
}

}  // namespace engine
