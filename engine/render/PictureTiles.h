#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// A frame-sized picture laid over the frame, cut into square tiles by what each tile needs: a tile whose
// every pixel is opaque covers what is beneath and can be drawn without blending, a tile whose every
// pixel is transparent black changes nothing and need not be drawn, and only the rest must blend.
// Neighbouring tiles of one kind in a row are joined into one rectangle.
class PictureTiles {
public:
    static constexpr int kTile = 16;

    // rgba: width * height premultiplied pixels, top row first (as Renderer::readPixels gives them).
    void sort(const std::vector<uint8_t>& rgba, int width, int height);
    // Without reading the pixels back: everything outside `drawn` (in pixels, y from the bottom) is
    // empty, everything inside blends.
    void blendWithin(const Rect& drawn, int width, int height);
    // For a picture opaque all over, laid under `cover` (sorted from a picture of the same size, or null):
    // every tile is opaque, and those the cover hides with opaque tiles of its own are left out.
    void opaqueOutside(const PictureTiles* cover, int width, int height);
    void clear();
    // Rectangles in the picture's pixels, y from the bottom row (GL's order, as render targets hold it).
    const std::vector<Rect>& opaque() const { return opaque_; }
    const std::vector<Rect>& blended() const { return blended_; }
    bool isSorted() const { return sorted_; }

private:
    enum class Kind : uint8_t { Empty, Opaque, Blended };
    static Kind kindOf(const std::vector<uint8_t>& rgba, int width, int height, int x0, int yTop0);
    // Whether the tile at (x0, yTop0) is known, from the pixels, to be opaque all over.
    bool hidesTile(int width, int height, int x0, int yTop0) const;
    void addRun(Kind kind, int x0, int x1, int yTop0, int height);
    // Joins the tiles of the row starting at yTop0 into runs of one kind.
    template <class KindAt>
    void addRow(int yTop0, int width, int height, KindAt kindAt);
    std::vector<Rect> opaque_, blended_;
    // Each tile's kind, row by row from the top, when sorted from the pixels; empty otherwise.
    std::vector<Kind> kinds_;
    int width_ = 0, height_ = 0;
    bool sorted_ = false;
};

}  // namespace engine
