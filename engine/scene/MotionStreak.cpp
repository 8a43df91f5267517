/*
 * Turns the recent path of a moving node into one batch of fading triangles. update ages the
 * stored points, drops the expired ones and may append the current position; draw rebuilds the
 * ribbon from what is left, oldest point first. onEnter schedules the updates and onExit takes
 * them back, so the trail stands still while the node is off the stage.
 */
#include "engine/scene/MotionStreak.h"

#include <algorithm>

#include "engine/render/DrawColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<MotionStreak> MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                                          const std::string& texturePath) {
    auto s = RefPtr<MotionStreak>::adopt(new MotionStreak());
    // The floor of 1e-3 keeps the division by fadeTime_ in draw finite.
    s->fadeTime_ = std::max(fadeTime, 1e-3f);
    s->minSegment_ = std::max(minSegment, 0.0f);
    s->strokeWidth_ = strokeWidth;
    s->setColor(color);
    if (!texturePath.empty()) s->texture_ = TextureCache::instance().addImage(texturePath);
    return s;
}

void MotionStreak::reset() {
    if (!points_.empty()) markChanged();
    points_.clear();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void MotionStreak::update(float dt) {
    // Every point fades with its age: a ribbon that shows anything changes every frame.
    if (!points_.empty()) markChanged();
    for (Point& p : points_) p.age += dt;
    std::erase_if(points_, [&](const Point& p) { return p.age >= fadeTime_; });
    Vec2 here = getPosition();
    // Distance is measured from the last stored point, so slow steps add up: with a minimum of 10
    // after a point at (0, 0), (6, 0) adds nothing and (10, 0) adds a point.
    if (points_.empty() || points_.back().position.distance(here) >= minSegment_)
        points_.push_back({here, 0});
}

// The ribbon: two vertices per point, across the path, fading with the point's age.
void MotionStreak::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    // Two points are also what keeps the divisor of u above zero.
    if (points_.size() < 2) return;
    // Points are in the parent's space: undo this node's own placement.
    Affine parentWorld = transform * nodeToParentTransform().inverse();
    Color4B base = drawColor(state);
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    float half = strokeWidth_ * 0.5f;
    for (size_t i = 0; i < points_.size(); ++i) {
        Vec2 prev = points_[i == 0 ? 0 : i - 1].position,
             next = points_[std::min(i + 1, points_.size() - 1)].position;
        Vec2 dir = next - prev;
        float len = dir.length();
        // Neighbours at the same place have no direction; a fixed normal avoids dividing by zero.
        Vec2 normal = len > 1e-6f ? Vec2{-dir.y / len, dir.x / len} : Vec2{0, 1};
        float u = float(i) / float(points_.size() - 1);
        auto alpha = uint8_t(float(base.a) * std::clamp(1 - points_[i].age / fadeTime_, 0.0f, 1.0f));
        for (int side = 0; side < 2; ++side) {
            Vec2 p = parentWorld.apply(points_[i].position + normal * (side ? -half : half));
            vertices.push_back({p.x, p.y, u, float(side), base.r, base.g, base.b, alpha});
        }
        if (i > 0) {
            // For i = 1, k is 2 and the quad becomes triangles (0, 1, 2) and (2, 1, 3).
            auto k = uint16_t(i * 2);
            indices.insert(indices.end(),
                           {uint16_t(k - 2), uint16_t(k - 1), k, k, uint16_t(k - 1), uint16_t(k + 1)});
        }
    }
    renderer.drawTriangles(texture_.get(), vertices.data(), vertices.size(), indices.data(), indices.size(),
                           blend_);
}

}  // namespace engine
