#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SimSwap.h"

class SimGame;

// How a simulated player picks its swaps. A strategy draws from its own generator, never from the
// game's, so that the game's own draws (refills, reshuffles) are the same whoever plays.
class SimStrategy {
public:
    // "greedy", "random" or "planner"; null for another name.
    static std::unique_ptr<SimStrategy> create(const std::string& name, uint64_t seed);
    virtual ~SimStrategy() = default;

    virtual const char* name() const = 0;
    // One of the legal swaps (never empty).
    virtual SimSwap choose(SimGame& game, const std::vector<SimSwap>& legal) = 0;
    // Uses a prop on the board when the strategy wants to; true when one was used.
    virtual bool useProps(SimGame& game) {
        (void)game;
        return false;
    }
    // Game seconds spent looking at the board before each swap of a timed level.
    virtual double thinkSeconds() const { return 0; }

protected:
    explicit SimStrategy(uint64_t seed) : rng_(seed) {}
    // Uniform in [0, n).
    size_t pick(size_t n) { return n ? size_t(rng_() % n) : 0; }
    uint64_t draw() { return rng_(); }

private:
    std::mt19937_64 rng_;
};
