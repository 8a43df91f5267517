// The numbers the run scan and the move search give to colour texts: one colour exactly when the texts
// are equal, whatever their length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/vimo_ColourNumbers.h"

namespace {

TEST(ColourNumbers, EqualTextsShareANumberAndOnlyThey) {
    // Texts that share a prefix, differ only in length, only past the seventh byte, or hold bytes a
    // packing could confuse with the length.
    const std::vector<std::string> texts = {"1",
                                            "10",
                                            "100",
                                            "",
                                            "0",
                                            std::string("1\0", 2),
                                            "\x01",
                                            "colour-long-a",
                                            "colour-long-b",
                                            "colour-",
                                            "1234567",
                                            "12345678",
                                            "123456789",
                                            "\xff\xff\xff\xff\xff\xff\xff",
                                            "\xff\xff\xff\xff\xff\xff\xff\xff"};
    vimo_ColourNumbers numbers;
    std::vector<int> first;
    for (const std::string& t : texts) first.push_back(numbers.numberOf(t));
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string copy = texts[i];  // another string with the same text
        EXPECT_EQ(numbers.numberOf(copy), first[i]) << i;
        for (size_t j = 0; j < i; ++j) EXPECT_NE(first[i], first[j]) << i << " and " << j;
    }
}

TEST(ColourNumbers, AFullTableAnswersNoneAndClearStartsAgain) {
    vimo_ColourNumbers numbers;
    std::vector<std::string> texts;
    for (int i = 0; i < vimo_ColourNumbers::kMaxColours + 1; ++i) texts.push_back(std::to_string(i));
    for (int i = 0; i < vimo_ColourNumbers::kMaxColours; ++i) EXPECT_EQ(numbers.numberOf(texts[i]), i);
    EXPECT_EQ(numbers.numberOf(texts.back()), vimo_ColourNumbers::kNone);
    EXPECT_EQ(numbers.numberOf(texts[5]), 5) << "the numbered texts keep their numbers";
    numbers.clear();
    EXPECT_EQ(numbers.numberOf(texts.back()), 0);
}

}  // namespace
