#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace enginetest {

// The CPU renderer with every batch it would send to GL kept for inspection.
class RecordingRenderer : public engine::Renderer {
public:
    struct Sent {
        engine::Texture* texture;
        engine::BlendFunc blend;
        Shader shader;
        std::vector<engine::Vertex> vertices;
        size_t indexCount;
        bool plain, texelExact;
    };
    std::vector<Sent> sent;

    // Draws the node as a whole frame of 720 x 1280.
    void frame(engine::Node& root);

protected:
    void submit(const Batch& b, const std::vector<engine::Vertex>& v, const std::vector<uint16_t>&) override {
        sent.push_back({b.texture, b.blend, b.shader, v, b.indexCount, b.plain, b.texelExact});
    }
};

inline void RecordingRenderer::frame(engine::Node& root) {
    sent.clear();
    beginFrame({720, 1280}, {720, 1280});
    root.visit(*this, engine::Affine::identity(), engine::DrawState{});
    endFrame();
}

}  // namespace enginetest
