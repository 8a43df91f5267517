#pragma once

#include <cstdint>

namespace engine {

// One vertex as the batcher sends it to GL: world position, texture coordinates, colour with alpha.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

}  // namespace engine
