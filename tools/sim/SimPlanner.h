#pragma once

#include "SimLookahead.h"
#include "SimStrategy.h"

// A competent player: weighs the swaps that look best on the board (targets in the runs, long runs,
// combinations), plays each of them one move ahead through the real engine, and takes the one that does
// most for the objective (targets, points, specials made, a board that still offers moves). When a level
// is down to its last move with one or two targets left, it spends a prop on a target. On timed levels
// it takes a moment to look before each swap.
class SimPlanner : public SimStrategy {
public:
    // Swaps tried ahead at each move, of those that look best on the board.
    static constexpr int kLookahead = 3;
    static constexpr double kThinkSeconds = 1.0;

    explicit SimPlanner(uint64_t seed) : SimStrategy(seed) {}
    const char* name() const override { return "planner"; }
    SimSwap choose(SimGame& game, const std::vector<SimSwap>& legal) override;
    bool useProps(SimGame& game) override;
    double thinkSeconds() const override { return kThinkSeconds; }

    // How a swap looks before it is played.
    static int firstLook(const SimSwap& s);
    // What a swap did, from the outcomes before and after it; `scoreLevel` weighs points above all.
    static double value(const SimLookahead::Outcome& before, const SimLookahead::Outcome& after,
                        bool scoreLevel);
};
