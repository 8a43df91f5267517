#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/Vertex.h"

namespace engine {

class DebugOverlay;
class Texture;

// The renderer the drawable nodes queue into during Node::visit; the Director brackets each frame with
// beginFrame/endFrame.
//
// This base class does all the CPU work: it batches consecutive quads and triangles that share texture,
// shader and blend function, tracks clipping, scissor and render-target state, and counts draw calls.
// Without GL (headless tests) it draws nothing but counts the same batches. GlRenderer sends them to GLES2.
//
// Alpha: pictures keep straight alpha and draw with (src alpha, 1 - src alpha). The alpha channel of the
// target always blends as (1, 1 - src alpha) for the normal blend, so render textures end up holding
// premultiplied colour; their sprites draw them with (1, 1 - src alpha).
class Renderer {
public:
    enum class Shader : uint8_t { Textured, AlphaTest };

    Renderer();
    virtual ~Renderer();
    // Starts a frame that maps the world rectangle (0, 0, visible.width, visible.height) to the viewport.
    virtual void beginFrame(Size visibleSize, Size framePixels);
    // Flushes what is batched (presenting is the platform's job).
    virtual void endFrame();
    // Draw calls the last completed frame takes when drawn whole (the debug overlay's own not counted).
    int drawCallsLastFrame() const { return lastDrawCalls_; }
    // Frame time, draw calls and node count drawn over each frame.
    void setDebugOverlay(bool on);
    bool isDebugOverlayOn() const { return overlay_ != nullptr; }
    // Draw calls since the current frame began (or since the last frame ended).
    int drawCallsSoFar() const { return drawCalls_; }
    bool inFrame() const { return inFrame_; }
    Size visibleSize() const { return visible_; }
    Size framePixels() const { return pixels_; }

    // ---- drawing (vertices in world coordinates; a null texture means plain colour)
    // A quad's corners: bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture* texture, const Vertex quad[4], BlendFunc blend);
    // A textured rectangle: local rect under the transform, uv rect (u0,v0)-(u1,v1) in 0..1.
    void drawRect(Texture* texture, const Affine& transform, const Rect& local, float u0, float v0, float u1,
                  float v1, Color4B color, BlendFunc blend);
    void drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount, BlendFunc blend);
    // Sends what is batched to GL now.
    void flush();

    // ---- clipping by a stencil picture (ClippingNode): write the stencil, then draw the content, then end
    void beginStencilWrite(float alphaThreshold);
    void beginStencilContent(bool inverted);
    void endStencil();
    int stencilDepth() const { return int(stencils_.size()); }
    // Whether a shape drawn now with `blend` leaves the target exactly as it was where its colour is
    // transparent black: the blend keeps the target there, and a stencil being written is marked only
    // where the shape's alpha passes the clipping's threshold.
    bool keepsTargetWhereTransparent(BlendFunc blend) const;

    // ---- scissor in world coordinates (intersects with the enclosing one)
    void pushScissor(const Rect& world);
    void popScissor();

    // ---- render targets: drawing goes into the texture, whose world is (0, 0, w, h) in its pixels
    bool pushRenderTarget(Texture* target);
    // The same with the target's world given: a picture of the frame, drawn in its world coordinates.
    bool pushRenderTarget(Texture* target, Size world);
    // Drawing goes to the frame itself, not into a render target.
    bool drawsToFrame() const { return targets_.size() == 1; }
    // The rectangle, in the current target's world, holding every shape drawn into it since it was
    // pushed (empty when none was).
    Rect drawnBounds() const;
    // The same for what was drawn into it since startDrawnPart (one node of several, say).
    void startDrawnPart();
    Rect drawnPartBounds() const;
    void popRenderTarget();
    // Clears the current target (or the frame) to a straight-alpha colour; inside a render target, only
    // within its scissor (a picture drawn again in part).
    void clear(float r, float g, float b, float a);

    // The platform showed the frame: unless the frame is kept, a window's back buffer no longer holds it.
    void markPresented();
    bool wasPresented() const { return presented_; }

    // ---- drawing only what changed
    // The frame's pixels stay as drawn until the next frame (an offscreen surface, or a window whose back
    // buffer is preserved across presents): each frame then records what it draws into the frame, and
    // draws only inside the rectangles where that differs from the last drawn frame. Render targets are
    // drawn at once, as before. The first frame, a new frame size, a frame after a read-back and frames
    // with the debug overlay are drawn whole.
    void setFrameKept(bool kept);
    bool isFrameKept() const { return frameKept_; }
    // The next frame is drawn whole.
    void forgetLastFrame() { lastValid_ = false; }
    // Pixels and rectangles the last frame drew (all of the frame when drawn whole).
    long drawnPixelsLastFrame() const { return drawnPixels_; }
    int drawnRectsLastFrame() const { return drawnRects_; }

    // Writes the frame as PNG; false when the renderer has no pixels (no GL) or the file cannot be written.
    virtual bool screenshot(const std::string& path);
    // Reads the current target's pixels (RGBA, top row first); empty without GL.
    virtual std::vector<uint8_t> readPixels(int& width, int& height);

protected:
    struct Batch {
        Texture* texture = nullptr;
        Shader shader = Shader::Textured;
        BlendFunc blend;
        float alphaThreshold = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
        // Every vertex white and opaque: the picture is drawn as it is, with no colour to multiply.
        bool plain = true;
        // Every shape a rectangle laying the texture's texels one to one on whole pixels: smooth filtering
        // would give each pixel its own texel's colour, so the nearest texel draws the same picture (and a
        // software rasteriser draws it faster).
        bool texelExact = true;
    };
    struct StencilLayer {
        bool inverted = false;
        bool writing = true;
    };
    struct Extent {
        float minX = 0, minY = 0, maxX = -1, maxY = -1;
        void add(float x, float y) {
            if (maxX < minX) {
                minX = maxX = x;
                minY = maxY = y;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        Rect rect() const;
    };
    struct Target {
        Texture* texture = nullptr;  // null = the frame
        Size world;
        Size pixels;
        Extent drawn;  // what was drawn into it
        Extent part;   // what was drawn into it since startDrawnPart
    };
    // Backend hooks; the base draws nothing.
    virtual void submit(const Batch& batch, const std::vector<Vertex>& vertices,
                        const std::vector<uint16_t>& indices);
    virtual void applyStencil() {}
    virtual void applyScissor() {}
    virtual void applyTarget() {}
    virtual void clearTarget(float r, float g, float b, float a);

    const Target& currentTarget() const { return targets_.back(); }
    const std::vector<StencilLayer>& stencils() const { return stencils_; }
    // Scissor of the current target in its pixels (x, y from the bottom), or width < 0 when off.
    Rect scissorPixels() const;
    float alphaThreshold() const { return alphaThreshold_; }
    // While part of the frame is drawn again: that part, in the frame's pixels; width < 0 otherwise.
    Rect frameDamagePixels() const;
    // Before the frame's pixels are read in the middle of a frame: what it recorded is drawn now.
    void finishRecordedDrawing() { drawRecordedNow(); }

    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;

private:
    // What the frame is drawn with, in the order the base class set it; played back at the frame's end.
    struct Step {
        enum class Kind : uint8_t { Scissor, Stencil, Clear, Draw };
        Kind kind = Kind::Draw;
        uint32_t stencil = 0;
        bool hasScissor = false;
        Rect scissor;
        float rgba[4] = {0, 0, 0, 0};
        Batch batch;
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        uint32_t firstShape = 0, shapeCount = 0;
    };
    bool recordsFrame() const { return deferring_ && targets_.size() == 1; }
    void setScissorState();
    void setStencilState();
    void clearState(float r, float g, float b, float a);
    void addStep(Step::Kind kind);
    FrameRecord::Look lookNow(FrameRecord::Kind kind) const;
    void recordShape(const Vertex* v, size_t nv, const uint16_t* idx, size_t ni);
    PixelRect toPixels(float minX, float minY, float maxX, float maxY) const;
    PixelRect wholeFrame() const;
    uint32_t stencilCode() const;
    void restoreState(const Step& step);
    void playRecorded(const std::vector<PixelRect>& where);
    void playStep(const Step& step, const PixelRect& where);
    // A frame that must not wait to the end (a read-back, a render target drawn again after the frame
    // drew it): what it recorded is drawn whole now, the rest as it comes.
    void drawRecordedNow();
    bool frameUses(const Texture* texture) const;

    // `rectangle`: the four vertices are a quad in drawRect's order.
    void append(Texture* texture, const Vertex* v, size_t nv, const uint16_t* idx, size_t ni, BlendFunc blend,
                bool rectangle);
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    Batch batch_;
    std::vector<StencilLayer> stencils_;
    std::vector<Rect> scissors_;  // world rects per target, innermost last
    std::vector<std::vector<Rect>> savedScissors_;
    std::vector<std::vector<StencilLayer>> savedStencils_;
    std::vector<Target> targets_;
    float alphaThreshold_ = 0;
    bool inFrame_ = false;
    bool presented_ = false;
    Size visible_, pixels_;
    std::unique_ptr<DebugOverlay> overlay_;

    bool frameKept_ = false;
    bool deferring_ = false;   // this frame's drawing into the frame is recorded, drawn at its end
    bool recording_ = false;   // this frame's shapes are recorded to compare with the next
    bool frameWhole_ = false;  // this frame cannot be compared with the last
    bool lastValid_ = false;
    Size lastVisible_, lastPixels_;
    FrameRecord record_, lastRecord_;
    uint32_t batchFirstShape_ = 0;
    std::vector<Step> steps_;
    std::vector<RefPtr<Texture>> stepTextures_;  // kept alive until the frame is drawn
    std::vector<Vertex> stepVertices_;
    std::vector<uint16_t> stepIndices_;
    std::vector<PixelRect> damage_;
    PixelRect drawing_{0, 0, -1, -1};  // the part drawn again now
    std::vector<uint16_t> playIndices_;
    std::vector<StencilLayer> playStencils_;
    std::vector<Rect> playScissors_;
    long drawnPixels_ = 0;
    int drawnRects_ = 0;
};

}  // namespace engine
