#pragma once

#include <string>

// The chance in percent that a level's random piece carries one action (charge).
struct ActionProb {
    std::string key;
    int weight = 0;
    bool operator==(const ActionProb&) const = default;
};
