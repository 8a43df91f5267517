#pragma once

#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

// The renderer on OpenGL ES 2: our own two shaders (textured, and alpha-tested for stencil pictures),
// one streamed vertex and index buffer, pictures uploaded on first use, a framebuffer per render texture
// (with a stencil buffer once a clipping draws into it). Needs a current GLES2 context for its whole life
// (the platform makes one).
class GlRenderer : public Renderer {
public:
    // Null (logged) when the shaders cannot be built in the current context.
    static std::unique_ptr<GlRenderer> create();
    ~GlRenderer() override;

    void beginFrame(Size visibleSize, Size framePixels) override;
    bool screenshot(const std::string& path) override;
    std::vector<uint8_t> readPixels(int& width, int& height) override;

    struct Impl;

protected:
    void submit(const Batch& batch, const std::vector<Vertex>& vertices,
                const std::vector<uint16_t>& indices) override;
    void applyStencil() override;
    void applyScissor() override;
    void applyTarget() override;
    void clearTarget(float r, float g, float b, float a) override;

private:
    GlRenderer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
