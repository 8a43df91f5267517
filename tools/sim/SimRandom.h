#pragma once

#include "SimStrategy.h"

// A player who takes any swap that works, each as likely as the others.
class SimRandom : public SimStrategy {
public:
    explicit SimRandom(uint64_t seed) : SimStrategy(seed) {}
    const char* name() const override { return "random"; }
    SimSwap choose(SimGame& game, const std::vector<SimSwap>& legal) override {
        (void)game;
        return legal[pick(legal.size())];
    }
};
