#pragma once

#include <cstdint>

namespace engine {

// A blend function as GL factor values, so game code can name factors without GL headers.
struct BlendFunc {
    static constexpr uint32_t kZero = 0;
    static constexpr uint32_t kOne = 1;
    static constexpr uint32_t kSrcColor = 0x0300;
    static constexpr uint32_t kOneMinusSrcColor = 0x0301;
    static constexpr uint32_t kSrcAlpha = 0x0302;
    static constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
    static constexpr uint32_t kDstAlpha = 0x0304;
    static constexpr uint32_t kOneMinusDstAlpha = 0x0305;
    static constexpr uint32_t kDstColor = 0x0306;
    static constexpr uint32_t kOneMinusDstColor = 0x0307;

    uint32_t src = kSrcAlpha;
    uint32_t dst = kOneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc&) const = default;

    // Pictures hold straight (not premultiplied) alpha: the normal way to draw them.
    static constexpr BlendFunc alphaBlend() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    // Render textures hold premultiplied colour (blending into them multiplies by alpha once).
    static constexpr BlendFunc premultiplied() { return {kOne, kOneMinusSrcAlpha}; }
    // Covers what is beneath: the renderer turns blending off, which a software rasteriser does faster.
    static constexpr BlendFunc opaque() { return {kOne, kZero}; }
    static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
    // Erases the destination where the source is opaque (the tutorial's cut-outs).
    static constexpr BlendFunc eraser() { return {kZero, kOneMinusSrcAlpha}; }
};

}  // namespace engine
