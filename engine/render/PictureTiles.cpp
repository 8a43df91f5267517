/*
 * Turns a picture's pixels, or a rectangle known to hold its drawing, into opaque and blended
 * rectangles. sort() classifies the tiles from the pixels and keeps the grid of kinds, which
 * another object's opaqueOutside() reads through hidesTile(). Both pass their tiles through
 * addRow() and addRun(), where rows counted from the top become rectangles counted from the
 * bottom. The three ways of filling start with clear(), so nothing of an earlier picture stays.
 */
#include "engine/render/PictureTiles.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int tilesAcross(int pixels) {
    // Rounds up so that a partial tile at the edge counts: 40 pixels give (40 + 15) / 16 = 3
    // tiles.
    return (pixels + PictureTiles::kTile - 1) / PictureTiles::kTile;
}
}  // namespace

void PictureTiles::clear() {
    opaque_.clear();
    blended_.clear();
    kinds_.clear();
    width_ = height_ = 0;
    sorted_ = false;
}

PictureTiles::Kind PictureTiles::kindOf(const std::vector<uint8_t>& rgba, int width, int height, int x0,
                                        int yTop0) {
    bool allOpaque = true, allEmpty = true;
    int x1 = std::min(x0 + kTile, width), y1 = std::min(yTop0 + kTile, height);
    for (int y = yTop0; y < y1; ++y) {
        const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x0)) * 4;
        for (int x = x0; x < x1; ++x, p += 4) {
            allOpaque = allOpaque && p[3] == 255;
            allEmpty = allEmpty && (p[0] | p[1] | p[2] | p[3]) == 0;
        }
        // Once both plain kinds are ruled out, no later pixel can bring one back.
        if (!allOpaque && !allEmpty) return Kind::Blended;
    }
    return allOpaque ? Kind::Opaque : allEmpty ? Kind::Empty : Kind::Blended;
}

void PictureTiles::addRun(Kind kind, int x0, int x1, int yTop0, int height) {
    int rows = std::min(kTile, height - yTop0);
    // Flips y: in a picture 40 high, the tiles from row 32 have 8 rows and land at y = 40 - 32 - 8
    // = 0.
    Rect run(float(x0), float(height - yTop0 - rows), float(x1 - x0), float(rows));
    if (kind == Kind::Opaque) opaque_.push_back(run);
    if (kind == Kind::Blended) blended_.push_back(run);
}

// Left to right, each tile's kind asked once, in order.
template <class KindAt>
void PictureTiles::addRow(int yTop0, int width, int height, KindAt kindAt) {
    int runStart = 0;
    // Tile 0 is asked without a check, so callers turn away a width of 0 first.
    Kind runKind = kindAt(0);
    for (int x0 = kTile; x0 < width; x0 += kTile) {
        Kind kind = kindAt(x0);
        if (kind == runKind) continue;
        addRun(runKind, runStart, x0, yTop0, height);
        runStart = x0;
        runKind = kind;
    }
    // The last run ends at the picture's edge, not the tile's: at 40 for a width of 40, not at 48.
    addRun(runKind, runStart, width, yTop0, height);
}

void PictureTiles::blendWithin(const Rect& drawn, int width, int height) {
    clear();
    sorted_ = true;
    // Every pixel whose centre a drawn shape covers lies within the whole pixels around its bounds.
    float x0 = std::max(0.0f, std::floor(drawn.minX())), y0 = std::max(0.0f, std::floor(drawn.minY()));
    float x1 = std::min(float(width), std::ceil(drawn.maxX()));
    float y1 = std::min(float(height), std::ceil(drawn.maxY()));
    if (drawn.size.width <= 0 || drawn.size.height <= 0 || x1 <= x0 || y1 <= y0) return;
    blended_.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
}

void PictureTiles::sort(const std::vector<uint8_t>& rgba, int width, int height) {
    clear();
    // Too few pixels for the given size leave the object cleared and unsorted.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return;
    kinds_.reserve(size_t(tilesAcross(width)) * size_t(tilesAcross(height)));
    for (int yTop0 = 0; yTop0 < height; yTop0 += kTile) {
        addRow(yTop0, width, height, [&](int x0) {
            Kind kind = kindOf(rgba, width, height, x0, yTop0);
            kinds_.push_back(kind);
            return kind;
        });
    }
    width_ = width;
    height_ = height;
    sorted_ = true;
}

bool PictureTiles::hidesTile(int width, int height, int x0, int yTop0) const {
    if (width != width_ || height != height_ || kinds_.empty()) return false;
    // Same order as sort() pushed them: in a picture 40 wide, the tile at (32, 16) is 1 * 3 + 2 =
    // 5.
    size_t i = size_t(yTop0 / kTile) * size_t(tilesAcross(width)) + size_t(x0 / kTile);
    return kinds_[i] == Kind::Opaque;
}

void PictureTiles::opaqueOutside(const PictureTiles* cover, int width, int height) {
    clear();
    sorted_ = true;
    if (width <= 0 || height <= 0) return;
    for (int yTop0 = 0; yTop0 < height; yTop0 += kTile) {
        addRow(yTop0, width, height, [&](int x0) {
            // addRun() has no list for Empty, so hidden tiles simply leave a gap.
            return cover && cover->hidesTile(width, height, x0, yTop0) ? Kind::Empty : Kind::Opaque;
        });
    }
}

}  // namespace engine
