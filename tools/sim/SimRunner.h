#pragma once

#include <functional>
#include <vector>

#include "SimResult.h"

// Plays games in separate processes, at most `jobs` at a time: the game keeps its state in globals,
// so each game gets a fresh copy of this process. Results come back in game order, so what is made of
// them does not depend on how many ran at once.
class SimRunner {
public:
    using PlayOne = std::function<SimResult(int index)>;
    static std::vector<SimResult> run(int games, int jobs, const PlayOne& playOne);
};
