#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

// A case's name as GoogleTest accepts it in a test name: letters and digits kept, anything else '_'.
inline std::string caseName(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return text;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases that carry a `name`.
struct NamedCase {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace testsupport
