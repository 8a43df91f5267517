/*
 * Mixes a text with a repeating key in place, and scramble applies this to a whole text with the
 * build's key.
 */
#include "player/EncrytionUtil.h"

#ifndef VIMO_SCRAMBLE_KEY
#error "VIMO_SCRAMBLE_KEY (five lowercase letters) is a build setting; configure with CMake"
#endif

int EncrytionUtil::XORM(std::string& text, int first, int last, const std::string& key) {
    if (first < 0 || last >= static_cast<int>(text.size()) || first > last || key.empty()) return -1;
    size_t k = 0;
    for (int i = first; i <= last; ++i) {
        // With text and key both 'a' the XOR is zero, so 'a' is stored, and the second pass turns
        // it into 'a' again.
        const char mixed = static_cast<char>(text[i] ^ key[k]);
        // A zero would end the stored text early; the key character stands in for it.
        text[i] = mixed == 0 ? key[k] : mixed;
        k = (k + 1) % key.size();
    }
    return 0;
}

const std::string& EncrytionUtil::buildKey() {
    static const std::string key = VIMO_SCRAMBLE_KEY;
    return key;
}

std::string EncrytionUtil::scramble(std::string text) {
    // For an empty text the last position is -1, so XORM refuses and the text comes back empty.
    XORM(text, 0, static_cast<int>(text.size()) - 1, buildKey());
    return text;
}
