/*
 * Cuts a text into parts by searching a shrinking copy of it, through one shared instance made on
 * first use.
 */
#include "platform/StringUtil.h"

namespace {
StringUtil* g_instance = nullptr;
}

StringUtil* StringUtil::shareStringUtil() {
    if (!g_instance) g_instance = new StringUtil();
    return g_instance;
}

void StringUtil::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

std::vector<std::string> StringUtil::split(const std::string& text, const std::string& delimiter) const {
    std::vector<std::string> parts;
    std::string rest = text;
    size_t at = rest.find(delimiter);
    // "1,2,3" gives three parts and "1," just "1", while "1,,2" gives "1" and ",2" because a
    // delimiter at position 0 stops the loop.
    while (at != std::string::npos && at > 0) {
        parts.push_back(rest.substr(0, at));
        // One character is dropped after each part: delimiters are single characters.
        rest.erase(0, at + 1);
        at = rest.find(delimiter);
    }
    if (!rest.empty()) parts.push_back(rest);
    return parts;
}
