/*
 * Checks StringUtil::split against a table of texts and expected parts.
 */
#include <gtest/gtest.h>

#include "platform/StringUtil.h"

namespace {

struct SplitCase {
    std::string text, delimiter;
    std::vector<std::string> parts;
};

// The search starts one character past the beginning of each part, so "a,,b" gives "a" and ",b"; a
// trailing delimiter adds no empty part.
TEST(StringUtilSplit, CutsAtEachDelimiterPastTheStart) {
    const SplitCase cases[] = {
        {"1,2,3", ",", {"1", "2", "3"}},
        {"255;128;0", ";", {"255", "128", "0"}},
        {"", ",", {}},
        {"a,", ",", {"a"}},
        {"a,,b", ",", {"a", ",b"}},
        {"Move,Time", ",", {"Move", "Time"}},
        {"Grid", ",", {"Grid"}},
        {",Grid", ",", {",Grid"}},
        {",", ",", {","}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(StringUtil::shareStringUtil()->split(c.text, c.delimiter), c.parts) << '"' << c.text << '"';
}

}  // namespace
