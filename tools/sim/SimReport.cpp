/*
 * Turns the results of one level's games into a single JSON line. One pass over the games sums the
 * counters and collects the moves used; means, rates and quartiles are then worked out from these
 * while the text is put together. Members are appended in a fixed order.
 */
#include "SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Four significant digits. Values within 1e-12 of zero are replaced by 0.0, so that neither "-0"
// nor rounding dust is printed.
std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof(buf), "%.4g", std::abs(v) < 1e-12 ? 0.0 : v);
    return buf;
}

std::string counts(const int (&c)[4]) {
    return "[" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]) + "]";
}

}  // namespace

// Takes its own copy of the values, because it sorts them. For 3, 5, 8, 10 and q = 0.25, at is
// 0.75, so the result lies between ranks 0 and 1: 3 + (5 - 3) * 0.75 = 4.5. With q = 1, hi is held
// to the last index.
double SimReport::quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t lo = size_t(std::floor(at));
    const size_t hi = std::min(values.size() - 1, lo + 1);
    return values[lo] + (values[hi] - values[lo]) * (at - double(lo));
}

std::string SimReport::json(int level, const std::string& strategy, long seed,
                            const std::vector<SimResult>& games, double wallSeconds) {
    // Index 0 of starsAll counts lost games along with wins without a star; in starsWon it counts
    // only the latter.
    int wins = 0, faults = 0, refused = 0, props = 0, reshuffleGames = 0, reshuffles = 0, timed = 0;
    int aheadGames = 0, starsAll[4] = {0, 0, 0, 0}, starsWon[4] = {0, 0, 0, 0};
    double gained = 0;
    std::vector<double> moves;
    for (const SimResult& g : games) {
        wins += g.won;
        faults += g.fault;
        refused += g.refusedSwaps;
        props += g.propsUsed;
        reshuffles += g.reshuffles;
        reshuffleGames += g.reshuffles > 0;
        timed |= g.timed;
        gained += g.secondsGained;
        // Ahead of the clock: play ended with more seconds left than the level gave.
        aheadGames += g.timed && g.secondsAtEnd > g.secondsStart;
        // A lost level gives no stars, whatever the score ring showed.
        const int s = g.won ? std::clamp(g.stars, 0, 3) : 0;
        ++starsAll[s];
        if (g.won) ++starsWon[s];
        moves.push_back(g.movesUsed);
    }
    // At least 1, so that a run of no games gives rates of 0 and no division by zero.
    const double n = std::max<size_t>(1, games.size());
    double meanMoves = 0;
    for (double m : moves) meanMoves += m;
    std::string out = "{\"level\":" + std::to_string(level) + ",\"strategy\":\"" + strategy +
                      "\",\"seed\":" + std::to_string(seed) + ",\"games\":" + std::to_string(games.size()) +
                      ",\"wins\":" + std::to_string(wins) + ",\"winRate\":" + num(wins / n);
    out += ",\"movesUsed\":{\"mean\":" + num(meanMoves / n) + ",\"q1\":" + num(quantile(moves, 0.25)) +
           ",\"median\":" + num(quantile(moves, 0.5)) + ",\"q3\":" + num(quantile(moves, 0.75)) + "}";
    out += ",\"stars\":" + counts(starsAll) + ",\"starsOfWins\":" + counts(starsWon);
    out += ",\"reshufflesPerGame\":" + num(reshuffles / n) +
           ",\"reshuffleGames\":" + std::to_string(reshuffleGames);
    out += ",\"timed\":" + std::string(timed ? "true" : "false");
    out += ",\"secondsGainedPerGame\":" + num(timed ? gained / n : 0) +
           ",\"gamesEndingAheadOfClock\":" + std::to_string(aheadGames);
    out += ",\"propsUsed\":" + std::to_string(props) + ",\"refusedSwaps\":" + std::to_string(refused) +
           ",\"faults\":" + std::to_string(faults);
    out += ",\"wallSeconds\":" + num(wallSeconds) +
           ",\"gamesPerSecond\":" + num(games.size() / std::max(1e-9, wallSeconds)) + "}";
    return out;
}
