#include "engine/render/PictureTiles.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PictureTiles::clear() {
    opaque_.clear();
    blended_.clear();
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
        if (!allOpaque && !allEmpty) return Kind::Blended;
    }
    return allOpaque ? Kind::Opaque : allEmpty ? Kind::Empty : Kind::Blended;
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
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return;
    for (int yTop0 = 0; yTop0 < height; yTop0 += kTile) {
        int rows = std::min(kTile, height - yTop0);
        auto bottom = float(height - yTop0 - rows);
        int runStart = 0;
        Kind runKind = kindOf(rgba, width, height, 0, yTop0);
        for (int x0 = kTile;; x0 += kTile) {
            bool last = x0 >= width;
            Kind kind = last ? runKind : kindOf(rgba, width, height, x0, yTop0);
            if (!last && kind == runKind) continue;
            int runEnd = std::min(x0, width);
            Rect run(float(runStart), bottom, float(runEnd - runStart), float(rows));
            if (runKind == Kind::Opaque) opaque_.push_back(run);
            if (runKind == Kind::Blended) blended_.push_back(run);
            if (last) break;
            runStart = x0;
            runKind = kind;
        }
    }
    sorted_ = true;
}

}  // namespace engine
