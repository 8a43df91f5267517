#pragma once

#include <algorithm>

#include "engine/base/Geometry.h"
#include "engine/render/DrawState.h"

namespace engine {

// The vertex colour of a node drawn with the cascaded state, times an extra colour of its own.
// Premultiplied targets need the colour multiplied by alpha too.
inline Color4B drawColor(const DrawState& s, Color4B own = {}, bool premultiply = false) {
    auto to8 = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    float a = s.opacity * own.a / 255.0f;
    float k = premultiply ? a : 1.0f;
    return {to8(s.r * own.r / 255.0f * k), to8(s.g * own.g / 255.0f * k), to8(s.b * own.b / 255.0f * k),
            to8(a)};
}

}  // namespace engine
