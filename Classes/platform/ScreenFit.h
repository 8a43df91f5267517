#pragma once

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

// Lays a screen drawn for the 720 x 1280 design canvas out on the visible area, whatever the phone's
// shape. Positions in design units scale by visible width / 720 and visible height / 1280; a part that
// hugs an edge of the canvas keeps its distance to that edge (a top bar stays at the top, a bottom bar at
// the bottom, a corner button in its corner), and a part as wide as the canvas widens to the screen with
// its own parts centred on it. At 720 x 1280 nothing moves.
class ScreenFit {
public:
    static engine::Size visible();
    static float scaleX();
    static float scaleY();
    // A design point on the visible area, by the plain scale.
    static engine::Vec2 scaled(engine::Vec2 design);
    // Where a part of that design box (lower-left corner and size) stands on the visible area.
    static engine::Vec2 offsetOf(const engine::Rect& designBox);
    // A height of the level screen's design canvas on this screen, kept to the board: the board stands 300
    // points under the top of the screen and grows with the screen's width, so a panel drawn over a row
    // of the board at 720 x 1280 stays over that row; heights above the board keep their distance to the
    // top of the screen and heights under it stretch to the board's lower edge.
    static float levelY(float designY);
    // Fits the parts of a loaded layout (the children of its root) to the visible area; the root
    // becomes the visible size.
    static void fitLayout(engine::ui::Widget* root);

    // Parts within this distance of an edge of the design canvas keep their distance to it.
    static constexpr float kEdgeBand = 80;
};
