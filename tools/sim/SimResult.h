#pragma once

#include <cstdint>

// What one simulated game ends with. A plain record of numbers, so that a game played in another process
// can send it back whole through a pipe.
struct SimResult {
    int32_t level = 0;
    int64_t seed = 0;
    int32_t won = 0;
    // Swaps the level took (each counted as a move, or, on a timed level, played against the clock).
    int32_t movesUsed = 0;
    // Stars and score when the level is over, the end bonus included.
    int32_t stars = 0;
    int32_t score = 0;
    int32_t reshuffles = 0;
    int32_t timed = 0;
    // Timed levels: the clock at the start, when play ended, and what time charges added to it.
    int32_t secondsStart = 0;
    int32_t secondsAtEnd = 0;
    int32_t secondsGained = 0;
    int32_t propsUsed = 0;
    // Swaps the strategy sent that the board did not take: a strategy must never send one.
    int32_t refusedSwaps = 0;
    // The game did not come to an end by itself (no level, a board that never settled, a move cap).
    int32_t fault = 0;
};
