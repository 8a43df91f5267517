#pragma once

#include <string>

// The scramble of stored player values: each character XOR a repeating key, where a result of zero
// stores the key character instead, so a scrambled text never holds a zero byte. The routine is its
// own inverse on texts without zero bytes.
class EncrytionUtil {
public:
    // Scrambles positions first..last (inclusive) of `text` in place. Answers 0, or -1 without touching
    // the text when first < 0, last >= length, first > last or the key is empty.
    static int XORM(std::string& text, int first, int last, const std::string& key);
    // The key of the build (five lowercase letters, a build setting).
    static const std::string& buildKey();
    // The whole text scrambled (or unscrambled) with the build key.
    static std::string scramble(std::string text);
};
