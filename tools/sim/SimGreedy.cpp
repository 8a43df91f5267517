/*
 * Picks at random among the legal swaps whose value equals the highest found; it needs at least
 * one swap.
 */
#include "SimGreedy.h"

#include <algorithm>

SimSwap SimGreedy::choose(SimGame& game, const std::vector<SimSwap>& legal) {
    (void)game;
    int best = 0;
    for (const SimSwap& s : legal) best = std::max(best, value(s));
    std::vector<const SimSwap*> top;
    for (const SimSwap& s : legal)
        if (value(s) == best) top.push_back(&s);
    return *top[pick(top.size())];
}
