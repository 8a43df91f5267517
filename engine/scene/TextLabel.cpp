/*
 * Turns a string into one white texture whose alpha holds the glyph shapes, then draws it as a
 * single tinted quad. A change of text, font size, box or alignment goes through rebuild(), which
 * loads the font, decodes the UTF-8, wraps it into lines, sets the content size and rasterises.
 * Colour is applied in draw(), so changing it needs no new texture. Layout and rasterising share
 * advanceOf(), which keeps the measured widths and the pen positions in step. Parsed fonts are
 * shared between labels through a cache kept for the life of the program.
 */
#include "engine/scene/TextLabel.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "engine/render/DrawColor.h"
#include "engine/render/FontCheck.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// info points into bytes, so the two must stay together and bytes must not change after
// stbtt_InitFont. The cache holds each Font by pointer, so its address stays fixed.
struct Font {
    std::string bytes;
    stbtt_fontinfo info{};
};

// Fonts by asset path, read once; null (logged once) when missing or not a TrueType font.
const Font* loadFont(const std::string& path) {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second.get();
    auto font = std::make_unique<Font>();
    font->bytes = Files::instance().readAll(path);
    const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
    // stb_truetype trusts what it reads, so a font it may not read never reaches it.
    const std::string problem = font->bytes.empty() ? "the file is empty" : FontCheck::problemOf(font->bytes);
    if (!problem.empty() || !stbtt_InitFont(&font->info, data, 0)) {
        // A missing file is already reported by Files.
        if (!font->bytes.empty() || Files::instance().exists(path))
            LOG_ONCE(LogLevel::Error, "font %s: %s; its text is drawn without glyphs", path.c_str(),
                     problem.empty() ? "not a TrueType font" : problem.c_str());
        // A null entry goes into the cache too, so a bad font is not read again for each label.
        font.reset();
    }
    return (fonts[path] = std::move(font)).get();
}

// Code points of UTF-8 text; a broken byte reads as U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the number of bytes to follow: 0xE2 >> 4 is 14, so
        // 2. A stray continuation byte matches nothing and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: for C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29
        // is 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence just the lead byte is skipped, so C3 41 gives U+FFFD and then A.
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

struct Layout {
    std::vector<std::vector<uint32_t>> lines;
    std::vector<float> widths;
};

// next is 0 at the end of a line, where no kerning applies.
float advanceOf(const Font& f, float scale, uint32_t cp, uint32_t next) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f.info, int(cp), &adv, &lsb);
    float kern = next ? float(stbtt_GetCodepointKernAdvance(&f.info, int(cp), int(next))) : 0.0f;
    return (float(adv) + kern) * scale;
}

float widthOf(const Font& f, float scale, const std::vector<uint32_t>& line) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i)
        w += advanceOf(f, scale, line[i], i + 1 < line.size() ? line[i + 1] : 0);
    return w;
}

// Greedy wrapping: words go on a line while they fit; a word wider than the box is cut where it overflows.
Layout layOut(const Font& f, float scale, const std::vector<uint32_t>& text, float maxWidth) {
    Layout layout;
    std::vector<uint32_t> line;
    auto finish = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Measured after the trailing spaces are gone, so they do not shift centred or
        // right-aligned text.
        layout.widths.push_back(widthOf(f, scale, line));
        layout.lines.push_back(std::move(line));
        line.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            finish();
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        if (end == i) end = i + 1;  // a space
        std::vector<uint32_t> word(text.begin() + long(i), text.begin() + long(end));
        std::vector<uint32_t> candidate = line;
        candidate.insert(candidate.end(), word.begin(), word.end());
        // A space is taken even past the edge, since finish() trims it; a wrapped line then starts
        // with the word. A maxWidth of 0 leaves just '\n' to break lines.
        if (maxWidth <= 0 || widthOf(f, scale, candidate) <= maxWidth || word == std::vector<uint32_t>{' '}) {
            line = std::move(candidate);
        } else if (!line.empty()) {
            finish();
            continue;  // the word starts the next line
        } else {
            for (uint32_t cp : word) {
                std::vector<uint32_t> longer = line;
                longer.push_back(cp);
                // An empty line takes a code point whatever its width, so a box narrower than one
                // glyph still makes progress. With glyphs 4 wide and a box of 10, five glyphs
                // split 2, 2, 1.
                if (!line.empty() && widthOf(f, scale, longer) > maxWidth) finish();
                line.push_back(cp);
            }
        }
        i = end;
    }
    // Empty text still gives one empty line, and text ending in a newline gets an empty last line:
    // "a\n" gives two.
    if (!line.empty() || layout.lines.empty() || (!text.empty() && text.back() == '\n')) finish();
    return layout;
}

}  // namespace

RefPtr<TextLabel> TextLabel::create(const std::string& text, const std::string& fontPath, float fontSize,
                                    Size box, TextHAlign hAlign, TextVAlign vAlign) {
    auto label = RefPtr<TextLabel>::adopt(new TextLabel());
    label->setAnchorPoint({0.5f, 0.5f});
    label->text_ = text;
    label->fontPath_ = fontPath;
    label->fontSize_ = fontSize;
    label->box_ = box;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->rebuild();
    return label;
}

void TextLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void TextLabel::setFontSize(float size) {
    fontSize_ = size;
    rebuild();
}

void TextLabel::setDimensions(Size box) {
    box_ = box;
    rebuild();
}

void TextLabel::setHorizontalAlignment(TextHAlign a) {
    hAlign_ = a;
    rebuild();
}

void TextLabel::setVerticalAlignment(TextVAlign a) {
    vAlign_ = a;
    rebuild();
}

void TextLabel::rebuild() {
    markChanged();
    // Dropped first, so that an early return below leaves nothing old to draw.
    texture_.reset();
    lines_ = 0;
    const Font* font = loadFont(fontPath_);
    // Glyph bitmaps grow with the square of the size; beyond this a size is content gone wrong.
    constexpr float kMaxFontSize = 512;
    if (fontSize_ > kMaxFontSize || !(fontSize_ == fontSize_)) {
        LOG_ONCE(LogLevel::Error, "text label \"%.40s\": font size %g is out of 0..%g", text_.c_str(),
                 double(fontSize_), double(kMaxFontSize));
        font = nullptr;
    }
    if (!font || !(fontSize_ > 0)) {
        setContentSize(box_);
        return;
    }
    // The font size is the em size, as font engines on the phone measure it.
    float scale = stbtt_ScaleForMappingEmToPixels(&font->info, fontSize_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
    // descent is negative in font units, so subtracting it adds: 800, -200 and a gap of 90 make
    // 1090 units.
    float lineHeight = float(ascent - descent + gap) * scale;
    Layout layout = layOut(*font, scale, decodeUtf8(text_), box_.width);
    lines_ = text_.empty() ? 0 : int(layout.lines.size());
    float textWidth = 0;
    for (float w : layout.widths) textWidth = std::max(textWidth, w);
    float textHeight = lineHeight * float(layout.lines.size());
    // Each side falls back on its own: a box of 200 x 0 wraps at 200 and grows as tall as the
    // lines need.
    int width = int(std::ceil(box_.width > 0 ? box_.width : textWidth));
    int height = int(std::ceil(box_.height > 0 ? box_.height : textHeight));
    setContentSize({float(width), float(height)});
    if (width <= 0 || height <= 0 || text_.empty()) return;
    // GLES2 devices draw textures up to 4096 pixels a side; a larger label is content gone wrong.
    constexpr int kMaxSide = 4096;
    if (width > kMaxSide || height > kMaxSide) {
        LOG_ONCE(LogLevel::Error,
                 "text label \"%.40s\": %d x %d pixels is too big to draw (at most %d a side)", text_.c_str(),
                 width, height, kMaxSide);
        return;
    }

    std::vector<uint8_t> alpha(size_t(width) * size_t(height), 0);
    // top goes negative when the text is taller than a centring or bottom-aligned box; the bounds
    // test below then cuts the rows outside.
    float top = vAlign_ == TextVAlign::Top      ? 0.0f
                : vAlign_ == TextVAlign::Bottom ? float(height) - textHeight
                                                : (float(height) - textHeight) * 0.5f;
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const auto& line = layout.lines[li];
        float slack = float(width) - layout.widths[li];
        float x = hAlign_ == TextHAlign::Left ? 0.0f : hAlign_ == TextHAlign::Right ? slack : slack * 0.5f;
        float baseline = top + float(li) * lineHeight + float(ascent) * scale;
        for (size_t i = 0; i < line.size(); ++i) {
            int gw = 0, gh = 0, ox = 0, oy = 0;
            // The pen's fraction goes into the glyph's shape and its whole part into px: x = 12.75
            // rasterises with a shift of 0.75 and counts from pixel 12.
            float fx = x - std::floor(x);
            unsigned char* glyph = stbtt_GetCodepointBitmapSubpixel(&font->info, scale, scale, fx, 0,
                                                                    int(line[i]), &gw, &gh, &ox, &oy);
            int px = int(std::floor(x)) + ox, py = int(std::lround(baseline)) + oy;
            for (int gy = 0; gy < gh; ++gy) {
                for (int gx = 0; gx < gw; ++gx) {
                    int tx = px + gx, ty = py + gy;
                    if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
                    uint8_t& dst = alpha[size_t(ty) * size_t(width) + size_t(tx)];
                    // The larger coverage wins where neighbouring glyph boxes overlap, so an empty
                    // corner of one does not erase the other.
                    dst = std::max(dst, glyph[gy * gw + gx]);
                }
            }
            stbtt_FreeBitmap(glyph, nullptr);
            x += advanceOf(*font, scale, line[i], i + 1 < line.size() ? line[i + 1] : 0);
        }
    }
    std::vector<uint8_t> rgba(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    texture_ = Texture::createFromPixels(width, height, std::move(rgba));
}

void TextLabel::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    if (!texture_) return;
    Size s = getContentSize();
    // Row 0 of the picture is its top, so the quad's bottom edge samples v = 1.
    renderer.drawRect(texture_.get(), transform, Rect({0, 0}, s), 0, 1, 1, 0, drawColor(state, textColor_),
                      BlendFunc::alphaBlend());
}

}  // namespace engine
