#pragma once

#include "engine/scene/Node.h"

namespace engine::ui {

// Widgets draw their pictures behind anything the layout or the game adds to them.
constexpr int kWidgetPictureZ = -(1 << 30);

// Centres a picture (anchor 0.5) in a box of the given size and stretches it to fill the box; a
// picture with no size (missing) is only centred.
void fitPicture(Node* picture, Size box);

}  // namespace engine::ui
