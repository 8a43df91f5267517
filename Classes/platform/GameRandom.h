#pragma once

#include <cstdlib>

// The game's one way of drawing at random: lrand48() scaled by 2^-31 into [0, 1). Tests and the
// headless mode seed it with srand48, so the same seed plays the same game.
class GameRandom {
public:
    static double unit() { return static_cast<double>(lrand48()) * (1.0 / 2147483648.0); }
    // A whole number in [0, n): the unit draw times n, truncated.
    static int below(int n) { return static_cast<int>(unit() * n); }
};
