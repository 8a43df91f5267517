#pragma once

#include <string>

// One objective target of a level: the piece-kind or cell-kind key, the kind's animation name (its
// picture on the objective panel) and how many must be collected or cleared.
struct targetNum {
    std::string key;
    std::string name;
    int count = 0;
    bool operator==(const targetNum&) const = default;
};
