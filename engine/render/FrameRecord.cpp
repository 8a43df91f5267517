#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Texture.h"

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

// Shapes added or removed up to this many in a row keep the rest matched without more ado; a longer
// run (particles bursting over the board, the cells turning to be drawn directly) is taken for one only
// when the shapes after it agree too.
constexpr size_t kNearAhead = 16;

constexpr uint64_t kFnvPrime = 0x100000001b3ull;

uint64_t mix(uint64_t h, uint32_t word) {
    return (h ^ word) * kFnvPrime;
}

uint32_t bitsOf(float f) {
    f += 0.0f;  // -0 and 0 are equal, so they hash alike
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Close enough that one rectangle around both costs about what two passes would.
constexpr int kNear = 16;

bool near(const PixelRect& a, const PixelRect& b) {
    return a.x0 <= b.x1 + kNear && b.x0 <= a.x1 + kNear && a.y0 <= b.y1 + kNear && b.y0 <= a.y1 + kNear;
}

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

// A quad laid upright with its picture upright on it: u follows x alone and v follows y alone, so a
// part of the picture shows in one rectangle of the frame.
bool uprightQuad(const Vertex* q) {
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            if ((q[a].x == q[b].x) != (q[a].u == q[b].u)) return false;
            if ((q[a].y == q[b].y) != (q[a].v == q[b].v)) return false;
        }
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q[i].x);
        maxX = std::max(maxX, q[i].x);
        minY = std::min(minY, q[i].y);
        maxY = std::max(maxY, q[i].y);
    }
    // Two corners on each side: a rectangle, not a sliver or a bent quad.
    for (int i = 0; i < 4; ++i)
        if ((q[i].x != minX && q[i].x != maxX) || (q[i].y != minY && q[i].y != maxY)) return false;
    return minX < maxX && minY < maxY;
}

// Where a texture coordinate `t` lands between two corners (a at ta, b at tb).
float along(float t, float a, float ta, float b, float tb) {
    return a + (t - ta) / (tb - ta) * (b - a);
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
    byHash_.clear();
}

void FrameRecord::addShape(const Look& look, const Vertex* vertices, size_t vertexCount,
                           const uint16_t* indices, size_t indexCount, const PixelRect& bounds) {
    Shape s{look,
            uint32_t(vertices_.size()),
            uint32_t(vertexCount),
            uint32_t(indices_.size()),
            uint32_t(indexCount),
            bounds};
    uint64_t h = 0xcbf29ce484222325ull;
    h = mix(h, uint32_t(look.kind) | uint32_t(look.shader) << 8);
    auto texture = reinterpret_cast<uintptr_t>(look.texture);
    h = mix(mix(h, uint32_t(texture)), uint32_t(uint64_t(texture) >> 32));
    h = mix(mix(h, uint32_t(look.version)), uint32_t(look.version >> 32));
    h = mix(mix(mix(h, look.blend.src), look.blend.dst), bitsOf(look.threshold));
    h = mix(h, look.stencil);
    h = mix(mix(mix(mix(h, uint32_t(look.scissor.x0)), uint32_t(look.scissor.y0)), uint32_t(look.scissor.x1)),
            uint32_t(look.scissor.y1));
    for (float c : look.clear) h = mix(h, bitsOf(c));
    for (size_t k = 0; k < vertexCount; ++k) {
        const Vertex& v = vertices[k];
        h = mix(mix(mix(mix(h, bitsOf(v.x)), bitsOf(v.y)), bitsOf(v.u)), bitsOf(v.v));
        h = mix(h, uint32_t(v.r) | uint32_t(v.g) << 8 | uint32_t(v.b) << 16 | uint32_t(v.a) << 24);
    }
    for (size_t k = 0; k < indexCount; ++k) h = mix(h, indices[k]);
    s.hash = h;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    shapes_.push_back(s);
}

void FrameRecord::addMark(const Look& look, const PixelRect& bounds) {
    addShape(look, nullptr, 0, nullptr, 0, bounds);
}

void FrameRecord::finish() {
    byHash_.clear();
    for (size_t k = 0; k < shapes_.size(); ++k) byHash_.push_back({shapes_[k].hash, uint32_t(k)});
    std::sort(byHash_.begin(), byHash_.end());
}

bool FrameRecord::same(const Shape& mine, const FrameRecord& last, const Shape& theirs) const {
    return mine.hash == theirs.hash && sameContent(mine, last, theirs);
}

bool FrameRecord::sameContent(const Shape& mine, const FrameRecord& last, const Shape& theirs) const {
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

bool FrameRecord::sameButPart(const Shape& mine, const FrameRecord& last, const Shape& theirs,
                              PixelRect& part) const {
    const Look& a = mine.look;
    const Look& b = theirs.look;
    if (a.kind != Kind::Draw || !a.texture || a.texture != b.texture || a.version == b.version ||
        mine.vertexCount != 4 || theirs.vertexCount != 4)
        return false;
    Look sameVersion = b;
    sameVersion.version = a.version;
    if (!(a == sameVersion) || a.version != a.texture->contentVersion()) return false;
    Shape asTheirs = theirs;
    asTheirs.look = a;
    if (!sameContent(mine, last, asTheirs)) return false;
    PixelRect texels;
    if (!a.texture->changedOnlyWithin(b.version, texels)) return false;
    const Vertex* q = &vertices_[mine.firstVertex];
    if (!uprightQuad(q)) return false;
    if (texels.empty()) {
        part = {};
        return true;
    }
    // Corners with different x (and y) in the picture and on the frame.
    const Vertex* side = q;
    const Vertex* across = q;
    const Vertex* up = q;
    for (int i = 1; i < 4; ++i) {
        if (q[i].x != q[0].x) across = &q[i];
        if (q[i].y != q[0].y) up = &q[i];
    }
    // One texel more on each side: a smoothly filtered pixel reads its neighbours too.
    float w = float(a.texture->pixelsWide()), h = float(a.texture->pixelsHigh());
    float u0 = float(texels.x0 - 1) / w, u1 = float(texels.x1 + 1) / w;
    float v0 = float(texels.y0 - 1) / h, v1 = float(texels.y1 + 1) / h;
    float xa = along(u0, side->x, side->u, across->x, across->u);
    float xb = along(u1, side->x, side->u, across->x, across->u);
    float ya = along(v0, side->y, side->v, up->y, up->v);
    float yb = along(v1, side->y, side->v, up->y, up->v);
    // Rounded out, and one pixel more for a pixel centre on the edge.
    PixelRect onFrame{
        int(std::floor(std::min(xa, xb) * pixelsX_)) - 1, int(std::floor(std::min(ya, yb) * pixelsY_)) - 1,
        int(std::ceil(std::max(xa, xb) * pixelsX_)) + 1, int(std::ceil(std::max(ya, yb) * pixelsY_)) + 1};
    part = clip(onFrame, mine.bounds);
    return true;
}

size_t FrameRecord::nextEqual(const FrameRecord& in, size_t from, const FrameRecord& of, const Shape& shape) {
    auto k = std::lower_bound(in.byHash_.begin(), in.byHash_.end(), Hashed{shape.hash, uint32_t(from)});
    for (; k != in.byHash_.end() && k->hash == shape.hash; ++k)
        if (in.same(in.shapes_[k->at], of, shape)) return k->at;
    return in.shapes_.size();
}

bool FrameRecord::agreesAfter(size_t i, const FrameRecord& last, size_t j) const {
    return i + 1 >= shapes_.size() || j + 1 >= last.shapes_.size() ||
           same(shapes_[i + 1], last, last.shapes_[j + 1]);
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
        PixelRect part;
        if (sameButPart(shapes_[i], last, last.shapes_[j], part)) {
            if (!part.empty()) damage.push_back(part);
            ++i;
            ++j;
            continue;
        }
        // The nearest shape ahead that both frames still draw, in the same order: what this frame drew
        // before it was added, what the last one drew before it was removed.
        size_t added = nextEqual(*this, i + 1, last, last.shapes_[j]) - i;
        size_t removed = nextEqual(last, j + 1, *this, shapes_[i]) - j;
        bool addedRun = i + added < mine && (added <= kNearAhead || agreesAfter(i + added, last, j));
        bool removedRun =
            j + removed < theirs && (removed <= kNearAhead || agreesAfter(i, last, j + removed));
        if (addedRun && (!removedRun || added <= removed)) {
            for (size_t k = 0; k < added; ++k) damage.push_back(shapes_[i + k].bounds);
            i += added;
        } else if (removedRun) {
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
