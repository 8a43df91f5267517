#pragma once

#include <string>

namespace engine {

// An error line quotes what it refuses, but never more than 80 characters of it: a script line or an
// option value may be megabytes long.
inline std::string quoteForError(const std::string& text) {
    constexpr size_t kMaxQuoted = 80;
    if (text.size() <= kMaxQuoted) return "'" + text + "'";
    return "'" + text.substr(0, kMaxQuoted) + "...' (" + std::to_string(text.size()) + " characters)";
}

}  // namespace engine
