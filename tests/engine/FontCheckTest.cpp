/*
 * Runs good and damaged fonts through FontCheck and through the text labels that would draw with
 * them. Each damage case starts from the shipped font's bytes in memory and edits or replaces
 * them. Where a later structure check is the target, it then rewrites the table's checksum,
 * because a stale one would be reported first. The damaged bytes are written under a temporary
 * asset root, so the labels load them by relative path like a normal asset. The log sink collects
 * the lines, which must name the file and the reason exactly once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/FontCheck.h"
#include "engine/scene/TextLabel.h"
#include "engine/storage/Files.h"

namespace {

using engine::FontCheck;

// A file that cannot be opened gives an empty string and no error, so callers check for emptiness
// before they trust a result.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A font's bytes with the means to damage one table and, where the damage is meant to reach the
// structure checks, to record the table's new checksum as a font tool would.
struct Font {
    // The whole file, edited in place. Offsets taken by the methods below count from its first
    // byte unless a table offset is added.
    std::string b;

    // Font numbers are stored high byte first. The cast to uint8_t matters where char is signed:
    // without it a byte such as 0xFF would widen to a negative number and spoil the upper bits.
    // Bytes 0x01 0x2C read as 300.
    uint32_t u16(size_t at) const { return uint32_t(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]); }
    uint32_t u32(size_t at) const { return u16(at) << 16 | u16(at + 2); }
    // Stores the low 16 bits of v and drops the rest.
    void put16(size_t at, uint32_t v) {
        b[at] = char(v >> 8);
        b[at + 1] = char(v);
    }
    void put32(size_t at, uint32_t v) {
        put16(at, v >> 16);
        put16(at + 2, v & 0xFFFF);
    }
    // Finds a table's directory record. The table count is at byte 4, and the 16-byte records
    // start at byte 12: tag, checksum at +4, offset at +8, length at +12. The third record is thus
    // at 12 + 32 = 44. A missing tag fails the test but still returns 0, so the caller carries on
    // with a meaningless position.
    size_t entry(const std::string& tag) const {
        for (size_t i = 0; i < u16(4); ++i)
            if (b.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
        ADD_FAILURE() << "no table " << tag;
        return 0;
    }
    size_t table(const std::string& tag) const { return u32(entry(tag) + 8); }
    size_t length(const std::string& tag) const { return u32(entry(tag) + 12); }
    // Call this after the last edit to a table, since the sum is taken over the bytes as they are
    // now. The head table is flagged because it holds a whole-file adjustment field that the
    // format leaves out of the table's own sum.
    void repair(const std::string& tag) {
        put32(entry(tag) + 4,
              FontCheck::tableChecksum(std::string_view(b).substr(table(tag), length(tag)), tag == "head"));
    }
    bool longOffsets() const { return u16(table("head") + 50) == 1; }
    uint32_t glyphCount() const { return u16(table("maxp") + 4); }
    // Short offsets are stored halved, so a stored 150 means byte 300 of glyf. The loca table has
    // one entry more than there are glyphs, which makes g + 1 valid for the last glyph too.
    size_t glyphOffset(uint32_t g) const {
        const size_t loca = table("loca");
        return longOffsets() ? u32(loca + 4 * g) : 2 * u16(loca + 2 * g);
    }
    // The first glyph built of components, or 0.
    uint32_t firstComposite() const {
        // A negative contour count marks a glyph made of components. The offsets are compared
        // first because an empty glyph has no header, and reading one would pick up the next
        // glyph's bytes.
        for (uint32_t g = 0; g < glyphCount(); ++g)
            if (glyphOffset(g + 1) > glyphOffset(g) && int16_t(u16(table("glyf") + glyphOffset(g))) < 0)
                return g;
        return 0;
    }
    // The shipped font's Unicode segment map, made the one the baker reads (it takes the last Unicode
    // record, which in the shipped font leads to a group map).
    size_t segmentMap() {
        // Changes the font as well as searching it: each encoding record is pointed at the segment
        // map, so it is read whichever record is chosen. That leaves the cmap checksum stale until
        // the caller repairs it. The result is a position in the file, while the offsets kept in
        // the records count from the start of cmap.
        const size_t cmap = table("cmap");
        size_t map = 0;
        for (size_t i = 0; i < u16(cmap + 2); ++i)
            if (u16(cmap + 4 + 8 * i) == 3 && u16(cmap + 6 + 8 * i) == 1) map = u32(cmap + 8 + 8 * i);
        EXPECT_EQ(map ? u16(cmap + map) : 0u, 4u) << "the shipped font has a segment map";
        for (size_t i = 0; i < u16(cmap + 2); ++i) put32(cmap + 8 + 8 * i, uint32_t(map));
        return cmap + map;
    }
    // The group map the baker reads in the shipped font.
    size_t groupMap() const {
        const size_t cmap = table("cmap");
        size_t chosen = 0;
        // There is no break, so the last matching Unicode record wins, as in the baker.
        for (size_t i = 0; i < u16(cmap + 2); ++i) {
            const size_t r = cmap + 4 + 8 * i;
            if (u16(r) == 0 || (u16(r) == 3 && (u16(r + 2) == 1 || u16(r + 2) == 10)))
                chosen = cmap + u32(r + 4);
        }
        EXPECT_EQ(chosen ? u16(chosen) : 0u, 12u) << "the shipped font's Unicode map is a group map";
        return chosen;
    }
};

Font shippedFont() {
    return {readFile(VIMO_ASSETS "/UI/font/FRADM.ttf")};
}

// The emptiness check stops the test for a missing file, which would otherwise show up as a
// refused font.
TEST(FontCheck, AcceptsTheShippedAndTheTestFonts) {
    for (const char* path :
         {VIMO_ASSETS "/UI/font/FRADM.ttf", VIMO_TEST_DATA "/../golden/data/DejaVuSans.ttf"}) {
        const std::string bytes = readFile(path);
        ASSERT_FALSE(bytes.empty()) << path;
        EXPECT_EQ(FontCheck::problemOf(bytes), "") << path;
    }
}

// One way to spoil a font. The name also becomes the test's name and the font's file name, so it
// must be unique and made of letters and digits.
struct Damage {
    const char* name;
    std::function<void(Font&)> apply;
    const char* reason;  // part of the logged reason
};

class DamagedFont : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        // The process id keeps two test runs at the same time out of each other's folder.
        root_ = std::filesystem::temp_directory_path() / ("vimo_fonts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        savedRoot_ = engine::Files::instance().assetRoot();
        engine::Files::instance().setAssetRoot(root_.string());
        // Lets once-only messages from earlier tests be logged again, as the count of one below
        // depends on it.
        engine::Log::resetOnce();
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does.
        engine::Log::setSink({});
        engine::Files::instance().setAssetRoot(savedRoot_);
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    std::string savedRoot_;
    std::vector<std::string> logged_;
};

// Each damage once made stb_truetype read outside the font, loop or abort; now the font is refused, logged
// once with its file and reason, and its labels keep their size with no glyphs.
TEST_P(DamagedFont, IsRefusedLoggedOnceAndDrawsNoGlyphs) {
    Font font = shippedFont();
    ASSERT_FALSE(font.b.empty());
    GetParam().apply(font);
    EXPECT_NE(FontCheck::problemOf(font.b).find(GetParam().reason), std::string::npos)
        << "got: " << FontCheck::problemOf(font.b);

    // Each case has its own path, so no case can meet a font or a log line left by another.
    const std::string file = std::string("fonts/") + GetParam().name + ".ttf";
    std::filesystem::create_directories(root_ / "fonts");
    std::ofstream(root_ / file, std::ios::binary) << font.b;
    // Two labels share the file, one with a fixed box and one without, so a message logged per
    // label would be counted twice below.
    auto a = engine::TextLabel::create("Level 3", file, 30, {200, 40});
    auto b = engine::TextLabel::create("Moves", file, 30);
    EXPECT_EQ(a->getContentSize(), engine::Size(200, 40));
    EXPECT_EQ(a->lineCount(), 0);
    EXPECT_EQ(b->lineCount(), 0);
    int lines = 0;
    for (const std::string& line : logged_)
        lines += line.find(file) != std::string::npos && line.find(GetParam().reason) != std::string::npos;
    EXPECT_EQ(lines, 1) << ::testing::PrintToString(logged_);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DamagedFont,
    ::testing::Values(
        Damage{"Cut", [](Font& f) { f.b = readFile(VIMO_TEST_DATA "/fonts/FRADM-cut.ttf"); },
               "table 'cmap' lies outside the file"},
        Damage{"Empty", [](Font& f) { f.b.clear(); }, "the file is empty"},
        Damage{"NotAFont", [](Font& f) { f.b = "<html>not found</html>"; }, "not a TrueType font"},
        Damage{"FlippedGlyphByte",
               [](Font& f) { f.b[f.table("glyf") + f.glyphOffset(f.firstComposite()) + 3] ^= 0x40; },
               "table 'glyf' does not match its checksum"},
        Damage{"DirectoryPastTheEnd", [](Font& f) { f.put16(4, 0xFFFF); },
               "table directory runs past the end"},
        Damage{"ZeroUnitsPerEm",
               [](Font& f) {
                   // Units per em, the number glyph sizes are divided by when scaled.
                   f.put16(f.table("head") + 18, 0);
                   f.repair("head");
               },
               "units per em"},
        Damage{"LocaPastGlyf",
               [](Font& f) {
                   // The extra last entry, which marks where the last glyph ends. Four bytes past
                   // glyf's length is enough with long offsets; the short form takes its largest
                   // value, which stands for byte 131070.
                   const size_t last = f.table("loca") + (f.longOffsets() ? 4 : 2) * f.glyphCount();
                   if (f.longOffsets())
                       f.put32(last, uint32_t(f.length("glyf") + 4));
                   else
                       f.put16(last, 0xFFFF);
                   f.repair("loca");
               },
               "past the end of 'glyf'"},
        Damage{"MoreMetricsThanGlyphs",
               [](Font& f) {
                   // The number of full metrics in hmtx, set one above the glyph count.
                   f.put16(f.table("hhea") + 34, f.glyphCount() + 1);
                   f.repair("hhea");
               },
               "metrics for"},
        Damage{"WrongSegmentSearch",
               [](Font& f) {
                   // The search range, which should be twice a power of two. Half of 0xFFFE is
                   // 32767, which is no power of two.
                   f.put16(f.segmentMap() + 8, 0xFFFE);
                   f.repair("cmap");
               },
               "search figures"},
        Damage{"GroupToAMissingGlyph",
               [](Font& f) {
                   // The groups start 16 bytes into the map, and a group's first glyph is 8 bytes
                   // into the group.
                   f.put32(f.groupMap() + 16 + 8, 0xFFF0);
                   f.repair("cmap");
               },
               "maps a character to glyph"},
        Damage{"MoreGroupsThanHeld",
               [](Font& f) {
                   // The group count. At 12 bytes each, 65536 groups would need 786432 bytes.
                   f.put32(f.groupMap() + 12, 0x10000);
                   f.repair("cmap");
               },
               "group map runs past its end"},
        Damage{"SegmentToAMissingGlyph",
               [](Font& f) {
                   // The map stores twice the segment count. With 10 segments the glyph shifts
                   // start at 16 + 40 = 56 and the range offsets at 16 + 60 = 76.
                   const size_t map = f.segmentMap(), segments = f.u16(map + 6) / 2;
                   // The first segment's glyph shift moves its characters past the last glyph.
                   f.put16(map + 16 + 4 * segments, 0x7FFF);
                   // With a zero range offset the glyph is simply the character plus the shift, so
                   // character 0x20 would give glyph 0x801F.
                   f.put16(map + 16 + 6 * segments, 0);
                   f.repair("cmap");
               },
               "maps a character to glyph"},
        Damage{"CompositeMadeOfItself",
               [](Font& f) {
                   const uint32_t g = f.firstComposite();
                   // Zero means no composite was found. The assertion leaves just this lambda, and
                   // the test body still runs on.
                   ASSERT_NE(g, 0u);
                   // Ten bytes of glyph header and two of flags come before the first component's
                   // glyph number.
                   f.put16(f.table("glyf") + f.glyphOffset(g) + 12, g);
                   f.repair("glyf");
               },
               "is made of itself"},
        Damage{"MoreKerningPairsThanHeld",
               [](Font& f) {
                   // The pair count of the first subtable, after 4 bytes of table header and 6 of
                   // subtable header. At 6 bytes a pair, 65535 pairs would take 393210 bytes.
                   f.put16(f.table("kern") + 10, 0xFFFF);
                   f.repair("kern");
               },
               "more pairs than it holds"},
        Damage{"LookupListOutsideGpos",
               [](Font& f) {
                   // The lookup list's offset, counted from the start of GPOS.
                   f.put16(f.table("GPOS") + 8, 0xFFFF);
                   f.repair("GPOS");
               },
               "lookup list"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
