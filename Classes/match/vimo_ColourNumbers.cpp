/*
 * Gives a new text the next free number after a linear search through the packed codes.
 */
#include "match/vimo_ColourNumbers.h"

uint64_t vimo_ColourNumbers::pack(const std::string& text) {
    if (text.size() > 7) return kLong;
    // The length in the top byte keeps apart texts that differ only in trailing zero bytes.
    uint64_t code = uint64_t{text.size()} << 56;
    for (size_t i = 0; i < text.size(); ++i) code |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return code;
}

int8_t vimo_ColourNumbers::numberOf(const std::string& text) {
    const uint64_t code = pack(text);
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<size_t>(i);
        if (packed[at] == code && (code != kLong || *texts[at] == text)) return static_cast<int8_t>(i);
    }
    if (count == kMaxColours) return kNone;
    packed[static_cast<size_t>(count)] = code;
    // Only the address is kept, so the text must stay alive until clear().
    texts[static_cast<size_t>(count)] = &text;
    return static_cast<int8_t>(count++);
}
