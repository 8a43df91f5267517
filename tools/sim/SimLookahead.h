#pragma once

#include <cstdint>

#include "SimSwap.h"

class SimGame;

// Plays one swap ahead through the real engine and reports what it did for the level. The game's state
// is global (singletons, the board's scene graph, the lrand48 stream), so the copy of the board is a
// copy of the process: a child plays the swap to a still board and writes back what it found, and the
// game itself is untouched, its random state included. The child's refills are drawn from another
// stream, as a person cannot know which pieces will drop in.
class SimLookahead {
public:
    struct Outcome {
        bool ok = false;
        bool objectiveMet = false;
        // Targets sent on their way (pieces collected, ground layers cleared).
        int targets = 0;
        int score = 0;
        // Specials standing on the board after the swap, less those before it.
        int specials = 0;
        // A swap is open on the settled board (if not, a reshuffle is coming).
        bool moveAfter = false;
    };

    // Game time of one frame of the look-ahead.
    static constexpr double kFrameSeconds = 1.0 / 10.0;

    // `refillSeed` seeds the child's random stream.
    static Outcome play(SimGame& game, const SimSwap& swap, uint64_t refillSeed);

    // What the board and the level stand at: for the difference a swap makes. `lookForMove`: whether
    // to find out if a swap is open (only the board after a look-ahead's swap needs it).
    static Outcome measure(SimGame& game, bool lookForMove);
};
