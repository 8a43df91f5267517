#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// stb_truetype reads a font file without any bounds check, so a cut or damaged font would crash the game.
// This check walks every table, offset and count the glyph baker will follow (the table directory, head,
// maxp, hhea, hmtx, loca, glyf, cmap, kern and the pair kerning of GPOS) and accepts the font only when
// each of them stays inside the file and every table's checksum matches.
class FontCheck {
public:
    // Empty when the baker may read the font; otherwise the first reason it may not.
    static std::string problemOf(std::string_view bytes);

    // The checksum the table directory records for a table: big-endian 32-bit words summed, the table
    // padded with zeros to a whole word; the head table's checksumAdjustment word counts as zero.
    static uint32_t tableChecksum(std::string_view table, bool isHead);
};

}  // namespace engine
