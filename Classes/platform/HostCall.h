#pragma once

#include <string>
#include <variant>
#include <vector>

// One call that crossed to the host or to the analytics recorder, as the headless dump lists it:
// {"call": "onEvent", "args": ["into_level", "level_id", 3]}.
struct HostCall {
    using Arg = std::variant<int, double, bool, std::string>;

    std::string call;
    std::vector<Arg> args;

    std::string toJson() const;
    // A JSON array of the calls, in order.
    static std::string listToJson(const std::vector<HostCall>& calls);
    bool operator==(const HostCall&) const = default;
};
