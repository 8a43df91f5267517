#include "engine/render/Renderer.h"

namespace engine {

Renderer::~Renderer() = default;

void Renderer::beginFrame(Size, Size) { drawCalls_ = 0; }

void Renderer::endFrame() { lastDrawCalls_ = drawCalls_; }

}  // namespace engine
