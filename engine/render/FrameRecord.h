#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Vertex.h"

namespace engine {

class Texture;

// What one frame drew into the window, shape by shape in drawing order, kept so that the next frame can
// tell where its pixels may differ: a pixel that no differing shape of either frame touches went through
// the same operations in both frames, so it already holds the right colour.
class FrameRecord {
public:
    enum class Kind : uint8_t { Draw, Clear, StencilClear };
    // Everything a shape's pixels depend on besides its vertices.
    struct Look {
        Kind kind = Kind::Draw;
        uint8_t shader = 0;
        const Texture* texture = nullptr;
        uint64_t version = 0;
        BlendFunc blend;
        float threshold = 0;
        uint32_t stencil = 0;
        PixelRect scissor{0, 0, -1, -1};  // none when empty
        float clear[4] = {0, 0, 0, 0};
        bool operator==(const Look& o) const;
    };

    void reset();
    // Frame pixels per world unit, to place a picture's changed part on the frame.
    void setPixelScale(float sx, float sy) {
        pixelsX_ = sx;
        pixelsY_ = sy;
    }
    // A shape and the pixels it may touch.
    void addShape(const Look& look, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                  size_t indexCount, const PixelRect& bounds);
    // A clear or a stencil clear: only its look and where it reaches.
    void addMark(const Look& look, const PixelRect& bounds);
    size_t size() const { return shapes_.size(); }
    const PixelRect& bounds(size_t shape) const { return shapes_[shape].bounds; }
    uint32_t indexCount(size_t shape) const { return shapes_[shape].indexCount; }

    // Done adding shapes: indexes them for the comparisons with the frames before and after.
    void finish();
    // Adds where this frame's pixels may differ from those `last` drew: the bounds of every shape that is
    // not matched by an equal shape of the other frame. Shapes are matched in drawing order; where the
    // frames part, the nearest equal shape ahead in the other frame is looked for (shapes added, removed
    // or moved in the order, however many), else both count as changed. A pixel that no unmatched shape
    // reaches saw the same operations in the same order in both frames. Both frames are finished.
    void addDamageSince(const FrameRecord& last, std::vector<PixelRect>& damage) const;

    // Joins overlapping and near rectangles, then the pairs that waste least, until at most `most` are
    // left; clipped to the frame. Few rectangles: each costs one more pass over the frame's draws.
    static void joinDamage(std::vector<PixelRect>& damage, const PixelRect& frame, size_t most);

private:
    struct Shape {
        Look look;
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        PixelRect bounds;
        uint64_t hash = 0;  // equal shapes hash alike
    };
    struct Hashed {
        uint64_t hash;
        uint32_t at;
        bool operator<(const Hashed& o) const { return hash != o.hash ? hash < o.hash : at < o.at; }
    };
    bool same(const Shape& mine, const FrameRecord& last, const Shape& theirs) const;
    // The same, hashes aside (one look given in place of the recorded one).
    bool sameContent(const Shape& mine, const FrameRecord& last, const Shape& theirs) const;
    // The first shape at or after `from` in `in` equal to `shape` of `of`, or `in`'s size when none is.
    static size_t nextEqual(const FrameRecord& in, size_t from, const FrameRecord& of, const Shape& shape);
    // After a jump of `skip` shapes to an equal pair at (i, j): whether the pair after it agrees too (or a
    // frame ends there), so that one shape equal by chance far ahead does not count a long run changed.
    bool agreesAfter(size_t i, const FrameRecord& last, size_t j) const;
    // The same shape showing a picture that changed only in part since the other frame drew it: where
    // that part lies on the frame.
    bool sameButPart(const Shape& mine, const FrameRecord& last, const Shape& theirs, PixelRect& part) const;
    float pixelsX_ = 1, pixelsY_ = 1;
    std::vector<Shape> shapes_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<Hashed> byHash_;  // every shape, by hash then place
};

}  // namespace engine
