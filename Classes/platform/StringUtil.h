#pragma once

#include <string>
#include <vector>

// Splits texts at a one-character delimiter (score-label colours "255;128;0", tutorial lists "1,2,3").
class StringUtil {
public:
    static StringUtil* shareStringUtil();
    static void destroyInstance();

    // Parts before each delimiter found past the start of what remains; a delimiter at the start of
    // what remains ends splitting, and that remainder (if not empty) is the last part.
    std::vector<std::string> split(const std::string& text, const std::string& delimiter) const;
};
