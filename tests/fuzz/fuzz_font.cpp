// The font check and the glyph baker together. An input is either a font file itself, or a list of byte
// edits to the shipped font (most damage that matters is a few bytes in a real font); either way the
// checksums may be recomputed first, so that the edits reach the structure checks. A font the check
// accepts is baked as a text label bakes it: metrics, kerning and a bitmap of each glyph.
#include <stb_truetype.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/FontCheck.h"

namespace {

const std::string& shippedFont() {
    static const std::string font = [] {
        std::ifstream in(VIMO_SOURCE_ASSETS "/UI/font/FRADM.ttf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return font;
}

uint32_t u32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

// Writes each table's checksum into the directory, as a font tool would after editing.
void repairChecksums(std::string& b) {
    if (b.size() < 12) return;
    const size_t tables = size_t(uint8_t(b[4])) << 8 | uint8_t(b[5]);
    for (size_t i = 0; i < tables && 12 + 16 * i + 16 <= b.size(); ++i) {
        const size_t entry = 12 + 16 * i, offset = u32(b, entry + 8), length = u32(b, entry + 12);
        if (offset > b.size() || length > b.size() - offset) continue;
        const uint32_t sum = engine::FontCheck::tableChecksum(std::string_view(b).substr(offset, length),
                                                              b.compare(entry, 4, "head") == 0);
        for (int k = 0; k < 4; ++k) b[entry + 4 + size_t(k)] = char(sum >> (24 - 8 * k));
    }
}

void bake(const std::string& font, const uint8_t* extra, size_t extraSize) {
    stbtt_fontinfo info{};
    const auto* data = reinterpret_cast<const unsigned char*>(font.data());
    if (!stbtt_InitFont(&info, data, 0)) return;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, 30);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    std::u32string text = U"Level 3 Moves: 12 Zo\u00eb \u20ac AVAT";
    for (size_t i = 0; i + 1 < extraSize && i < 16; i += 2)
        text.push_back(char32_t(extra[i]) << 8 | extra[i + 1]);
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0, w = 0, h = 0, ox = 0, oy = 0;
        stbtt_GetCodepointHMetrics(&info, int(text[i]), &advance, &bearing);
        if (i + 1 < text.size()) stbtt_GetCodepointKernAdvance(&info, int(text[i]), int(text[i + 1]));
        unsigned char* glyph =
            stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, 0.25f, 0, int(text[i]), &w, &h, &ox, &oy);
        stbtt_FreeBitmap(glyph, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    std::string font;
    if (mode & 1) {
        font.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    } else {
        font = shippedFont();
        if (font.empty()) return 0;
        // Edits of four bytes: a 24-bit position (taken modulo the font's size) and a value to xor there.
        for (size_t i = 1; i + 4 <= size && i < 1 + 4 * 16; i += 4) {
            const size_t at = (size_t(data[i]) << 16 | size_t(data[i + 1]) << 8 | data[i + 2]) % font.size();
            font[at] = char(uint8_t(font[at]) ^ data[i + 3]);
        }
    }
    if (mode & 2) repairChecksums(font);
    if (engine::FontCheck::problemOf(font).empty()) bake(font, data + 1, size - 1);
    return 0;
}
