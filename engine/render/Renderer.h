#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// The GLES2 renderer: drawable nodes queue quads into it during Node::visit; the Director brackets each
// frame with beginFrame/endFrame. (The drawing calls the nodes use are declared below by the renderer.)
class Renderer {
public:
    virtual ~Renderer();
    // Starts a frame that maps the world rectangle (0, 0, visible.width, visible.height) to the viewport.
    virtual void beginFrame(Size visibleSize, Size framePixels);
    // Flushes what is batched and presents.
    virtual void endFrame();
    // Draw calls issued during the last completed frame.
    int drawCallsLastFrame() const { return lastDrawCalls_; }

protected:
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
};

}  // namespace engine
