#pragma once

#include "SimStrategy.h"

// The playtest bot's greedy player: the longest run it sees (a combination of specials above all), ties
// broken at random; it never looks further than the swap itself.
class SimGreedy : public SimStrategy {
public:
    explicit SimGreedy(uint64_t seed) : SimStrategy(seed) {}
    const char* name() const override { return "greedy"; }
    SimSwap choose(SimGame& game, const std::vector<SimSwap>& legal) override;
    // What the greedy player sees in a swap.
    static int value(const SimSwap& s) { return s.combination ? 6 : s.longestRun; }
};
