/*
 * Walks a TrueType file held in memory and answers an empty string, or the first reason it finds
 * to refuse the file. A Checker locates the tables and compares their checksums, then reads them
 * in turn, each step leaning on figures that earlier ones stored: units per em, glyph count, glyph
 * offsets. The character map follows the outlines, its glyph numbers held against that count, and
 * the kerning tables close the run. Numbers are read through a Span, whose bounds the caller tests
 * first.
 */
#include "engine/render/FontCheck.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

// A byte range of the file; reads are answered only inside it.
struct Span {
    // Counted from the start of the file, also for a span cut out of a table, so readers add one
    // offset however deep the nesting.
    size_t offset = 0;
    size_t length = 0;
    // Stays false for a table the directory lacks or lists at offset 0; the two kerning checks
    // then pass at once.
    bool present = false;
};

// Glyph coordinates stb_truetype keeps in 16 bits; a composite glyph's transform is done in float and then
// narrowed, so the bound keeps a margin below the 16-bit limit.
constexpr double kCoordinateLimit = 32000.0;
// Glyph boxes beyond a few em are content gone wrong, and the baker sizes its bitmap from them.
constexpr int kEmsPerSide = 4;
// Composite glyphs nest and repeat components; these bound the work and the memory one glyph may take.
constexpr int kMaxCompositeDepth = 8;
constexpr size_t kMaxVerticesPerGlyph = 65536;

// The box around a glyph's points as found by walking them, not the box the glyph declares, with
// the number of vertices to allow for drawing it. A composite glyph is measured from the extents
// of its components.
struct Extent {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // Tells a glyph without points from one whose points all lie at 0,0; while it is true the four
    // bounds mean nothing.
    bool empty = true;
    size_t vertices = 0;

    void add(double x, double y) {
        // The first point sets all four bounds. Starting from the zeros instead would stretch a
        // box lying at 100..200 to 0..200.
        if (empty) {
            xMin = xMax = x;
            yMin = yMax = y;
            empty = false;
            return;
        }
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
};

// One pass over one file. The state builds up as run() goes, so each check needs a fresh Checker,
// and the bytes must outlive it because it keeps a view of them.
class Checker {
public:
    explicit Checker(std::string_view bytes) : b_(bytes) {}

    std::string run() {
        // The order matters: head() gives the units per em and the offset width, maxp() the glyph
        // count, locations() the offsets that glyphs() cuts outlines by. The chain stops at the
        // first failure, so later steps may rely on what earlier ones established.
        if (!directory() || !head() || !maxp() || !metrics() || !locations() || !glyphs() ||
            !characterMap() || !kerning() || !pairPositioning())
            return why_;
        return "";
    }

private:
    std::string_view b_;
    std::string why_;
    // Filled by directory(). All but kern_ and gpos_ are required, so the later steps read those
    // without asking whether they are present.
    Span cmap_, head_, hhea_, hmtx_, loca_, glyf_, maxp_, kern_, gpos_;
    int unitsPerEm_ = 0;
    bool longOffsets_ = false;
    uint32_t numGlyphs_ = 0;
    std::vector<uint32_t> glyphStart_;  // numGlyphs + 1 offsets into glyf
    std::vector<int> glyphState_;       // 0 unseen, 1 being walked, 2 done
    // Sized once in glyphs() before the walk starts. compositeGlyph() holds references into it
    // across recursion, so it must not grow while glyphs are being walked.
    std::vector<Extent> glyphExtent_;
    // One simple glyph's flags and points, kept between glyphs to spare the allocations.
    std::vector<uint8_t> flags_;
    std::vector<double> xs_, ys_;

    // Keeps the first reason, which is the most exact one, and answers false so that a check can
    // end with "return fail(...)".
    bool fail(std::string reason) {
        if (why_.empty()) why_ = std::move(reason);
        return false;
    }

    // Compares by subtracting, after making sure that at is within the span, so a huge count
    // cannot wrap the sum around. With length 10 and at 8, a count of 2 fits and 4 does not; at 10
    // only a count of 0 does.
    static bool inside(const Span& s, size_t at, size_t count) {
        return at <= s.length && count <= s.length - at;
    }
    // The readers test nothing themselves: each caller must have asked inside() for the bytes. The
    // cast matters where char is signed, since 0xFF would otherwise widen to -1.
    uint8_t u8(const Span& s, size_t at) const { return static_cast<uint8_t>(b_[s.offset + at]); }
    // Font files store the high byte first, whatever the machine does: 0x01 0x2C reads as 300.
    uint16_t u16(const Span& s, size_t at) const { return uint16_t(u8(s, at) << 8 | u8(s, at + 1)); }
    int16_t s16(const Span& s, size_t at) const { return static_cast<int16_t>(u16(s, at)); }
    uint32_t u32(const Span& s, size_t at) const { return uint32_t(u16(s, at)) << 16 | u16(s, at + 2); }
    Span whole() const { return {0, b_.size(), true}; }
    // The caller must know that at lies within s, or the remaining length wraps to a huge number.
    static Span sub(const Span& s, size_t at) { return {s.offset + at, s.length - at, true}; }

    // ------------------------------------------------------------ table directory
    bool directory() {
        const Span file = whole();
        if (b_.empty()) return fail("the file is empty");
        // The header takes 12 bytes, and each directory entry after it 16: tag, checksum, offset,
        // length.
        if (!inside(file, 0, 12)) return fail("the file is too short for a font header");
        // OpenType files with CFF outlines start with 'OTTO' and are refused here; the rest of the
        // check reads 'glyf' outlines.
        const uint32_t version = u32(file, 0);
        if (version != 0x00010000 && version != 0x74727565 /* 'true' */)
            return fail("not a TrueType font with glyph outlines");
        const uint16_t tables = u16(file, 4);
        if (tables == 0) return fail("the table directory is empty");
        const size_t directoryEnd = 12 + 16 * size_t(tables);
        if (!inside(file, 0, directoryEnd)) return fail("the table directory runs past the end of the file");
        struct Wanted {
            const char* tag;
            Span* span;
            bool required;
        };
        const Wanted wanted[] = {{"cmap", &cmap_, true}, {"head", &head_, true},  {"hhea", &hhea_, true},
                                 {"hmtx", &hmtx_, true}, {"loca", &loca_, true},  {"glyf", &glyf_, true},
                                 {"maxp", &maxp_, true}, {"kern", &kern_, false}, {"GPOS", &gpos_, false}};
        for (const Wanted& w : wanted) {
            // The baker takes the first entry with a tag, as stb_truetype looks tables up.
            for (size_t i = 0; i < tables; ++i) {
                const size_t entry = 12 + 16 * i;
                if (b_.substr(entry, 4) != std::string_view(w.tag, 4)) continue;
                const uint32_t sum = u32(file, entry + 4), offset = u32(file, entry + 8),
                               length = u32(file, entry + 12);
                if (offset == 0) break;  // stb_truetype reads an offset of 0 as no table
                // A table may not overlap the header or the directory itself, nor reach past the
                // last byte.
                if (offset < directoryEnd || !inside(file, offset, length))
                    return fail(std::string("table '") + w.tag + "' lies outside the file");
                *w.span = {offset, length, true};
                // Comparing the pointer with &head_ singles out the one table that contains a
                // field left out of its own checksum.
                if (FontCheck::tableChecksum(b_.substr(offset, length), w.span == &head_) != sum)
                    return fail(std::string("table '") + w.tag + "' does not match its checksum");
                break;
            }
            // Reached after a break as well, so a required table listed at offset 0 is reported as
            // missing.
            if (w.required && !w.span->present) return fail(std::string("table '") + w.tag + "' is missing");
        }
        return true;
    }

    // ------------------------------------------------------------ head, maxp, hhea + hmtx, loca
    bool head() {
        if (!inside(head_, 0, 54)) return fail("table 'head' is too short");
        if (u32(head_, 12) != 0x5F0F3CF5) return fail("table 'head' has a wrong magic number");
        // Later limits scale with this value, in box() and withinBox().
        unitsPerEm_ = u16(head_, 18);
        if (unitsPerEm_ < 16 || unitsPerEm_ > 16384)
            return fail("table 'head' has units per em out of 16..16384");
        const int16_t format = s16(head_, 50);
        // 0 means that 'loca' holds 16-bit halved offsets, 1 that it holds plain 32-bit ones.
        if (format != 0 && format != 1) return fail("table 'head' names an unknown glyph offset format");
        longOffsets_ = format == 1;
        return true;
    }

    bool maxp() {
        if (!inside(maxp_, 0, 6)) return fail("table 'maxp' is too short");
        numGlyphs_ = u16(maxp_, 4);
        if (numGlyphs_ == 0) return fail("the font has no glyphs");
        return true;
    }

    bool metrics() {
        if (!inside(hhea_, 0, 36)) return fail("table 'hhea' is too short");
        // The leading glyphs have an advance and a side bearing, 4 bytes together; the rest share
        // the last advance and store a 2-byte bearing. A count of 0 would leave no advance to
        // share.
        const uint32_t longMetrics = u16(hhea_, 34);
        if (longMetrics == 0 || longMetrics > numGlyphs_)
            return fail("table 'hhea' counts " + std::to_string(longMetrics) + " metrics for " +
                        std::to_string(numGlyphs_) + " glyphs");
        // For 100 glyphs with 90 full metrics this asks for 4 * 90 + 2 * 10 = 380 bytes. The
        // subtraction cannot wrap, as the count was just held against numGlyphs_.
        if (!inside(hmtx_, 0, 4 * size_t(longMetrics) + 2 * size_t(numGlyphs_ - longMetrics)))
            return fail("table 'hmtx' is shorter than its glyph count");
        return true;
    }

    bool locations() {
        const size_t step = longOffsets_ ? 4 : 2;
        // One entry more than there are glyphs: a glyph's length is the distance to the next
        // start, and the last glyph needs one too.
        if (!inside(loca_, 0, step * (size_t(numGlyphs_) + 1)))
            return fail("table 'loca' is shorter than its glyph count");
        glyphStart_.resize(numGlyphs_ + 1);
        for (size_t g = 0; g <= numGlyphs_; ++g) {
            // The short form stores half the offset, so a stored 50 means byte 100.
            glyphStart_[g] = longOffsets_ ? u32(loca_, g * 4) : uint32_t(u16(loca_, g * 2)) * 2;
            // Equal starts are fine and mean a blank glyph. A falling start would make the
            // unsigned length in glyph() wrap around.
            if (g > 0 && glyphStart_[g] < glyphStart_[g - 1])
                return fail("table 'loca': glyph " + std::to_string(g) + " starts before the one before it");
        }
        // The starts never fall, so testing the last one covers them all.
        if (glyphStart_[numGlyphs_] > glyf_.length) return fail("table 'loca' points past the end of 'glyf'");
        return true;
    }

    // ------------------------------------------------------------ glyph outlines
    bool glyphs() {
        glyphState_.assign(numGlyphs_, 0);
        glyphExtent_.assign(numGlyphs_, Extent{});
        // Components are walked on demand from the glyphs that use them; the state lets this loop
        // pass over those already done.
        for (uint32_t g = 0; g < numGlyphs_; ++g)
            if (!glyph(g, 0)) return false;
        return true;
    }

    bool glyph(uint32_t g, int depth) {
        if (glyphState_[g] == 2) return true;
        // State 1 is met again only while that glyph is still on the call stack, that is, when its
        // components lead back to it. Without this test the recursion would have no end.
        if (glyphState_[g] == 1) return fail("glyph " + std::to_string(g) + " is made of itself");
        if (depth > kMaxCompositeDepth)
            return fail("glyph " + std::to_string(g) + " nests components too deep");
        glyphState_[g] = 1;
        const uint32_t length = glyphStart_[g + 1] - glyphStart_[g];
        bool ok = true;
        // A length of 0 is a glyph with nothing to draw, such as a space; its extent stays empty.
        if (length > 0) {
            const Span outline{glyf_.offset + glyphStart_[g], length, true};
            if (!inside(outline, 0, 10)) return fail("glyph " + std::to_string(g) + " is too short");
            // The sign picks the kind of outline: positive is a count of contours, negative a
            // composite. With 0 there is nothing after the box to read.
            const int16_t contours = s16(outline, 0);
            ok = box(g, outline) && (contours > 0   ? simpleGlyph(g, outline, contours)
                                     : contours < 0 ? compositeGlyph(g, outline, depth)
                                                    : true);
        }
        glyphState_[g] = 2;
        return ok;
    }

    bool box(uint32_t g, const Span& outline) {
        const int x0 = s16(outline, 2), y0 = s16(outline, 4), x1 = s16(outline, 6), y1 = s16(outline, 8);
        // With 1000 units per em, each side of the box must lie within -4000..4000.
        const int limit = kEmsPerSide * unitsPerEm_;
        if (x0 > x1 || y0 > y1) return fail("glyph " + std::to_string(g) + " has an inverted box");
        for (int v : {x0, y0, x1, y1})
            if (v < -limit || v > limit)
                return fail("glyph " + std::to_string(g) + " reaches beyond " + std::to_string(kEmsPerSide) +
                            " em");
        return true;
    }

    // The outline's points must lie about in the glyph's own box: the baker sizes the glyph's bitmap from
    // it and clips what pokes out. Transformed components of real fonts poke out by a little.
    bool withinBox(uint32_t g, const Span& outline, const Extent& e) {
        if (e.empty) return true;
        // A quarter of an em on each side: 250 units for a font of 1000 units per em.
        const double slack = unitsPerEm_ / 4.0;
        if (e.xMin < s16(outline, 2) - slack || e.yMin < s16(outline, 4) - slack ||
            e.xMax > s16(outline, 6) + slack || e.yMax > s16(outline, 8) + slack)
            return fail("glyph " + std::to_string(g) + " has points far outside its box");
        return true;
    }

    bool simpleGlyph(uint32_t g, const Span& outline, int contours) {
        const std::string name = "glyph " + std::to_string(g);
        // Past the contour count and the box, 2 + 8 bytes, which glyph() has already found
        // present.
        size_t at = 10;
        // The last point of each contour, 2 bytes each, and then the 2-byte length of the
        // instructions.
        if (!inside(outline, at, 2 * size_t(contours) + 2)) return fail(name + " is cut inside its contours");
        int previous = -1;
        for (int c = 0; c < contours; ++c) {
            const int end = u16(outline, at + 2 * size_t(c));
            // Each contour needs at least one point of its own, so the ends must rise strictly;
            // the last one also gives the number of points. Ends of 3 and 7 make two contours of
            // four points, 8 in all.
            if (end <= previous) return fail(name + " has contours out of order");
            previous = end;
        }
        const size_t points = size_t(previous) + 1;
        at += 2 * size_t(contours);
        const size_t instructions = u16(outline, at);
        // The instructions are skipped unread. The length may carry at past the end of the
        // outline; the first inside() of the flag loop catches that, and the loop runs at least
        // once because there is at least one point.
        at += 2 + instructions;
        std::vector<uint8_t>& flags = flags_;
        flags.clear();
        while (flags.size() < points) {
            if (!inside(outline, at, 1)) return fail(name + " is cut inside its flags");
            const uint8_t flag = u8(outline, at++);
            size_t repeat = 0;
            // Bit 8 says that a count follows: flag 0x09 and then 3 stands for four points with
            // that flag. Repeats beyond the last point are dropped.
            if (flag & 8) {
                if (!inside(outline, at, 1)) return fail(name + " is cut inside its flags");
                repeat = u8(outline, at++);
            }
            for (size_t r = 0; r <= repeat && flags.size() < points; ++r) flags.push_back(flag);
        }
        std::vector<double>&xs = xs_, &ys = ys_;
        xs.assign(points, 0);
        ys.assign(points, 0);
        // All x deltas come first and then all y deltas. The position is passed by reference, so
        // the second call starts where the first one stopped.
        if (!coordinates(outline, at, flags, 2, 16, xs) || !coordinates(outline, at, flags, 4, 32, ys))
            return fail(name + " has coordinates beyond the outline or the 16-bit range");
        Extent& e = glyphExtent_[g];
        for (size_t i = 0; i < points; ++i) e.add(xs[i], ys[i]);
        // Two spare vertices per contour, for the ones that starting and closing a curve may add
        // to the stored points.
        e.vertices = points + 2 * size_t(contours);
        return withinBox(g, outline, e);
    }

    // One axis of a simple glyph's points, as deltas: a short byte with its sign in the flags, a repeat of
    // the previous value, or a signed 16-bit word.
    bool coordinates(const Span& outline, size_t& at, const std::vector<uint8_t>& flags, uint8_t shortBit,
                     uint8_t sameBit, std::vector<double>& out) {
        int64_t value = 0;
        for (size_t i = 0; i < flags.size(); ++i) {
            // sameBit has two meanings. With shortBit it is the sign of the byte, set for plus;
            // without shortBit it means that the value does not change and no bytes are stored.
            // Deltas of +10, a short 3 without the sign bit, and a repeat give 10, 7, 7.
            if (flags[i] & shortBit) {
                if (!inside(outline, at, 1)) return false;
                const int d = u8(outline, at++);
                value += (flags[i] & sameBit) ? d : -d;
            } else if (!(flags[i] & sameBit)) {
                if (!inside(outline, at, 2)) return false;
                value += s16(outline, at);
                at += 2;
            }
            // Tested after each point and not just at the end, since a sum could leave the range
            // and come back.
            if (value < -32768 || value > 32767) return false;
            out[i] = double(value);
        }
        return true;
    }

    bool compositeGlyph(uint32_t g, const Span& outline, int depth) {
        const std::string name = "glyph " + std::to_string(g);
        Extent& mine = glyphExtent_[g];
        size_t at = 10;
        for (bool more = true; more;) {
            if (!inside(outline, at, 4)) return fail(name + " is cut inside its components");
            const uint16_t flags = u16(outline, at), part = u16(outline, at + 2);
            at += 4;
            if (!(flags & 2))
                return fail(name + " places a component by matching points, which is not drawn");
            // In the order a, b, c, d, e, f, starting as the identity, so a component without a
            // scale is just moved by the offset in the last two.
            double m[6] = {1, 0, 0, 1, 0, 0};
            const size_t offsets = (flags & 1) ? 4 : 2;
            // Bytes of scale that follow: one factor for both axes, one for each axis, or a full
            // 2x2 matrix. The tests run in the same order as the reads below, so size and reading
            // agree if several bits are set.
            const size_t scales = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (!inside(outline, at, offsets + scales)) return fail(name + " is cut inside its components");
            // The offsets are two signed words or two signed bytes.
            if (flags & 1) {
                m[4] = s16(outline, at);
                m[5] = s16(outline, at + 2);
            } else {
                m[4] = static_cast<int8_t>(u8(outline, at));
                m[5] = static_cast<int8_t>(u8(outline, at + 1));
            }
            at += offsets;
            // Signed fixed point with 14 fraction bits: 0x2000 is 8192 / 16384 = 0.5, and the
            // range is -2 to just under 2.
            auto f2dot14 = [&](size_t k) { return s16(outline, at + 2 * k) / 16384.0; };
            if (flags & 8) {
                m[0] = m[3] = f2dot14(0);
            } else if (flags & 64) {
                m[0] = f2dot14(0);
                m[3] = f2dot14(1);
            } else if (flags & 128) {
                m[0] = f2dot14(0);
                m[1] = f2dot14(1);
                m[2] = f2dot14(2);
                m[3] = f2dot14(3);
            }
            at += scales;
            // Has to be set before the continue statements below, which jump straight to the
            // loop's condition.
            more = flags & 32;
            if (part >= numGlyphs_) continue;  // the baker skips a component it cannot find
            // Finishes the component first, so that its extent is complete when it is read on the
            // next line.
            if (!glyph(part, depth + 1)) return false;
            const Extent& child = glyphExtent_[part];
            if (child.empty) continue;
            // The baker transforms each point as sqrt(a²+b²)·(a·x + c·y + e), and likewise for y.
            const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
            // The transform is linear, so the corners of the child's box bound all its transformed
            // points and four of them stand in for the whole outline.
            for (double x : {child.xMin, child.xMax}) {
                for (double y : {child.yMin, child.yMax}) {
                    // With a scale of 0.5 and an offset of 10, x = 100 gives 0.5 * (0.5 * 100 +
                    // 10) = 30: the offset is scaled as well.
                    const double tx = sx * (m[0] * x + m[2] * y + m[4]),
                                 ty = sy * (m[1] * x + m[3] * y + m[5]);
                    if (std::abs(tx) > kCoordinateLimit || std::abs(ty) > kCoordinateLimit)
                        return fail(name + " moves a component beyond the 16-bit range");
                    mine.add(tx, ty);
                }
            }
            mine.vertices += child.vertices;
            // Each use of a component counts again, so repeats nested in repeats add up quickly.
            // Three copies of a glyph with 30000 vertices fail at the third, with 90000.
            if (mine.vertices > kMaxVerticesPerGlyph) return fail(name + " has too many points");
        }
        return withinBox(g, outline, mine);
    }

    // ------------------------------------------------------------ cmap
    // The baker takes the last Unicode subtable it understands, as stb_truetype picks it.
    bool characterMap() {
        if (!inside(cmap_, 0, 4)) return fail("table 'cmap' is too short");
        // Each record takes 8 bytes after the 4-byte header: platform, encoding and a 32-bit
        // offset from the start of 'cmap'.
        const size_t records = u16(cmap_, 2);
        if (!inside(cmap_, 4, 8 * records)) return fail("table 'cmap' has more subtables than it holds");
        size_t chosen = 0;
        for (size_t i = 0; i < records; ++i) {
            const size_t record = 4 + 8 * i;
            const uint16_t platform = u16(cmap_, record), encoding = u16(cmap_, record + 2);
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
                // No break here: a later match replaces an earlier one, and the subtable checked
                // must be the one that is used.
                chosen = u32(cmap_, record + 4);
                if (chosen == 0) return fail("table 'cmap' points a subtable at itself");
            }
        }
        if (chosen == 0) return fail("table 'cmap' has no Unicode subtable");
        // Makes the call to sub() valid, and leaves the format and the word after it readable in
        // the functions below.
        if (!inside(cmap_, chosen, 4)) return fail("table 'cmap' points past its end");
        const Span map = sub(cmap_, chosen);
        switch (u16(map, 0)) {
            case 0:
                return byteMap(map);
            case 4:
                return segmentMap(map);
            case 6:
                return trimmedMap(map);
            case 12:
            case 13:
                return groupMap(map, u16(map, 0) == 12);
            default:
                return fail("table 'cmap' uses a subtable format the baker does not read");
        }
    }

    // Glyph 0, the picture for a missing character, counts as known like any other below the glyph
    // count.
    bool glyphKnown(uint32_t glyph) {
        if (glyph < numGlyphs_) return true;
        return fail("table 'cmap' maps a character to glyph " + std::to_string(glyph) + " of " +
                    std::to_string(numGlyphs_));
    }

    bool byteMap(const Span& map) {
        // The length includes the 6-byte header; one glyph number per byte follows it.
        const size_t length = u16(map, 2);
        if (length < 6 || !inside(map, 0, length))
            return fail("table 'cmap': the byte map runs past its end");
        for (size_t i = 6; i < length; ++i)
            if (!glyphKnown(u8(map, i))) return false;
        return true;
    }

    bool trimmedMap(const Span& map) {
        if (!inside(map, 0, 10)) return fail("table 'cmap': the trimmed map is cut");
        // Two bytes per character follow the 10-byte header, for one unbroken run of characters.
        const size_t count = u16(map, 8);
        if (!inside(map, 10, 2 * count)) return fail("table 'cmap': the trimmed map runs past its end");
        for (size_t i = 0; i < count; ++i)
            if (!glyphKnown(u16(map, 10 + 2 * i))) return false;
        return true;
    }

    bool groupMap(const Span& map, bool ranged) {
        if (!inside(map, 0, 16)) return fail("table 'cmap': the group map is cut");
        const size_t groups = u32(map, 12);
        // The division comes first because 12 * groups can wrap where size_t has 32 bits:
        // 357913942 groups would come out as 8 bytes.
        if (groups > map.length / 12 || !inside(map, 16, 12 * groups))
            return fail("table 'cmap': the group map runs past its end");
        for (size_t i = 0; i < groups; ++i) {
            const size_t at = 16 + 12 * i;
            const uint64_t first = u32(map, at), last = u32(map, at + 4), glyph = u32(map, at + 8);
            if (last < first) continue;  // never matched
            // In a ranged group the glyph rises with the character, so testing the highest is
            // enough: characters 65..90 from glyph 10 reach glyph 35. Otherwise the whole group
            // shares one glyph. The sum is made in 64 bits and capped, so that it cannot wrap to a
            // small, known number.
            if (!glyphKnown(
                    uint32_t(std::min<uint64_t>(ranged ? glyph + (last - first) : glyph, UINT32_MAX))))
                return false;
        }
        return true;
    }

    // The segment map is searched with the header's own search figures, so those must be the exact ones;
    // then every character is looked up as the baker would and must land inside the table and on a glyph.
    bool segmentMap(const Span& map) {
        if (!inside(map, 0, 14)) return fail("table 'cmap': the segment map is cut");
        // The header stores twice the number of segments.
        const size_t segments = u16(map, 6) / 2;
        if (segments == 0 || (u16(map, 6) & 1)) return fail("table 'cmap': the segment count is not even");
        // Four arrays of 2 bytes per segment, and one unused word between the ends and the starts.
        if (!inside(map, 14, 8 * segments + 2)) return fail("table 'cmap': the segments run past its end");
        size_t range = 1, selector = 0;
        // Finds the largest power of two not above the segment count. For 39 segments that is 32
        // with selector 5, so the header must hold 64, 5 and 14.
        while (range * 2 <= segments) {
            range *= 2;
            ++selector;
        }
        if (u16(map, 8) != 2 * range || u16(map, 10) != selector || u16(map, 12) != 2 * (segments - range))
            return fail("table 'cmap': the segment search figures do not match the segment count");
        // For 39 segments the arrays start at 14, 94, 172 and 250.
        const size_t ends = 14, starts = 16 + 2 * segments, deltas = starts + 2 * segments,
                     rangeOffsets = deltas + 2 * segments;
        for (size_t item = 0; item < segments; ++item) {
            const uint32_t start = u16(map, starts + 2 * item), last = u16(map, ends + 2 * item);
            if (start > last) continue;  // never matched
            const uint16_t offset = u16(map, rangeOffsets + 2 * item);
            if (offset == 0) {
                const uint16_t delta = u16(map, deltas + 2 * item);
                // The sum is taken modulo 65536: character 65 with delta 65500 gives glyph 29. The
                // usual closing segment, 0xFFFF with delta 1, gives glyph 0. The counter has 32
                // bits because a 16-bit one could never pass 0xFFFF.
                for (uint32_t c = start; c <= last; ++c)
                    if (!glyphKnown(uint16_t(c + delta))) return false;
                continue;
            }
            // The offset counts from its own entry in the array, not from the start of the table.
            // With that array at 250, entry 2 holding 80 leads to 250 + 4 + 80 = 334.
            const size_t first = rangeOffsets + 2 * item + offset;
            if (!inside(map, first, 2 * (size_t(last - start) + 1)))
                return fail("table 'cmap': a segment's glyph list runs past its end");
            for (uint32_t c = start; c <= last; ++c)
                if (!glyphKnown(u16(map, first + 2 * (c - start)))) return false;
        }
        return true;
    }

    // ------------------------------------------------------------ kerning
    bool kerning() {
        if (!kern_.present) return true;
        if (!inside(kern_, 0, 4)) return fail("table 'kern' is too short");
        // Without a subtable there are no pairs to read.
        if (u16(kern_, 2) < 1) return true;
        if (!inside(kern_, 0, 10)) return fail("table 'kern' is cut inside its first subtable");
        if (u16(kern_, 8) != 1) return true;  // only horizontal pairs are read
        if (!inside(kern_, 0, 18)) return fail("table 'kern' is cut inside its first subtable");
        // The pairs start after the 4-byte table header and 14 bytes of subtable header; each
        // takes 6 bytes, two glyphs and a value.
        if (!inside(kern_, 18, 6 * size_t(u16(kern_, 10))))
            return fail("table 'kern' has more pairs than it holds");
        return true;
    }

    // Only version 1.0 pair adjustments that move the advance are read, as the baker does.
    bool pairPositioning() {
        if (!gpos_.present) return true;
        if (!inside(gpos_, 0, 4)) return fail("table 'GPOS' is too short");
        if (u16(gpos_, 0) != 1 || u16(gpos_, 2) != 0) return true;
        if (!inside(gpos_, 0, 10)) return fail("table 'GPOS' is too short");
        const size_t list = u16(gpos_, 8);
        if (!inside(gpos_, list, 2)) return fail("table 'GPOS': the lookup list lies outside");
        const size_t lookups = u16(gpos_, list);
        if (!inside(gpos_, list + 2, 2 * lookups))
            return fail("table 'GPOS': the lookup list runs past its end");
        for (size_t i = 0; i < lookups; ++i) {
            // Offsets in this table count from the structure that holds them, so each level adds
            // its own start. inside() also refuses a start beyond the table, so the sums need no
            // test of their own.
            const size_t lookup = list + u16(gpos_, list + 2 + 2 * i);
            if (!inside(gpos_, lookup, 6)) return fail("table 'GPOS': a lookup lies outside");
            const size_t subtables = u16(gpos_, lookup + 4);
            // Type 2 is pair adjustment; lookups of other types are passed over without looking at
            // their subtables.
            if (u16(gpos_, lookup) != 2) continue;
            if (!inside(gpos_, lookup + 6, 2 * subtables))
                return fail("table 'GPOS': a lookup runs past its end");
            for (size_t s = 0; s < subtables; ++s)
                if (!pairSubtable(lookup + u16(gpos_, lookup + 6 + 2 * s))) return false;
        }
        return true;
    }

    bool pairSubtable(size_t table) {
        if (!inside(gpos_, table, 4)) return fail("table 'GPOS': a pair subtable lies outside");
        const uint16_t format = u16(gpos_, table);
        // Stays -1 if the coverage table lists no glyph or has another format.
        int64_t lastIndex = -1;
        if (!coverage(table + u16(gpos_, table + 2), lastIndex)) return false;
        if (lastIndex < 0 || (format != 1 && format != 2)) return true;  // never consulted further
        if (!inside(gpos_, table, 8)) return fail("table 'GPOS': a pair subtable is cut");
        // 4 stands for a change of the first glyph's advance alone, and 0 for nothing on the
        // second glyph. pairSets() counts on this when it takes each record as 4 bytes.
        if (u16(gpos_, table + 4) != 4 || u16(gpos_, table + 6) != 0) return true;
        return format == 1 ? pairSets(table, lastIndex) : pairClasses(table);
    }

    // A coverage table's formats 1 and 2 are searched; answers the largest coverage index it can give.
    bool coverage(size_t at, int64_t& lastIndex) {
        if (!inside(gpos_, at, 2)) return fail("table 'GPOS': a coverage table lies outside");
        const uint16_t format = u16(gpos_, at);
        if (format != 1 && format != 2) return true;
        if (!inside(gpos_, at, 4)) return fail("table 'GPOS': a coverage table is cut");
        const size_t count = u16(gpos_, at + 2);
        if (format == 1) {
            if (!inside(gpos_, at + 4, 2 * count))
                return fail("table 'GPOS': a coverage table runs past its end");
            // Format 1 lists its glyphs one by one, and the place in the list is the index: 10
            // glyphs give 0..9.
            lastIndex = int64_t(count) - 1;
            return true;
        }
        if (!inside(gpos_, at + 4, 6 * count))
            return fail("table 'GPOS': a coverage table runs past its end");
        for (size_t r = 0; r < count; ++r) {
            const size_t record = at + 4 + 6 * r;
            const int64_t first = u16(gpos_, record), last = u16(gpos_, record + 2);
            // A range of glyphs 40..49 that starts at index 5 reaches index 14. Inverted ranges
            // match nothing and are left out; the largest is kept because the ranges need not be
            // in order of index.
            if (last >= first)
                lastIndex = std::max(lastIndex, int64_t(u16(gpos_, record + 4)) + last - first);
        }
        return true;
    }

    bool pairSets(size_t table, int64_t lastIndex) {
        if (!inside(gpos_, table, 10)) return fail("table 'GPOS': a pair subtable is cut");
        const size_t sets = u16(gpos_, table + 8);
        // The coverage index selects the pair set, so the largest one must still have an entry in
        // the list.
        if (lastIndex >= int64_t(sets)) return fail("table 'GPOS': coverage reaches past the pair sets");
        if (!inside(gpos_, table + 10, 2 * sets)) return fail("table 'GPOS': the pair sets run past the end");
        for (size_t i = 0; i < sets; ++i) {
            const size_t set = table + u16(gpos_, table + 10 + 2 * i);
            // A set is a 2-byte count followed by 4 bytes per pair, the second glyph and its
            // advance. The count is read only after the first test has found it inside.
            if (!inside(gpos_, set, 2) || !inside(gpos_, set + 2, 4 * size_t(u16(gpos_, set))))
                return fail("table 'GPOS': a pair set runs past the end");
        }
        return true;
    }

    bool classDefinition(size_t at) {
        if (!inside(gpos_, at, 2)) return fail("table 'GPOS': a class definition lies outside");
        const uint16_t format = u16(gpos_, at);
        // Format 1 gives a class to each glyph of one run, 2 bytes apiece after 6 bytes; format 2
        // gives ranges of 6 bytes after 4.
        if (format == 1) {
            if (!inside(gpos_, at, 6) || !inside(gpos_, at + 6, 2 * size_t(u16(gpos_, at + 4))))
                return fail("table 'GPOS': a class definition runs past the end");
        } else if (format == 2) {
            if (!inside(gpos_, at, 4) || !inside(gpos_, at + 4, 6 * size_t(u16(gpos_, at + 2))))
                return fail("table 'GPOS': a class definition runs past the end");
        }
        return true;
    }

    bool pairClasses(size_t table) {
        if (!inside(gpos_, table, 16)) return fail("table 'GPOS': a class pair subtable is cut");
        // One definition sorts the first glyph of a pair into classes and the other the second;
        // both offsets count from this subtable.
        if (!classDefinition(table + u16(gpos_, table + 8)) ||
            !classDefinition(table + u16(gpos_, table + 10)))
            return false;
        const size_t records = size_t(u16(gpos_, table + 12)) * u16(gpos_, table + 14);
        if (!inside(gpos_, table + 16, 2 * records))
            return fail("table 'GPOS': the class pairs run past the end");
        return true;
    }
};

}  // namespace

// Adds the table up as big-endian 32-bit words, wrapping on overflow as the format defines it. A
// short last word is filled with zeros: the bytes 00 01 02 03 04 give 0x00010203 + 0x04000000 =
// 0x04010203.
uint32_t FontCheck::tableChecksum(std::string_view table, bool isHead) {
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? static_cast<uint8_t>(table[i + k]) : 0u);
        // The word at byte 8 of 'head' is an adjustment worked out over the whole file afterwards,
        // so the table's own sum treats it as zero.
        if (!(isHead && i == 8)) sum += word;
    }
    return sum;
}

std::string FontCheck::problemOf(std::string_view bytes) {
    return Checker(bytes).run();
}

}  // namespace engine
