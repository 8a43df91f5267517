#pragma once

#include <string>

// The weight of one piece kind among a level's random pieces.
struct ObjProb {
    std::string key;
    int weight = 0;
    bool operator==(const ObjProb&) const = default;
};
