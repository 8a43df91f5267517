#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelRect clip(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// How far ahead a shape is looked for in the other frame when the two part: a few shapes added or
// removed (a label's text, a piece taken away) keep the rest matched.
constexpr size_t kLookAhead = 16;

// Close enough that one rectangle around both costs about what two passes would.
constexpr int kNear = 16;

bool near(const PixelRect& a, const PixelRect& b) {
    return a.x0 <= b.x1 + kNear && b.x0 <= a.x1 + kNear && a.y0 <= b.y1 + kNear && b.y0 <= a.y1 + kNear;
}

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

}  // namespace

bool FrameRecord::Look::operator==(const Look& o) const {
    return kind == o.kind && shader == o.shader && texture == o.texture && version == o.version &&
           blend == o.blend && threshold == o.threshold && stencil == o.stencil && scissor == o.scissor &&
           std::memcmp(clear, o.clear, sizeof clear) == 0;
}

void FrameRecord::reset() {
    shapes_.clear();
    vertices_.clear();
    indices_.clear();
}

void FrameRecord::addShape(const Look& look, const Vertex* vertices, size_t vertexCount,
                           const uint16_t* indices, size_t indexCount, const PixelRect& bounds) {
    Shape s{look,
            uint32_t(vertices_.size()),
            uint32_t(vertexCount),
            uint32_t(indices_.size()),
            uint32_t(indexCount),
            bounds};
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    shapes_.push_back(s);
}

void FrameRecord::addMark(const Look& look, const PixelRect& bounds) {
    addShape(look, nullptr, 0, nullptr, 0, bounds);
}

bool FrameRecord::same(const Shape& mine, const FrameRecord& last, const Shape& theirs) const {
    if (mine.vertexCount != theirs.vertexCount || mine.indexCount != theirs.indexCount ||
        !(mine.look == theirs.look))
        return false;
    for (uint32_t i = 0; i < mine.vertexCount; ++i)
        if (!sameVertex(vertices_[mine.firstVertex + i], last.vertices_[theirs.firstVertex + i]))
            return false;
    return std::equal(indices_.begin() + mine.firstIndex,
                      indices_.begin() + mine.firstIndex + mine.indexCount,
                      last.indices_.begin() + theirs.firstIndex);
}

void FrameRecord::addDamageSince(const FrameRecord& last, std::vector<PixelRect>& damage) const {
    size_t mine = shapes_.size(), theirs = last.shapes_.size();
    size_t i = 0, j = 0;
    while (i < mine && j < theirs) {
        if (same(shapes_[i], last, last.shapes_[j])) {
            ++i;
            ++j;
            continue;
        }
        // The nearest shape ahead that both frames still draw, in the same order: what this frame drew
        // before it was added, what the last one drew before it was removed.
        size_t added = kLookAhead + 1, removed = kLookAhead + 1;
        for (size_t k = 1; k <= kLookAhead && i + k < mine; ++k)
            if (same(shapes_[i + k], last, last.shapes_[j])) {
                added = k;
                break;
            }
        for (size_t k = 1; k <= kLookAhead && j + k < theirs; ++k)
            if (same(shapes_[i], last, last.shapes_[j + k])) {
                removed = k;
                break;
            }
        if (added <= kLookAhead && added <= removed) {
            for (size_t k = 0; k < added; ++k) damage.push_back(shapes_[i + k].bounds);
            i += added;
        } else if (removed <= kLookAhead) {
            for (size_t k = 0; k < removed; ++k) damage.push_back(last.shapes_[j + k].bounds);
            j += removed;
        } else {
            // Changed in place.
            damage.push_back(shapes_[i++].bounds);
            damage.push_back(last.shapes_[j++].bounds);
        }
    }
    for (; i < mine; ++i) damage.push_back(shapes_[i].bounds);
    for (; j < theirs; ++j) damage.push_back(last.shapes_[j].bounds);
}

void FrameRecord::joinDamage(std::vector<PixelRect>& damage, const PixelRect& frame, size_t most) {
    for (PixelRect& r : damage) r = clip(r, frame);
    std::erase_if(damage, [](const PixelRect& r) { return r.empty(); });
    // Overlapping or near rectangles become one, until none are left to join.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < damage.size(); ++i) {
            for (size_t j = i + 1; j < damage.size(); ++j) {
                if (!near(damage[i], damage[j])) continue;
                damage[i] = unite(damage[i], damage[j]);
                damage[j] = damage.back();
                damage.pop_back();
                joined = true;
                --j;
            }
        }
    }
    while (damage.size() > std::max<size_t>(most, 1)) {
        size_t bestI = 0, bestJ = 1;
        long bestWaste = -1;
        for (size_t i = 0; i < damage.size(); ++i) {
            for (size_t j = i + 1; j < damage.size(); ++j) {
                long waste = unite(damage[i], damage[j]).area() - damage[i].area() - damage[j].area();
                if (bestWaste < 0 || waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        damage[bestI] = unite(damage[bestI], damage[bestJ]);
        damage[bestJ] = damage.back();
        damage.pop_back();
    }
}

}  // namespace engine
