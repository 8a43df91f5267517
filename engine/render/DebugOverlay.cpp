/*
 * Measures a smoothed time between frames and draws it with the draw call and node counts in the
 * top left corner. frameStarted feeds the figure that text formats, and draw turns that text into
 * quads for the renderer.
 */
#include "engine/render/DebugOverlay.h"

#include <cstdio>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kScale = 3.0f;  // the line font is 7 pixels high
constexpr float kMargin = 8.0f;
}  // namespace

std::string DebugOverlay::text(int drawCalls, size_t nodes) const {
    char line[128];
    // snprintf cuts the line at 127 characters, so it cannot overrun the buffer.
    std::snprintf(line, sizeof line, "%.1f ms  %d draws  %zu nodes", frameMs_, drawCalls, nodes);
    return line;
}

void DebugOverlay::frameStarted() {
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to compare with and just starts the clock.
    if (started_) {
        double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        // Zero means nothing measured yet, so the first value is taken whole. After that a new one
        // weighs a tenth: 10 ms followed by a 20 ms frame shows 11 ms.
        frameMs_ = frameMs_ == 0 ? ms : frameMs_ * 0.9 + ms * 0.1;
    }
    started_ = true;
    last_ = now;
}

void DebugOverlay::draw(Renderer& renderer, int drawCalls, size_t nodes) {
    std::string line = text(drawCalls, nodes);
    // Matches the 16-byte vertex that stb_easy_font writes: three floats and four colour bytes.
    struct FontVertex {
        float x, y, z;
        unsigned char c[4];
    };
    std::vector<FontVertex> quads(line.size() * 70 + 64);
    int count =
        stb_easy_font_print(0, 0, line.data(), nullptr, quads.data(), int(quads.size() * sizeof(FontVertex)));
    float top = renderer.visibleSize().height - kMargin;
    auto place = [&](const FontVertex& f, Color4B c) {
        // The font's y runs downwards and the renderer's upwards, hence the subtraction from top.
        return Vertex{kMargin + f.x * kScale, top - f.y * kScale, 0, 0, c.r, c.g, c.b, c.a};
    };
    // A dark backing keeps the figures readable over any screen.
    float width = float(stb_easy_font_width(line.data())) * kScale, height = 8 * kScale;
    renderer.drawRect(nullptr, Affine::identity(), Rect(kMargin - 4, top - height - 2, width + 8, height + 6),
                      0, 0, 1, 1, {0, 0, 0, 160}, BlendFunc::alphaBlend());
    // The line font's quads run around their corners; the renderer's run bottom-left, bottom-right, top-left,
    // top-right.
    for (int q = 0; q < count; ++q) {
        // The font's corners are top-left, top-right, bottom-right, bottom-left, which makes the
        // renderer's order 3, 2, 0, 1.
        const FontVertex* f = &quads[size_t(q) * 4];
        Color4B white{255, 255, 120, 255};
        Vertex quad[4] = {place(f[3], white), place(f[2], white), place(f[0], white), place(f[1], white)};
        renderer.drawQuad(nullptr, quad, BlendFunc::alphaBlend());
    }
}

}  // namespace engine
