#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace goldentest {

struct Rgba {
    uint8_t r, g, b, a;
};

inline engine::RefPtr<engine::Texture> picture(int w, int h, auto colourAt) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba c = colourAt(x, y);  // y from the top, as in a picture file
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return engine::Texture::createFromPixels(w, h, std::move(px));
}

// Four quadrants that show orientation: top-left red, top-right green, bottom-left blue, bottom-right white.
inline engine::RefPtr<engine::Texture> quadrants(int size = 64) {
    return picture(size, size, [size](int x, int y) {
        bool right = x >= size / 2, bottom = y >= size / 2;
        if (!bottom) return right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
        return right ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255};
    });
}

// An opaque disc of radius r0 inside a faint ring (alpha 40) out to r1; fully transparent beyond.
inline engine::RefPtr<engine::Texture> discWithFaintRing(int size, float r0, float r1) {
    return picture(size, size, [=](int x, int y) {
        float d = std::hypot(float(x) + 0.5f - size * 0.5f, float(y) + 0.5f - size * 0.5f);
        uint8_t a = d <= r0 ? 255 : d <= r1 ? 40 : 0;
        return Rgba{255, 255, 255, a};
    });
}

inline engine::RefPtr<engine::Texture> solid(int w, int h, Rgba c) {
    return picture(w, h, [c](int, int) { return c; });
}

// Colour of cell i of the digit sheet below.
inline Rgba digitColour(int i) {
    static const Rgba palette[12] = {{255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 255},
                                     {255, 255, 0, 255},   {255, 0, 255, 255},   {0, 255, 255, 255},
                                     {255, 128, 0, 255},   {128, 0, 255, 255},   {0, 128, 64, 255},
                                     {128, 128, 128, 255}, {255, 255, 255, 255}, {64, 0, 0, 255}};
    return palette[i];
}

// A digit sheet of 12 cells (16 x 24) in 4 columns and 3 rows, each cell one colour: "0".."9", ":", ";".
inline engine::RefPtr<engine::Texture> digitSheet() {
    return picture(64, 72, [](int x, int y) {
        int cell = (y / 24) * 4 + x / 16;
        // A dark rim marks each cell's edge so a misplaced cell shows in the picture.
        if (x % 16 == 0 || y % 24 == 0) return Rgba{20, 20, 20, 255};
        return digitColour(cell);
    });
}

// 30 x 30 frame: 10-pixel corners red, edges green, centre blue.
inline engine::RefPtr<engine::Texture> ninePatch() {
    return picture(30, 30, [](int x, int y) {
        int edgesCrossed = (x < 10 || x >= 20) + (y < 10 || y >= 20);
        if (edgesCrossed == 2) return Rgba{255, 0, 0, 255};
        if (edgesCrossed == 1) return Rgba{0, 255, 0, 255};
        return Rgba{0, 0, 255, 255};
    });
}

}  // namespace goldentest
