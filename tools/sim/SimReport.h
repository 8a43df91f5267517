#pragma once

#include <string>
#include <vector>

#include "SimResult.h"

// The figures of a run of games on one level, as one JSON line. Every member but the two timing members
// (wall seconds, games per second) follows from the games alone.
class SimReport {
public:
    static std::string json(int level, const std::string& strategy, long seed,
                            const std::vector<SimResult>& games, double wallSeconds);
    // The q-quantile (0..1) of the values, by linear interpolation; 0 when there are none.
    static double quantile(std::vector<double> values, double q);
};
