#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// The single touch (or the mouse on the desktop), in world (design) coordinates.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

}  // namespace engine
