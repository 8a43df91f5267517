#pragma once

namespace engine {

// What cascades from a parent to its children while drawing: opacity (0..1) and colour (0..1 each).
struct DrawState {
    float opacity = 1.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f;
    bool operator==(const DrawState&) const = default;
};

}  // namespace engine
