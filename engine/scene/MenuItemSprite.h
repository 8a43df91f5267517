#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

// The faces of a menu item are usually sprites; the same class serves any node.
using MenuItemSprite = MenuItem;

}  // namespace engine
