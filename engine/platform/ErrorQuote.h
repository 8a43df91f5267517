#pragma once

#include <string>

namespace engine {

// An error line quotes what it refuses, but never more than 80 characters of it: a script line or an
// option value may be megabytes long.
inline std::string quoteForError(const std::string& text) {
    constexpr size_t kMaxQuoted = 80;
    // Appended piece by piece: GCC 12 takes "'" + text for an overlapping copy (-Wrestrict).
    std::string out(1, '\'');
    out.append(text, 0, kMaxQuoted);
    if (text.size() <= kMaxQuoted) return out.append(1, '\'');
    return out.append("...' (").append(std::to_string(text.size())).append(" characters)");
}

}  // namespace engine
