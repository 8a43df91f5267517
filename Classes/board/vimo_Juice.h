#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

// The feel of a special going off: the board gives a short shake and a burst of sparks flies from the
// piece, both as strong as the blast. Only looks: no piece, timing or touch depends on them, and the
// board always comes back to the very place it stood.
class vimo_Juice {
public:
    static constexpr int kShakeTag = 7301;
    static constexpr int kSparkZ = 30001;
    // Strengths of the blasts: a line or a diagonal, a cross or a bomb, a colour ball, two specials
    // swapped together.
    static constexpr float kLine = 1.0f;
    static constexpr float kCross = 1.5f;
    static constexpr float kColourBall = 2.0f;
    static constexpr float kCombination = 2.5f;

    // `board` shakes and the sparks fly from `at` (in the board's space).
    static void fire(engine::Node* board, engine::Vec2 at, float strength);
    static void shake(engine::Node* board, float strength);
    static void burst(engine::Node* board, engine::Vec2 at, float strength);
};
