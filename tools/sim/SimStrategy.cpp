/*
 * Builds the player that a name stands for, seeded as asked; the command line also uses the null
 * result to refuse unknown names.
 */
#include "SimStrategy.h"

#include "SimGreedy.h"
#include "SimPlanner.h"
#include "SimRandom.h"

std::unique_ptr<SimStrategy> SimStrategy::create(const std::string& name, uint64_t seed) {
    if (name == "greedy") return std::make_unique<SimGreedy>(seed);
    if (name == "random") return std::make_unique<SimRandom>(seed);
    if (name == "planner") return std::make_unique<SimPlanner>(seed);
    return nullptr;
}
