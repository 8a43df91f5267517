#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Indices are 16-bit: a batch is sent before it could address more vertices than that.
constexpr size_t kMaxBatchVertices = 65532;

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Blends that weigh the source by its alpha leave the target exactly as it was where that alpha is 0.
bool weighsSourceByAlpha(BlendFunc blend) {
    bool src = blend.src == BlendFunc::kSrcAlpha || blend.src == BlendFunc::kZero;
    bool dst = blend.dst == BlendFunc::kOneMinusSrcAlpha || blend.dst == BlendFunc::kOne;
    return src && dst;
}

bool everyVertexTransparent(const Vertex* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (v[i].a != 0) return false;
    return true;
}

bool everyVertexWhiteAndOpaque(const Vertex* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if ((v[i].r & v[i].g & v[i].b & v[i].a) != 255) return false;
    return true;
}

// Within a thousandth of a pixel: below the smallest step of smooth filtering's weights (a 256th).
bool whole(float pixels) {
    return std::abs(pixels - std::round(pixels)) < 1e-3f;
}
bool sameLength(float a, float b) {
    return std::abs(std::abs(a) - std::abs(b)) < 1e-3f;
}

// A quad (bottom-left, bottom-right, top-left, top-right) whose texels land one to one on whole pixels,
// mirrored or not: each pixel's centre then falls on a texel's centre.
bool laysTexelsOnPixels(const Vertex q[4], float texW, float texH, float sx, float sy) {
    bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x;
    bool texUpright = q[0].u == q[2].u && q[1].u == q[3].u && q[0].v == q[1].v && q[2].v == q[3].v;
    if (!upright || !texUpright) return false;
    float x0 = q[0].x * sx, x1 = q[1].x * sx, y0 = q[0].y * sy, y1 = q[2].y * sy;
    float u0 = q[0].u * texW, u1 = q[1].u * texW, v0 = q[0].v * texH, v1 = q[2].v * texH;
    return whole(x0) && whole(y0) && whole(u0) && whole(v0) && sameLength(x1 - x0, u1 - u0) &&
           sameLength(y1 - y0, v1 - v0);
}
}  // namespace

Renderer::Renderer() {
    targets_.push_back({nullptr, {720, 1280}, {720, 1280}});
}

Renderer::~Renderer() = default;

void Renderer::beginFrame(Size visibleSize, Size framePixels) {
    flush();
    if (overlay_) overlay_->frameStarted();
    drawCalls_ = 0;
    visible_ = visibleSize;
    pixels_ = framePixels;
    targets_.resize(1);
    targets_[0] = {nullptr, visibleSize, framePixels};
    stencils_.clear();
    scissors_.clear();
    savedScissors_.clear();
    savedStencils_.clear();
    inFrame_ = true;
    presented_ = false;
    applyTarget();
    applyScissor();
    applyStencil();
    clearTarget(0, 0, 0, 1);
}

void Renderer::endFrame() {
    flush();
    lastDrawCalls_ = drawCalls_;
    if (overlay_ && targets_.size() == 1) {
        Scene* scene = Director::instance().getRunningScene();
        overlay_->draw(*this, lastDrawCalls_, scene ? scene->countNodesInTree() : 0);
        flush();
    }
    inFrame_ = false;
}

void Renderer::setDebugOverlay(bool on) {
#if defined(VIMO_NO_DEBUG_OVERLAY)
    (void)on;
#else
    if (on && !overlay_) overlay_ = std::make_unique<DebugOverlay>();
    if (!on) overlay_.reset();
#endif
}

void Renderer::drawQuad(Texture* texture, const Vertex quad[4], BlendFunc blend) {
    static constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    append(texture, quad, 4, kQuadIndices, 6, blend, true);
}

void Renderer::drawRect(Texture* texture, const Affine& t, const Rect& local, float u0, float v0, float u1,
                        float v1, Color4B c, BlendFunc blend) {
    // Order: bottom-left, bottom-right, top-left, top-right; (u0, v0) is the bottom-left's texture point.
    Vec2 corners[4] = {{local.minX(), local.minY()},
                       {local.maxX(), local.minY()},
                       {local.minX(), local.maxY()},
                       {local.maxX(), local.maxY()}};
    float us[4] = {u0, u1, u0, u1};
    float vs[4] = {v0, v0, v1, v1};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.apply(corners[i]);
        quad[i] = {p.x, p.y, us[i], vs[i], c.r, c.g, c.b, c.a};
    }
    drawQuad(texture, quad, blend);
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount,
                             const uint16_t* indices, size_t indexCount, BlendFunc blend) {
    if (vertexCount > kMaxBatchVertices) {
        LOG_ONCE(LogLevel::Error, "renderer: a shape of %zu vertices is too big to draw", vertexCount);
        return;
    }
    append(texture, vertices, vertexCount, indices, indexCount, blend, false);
}

void Renderer::append(Texture* texture, const Vertex* v, size_t nv, const uint16_t* idx, size_t ni,
                      BlendFunc blend, bool rectangle) {
    bool writingStencil = !stencils_.empty() && stencils_.back().writing;
    // Shapes faded out to nothing (an armature's hidden bones, a finished fade) cost fill for no pixel.
    if (!writingStencil && weighsSourceByAlpha(blend) && everyVertexTransparent(v, nv)) return;
    if (!texture) texture = TextureCache::instance().white();
    // A picture on a shared page draws from the page (nearest filtering keeps its own texture, as the
    // page filters smoothly).
    Texture* picture = texture->atlasPage() && texture->isSmooth() ? texture : nullptr;
    if (picture) texture = picture->atlasPage();
    Shader shader = writingStencil && alphaThreshold_ < 1.0f ? Shader::AlphaTest : Shader::Textured;
    bool sameState = batch_.indexCount > 0 && batch_.texture == texture && batch_.shader == shader &&
                     batch_.blend == blend &&
                     (shader != Shader::AlphaTest || batch_.alphaThreshold == alphaThreshold_);
    if (!sameState || vertices_.size() + nv > kMaxBatchVertices) {
        flush();
        batch_.texture = texture;
        batch_.shader = shader;
        batch_.blend = blend;
        batch_.alphaThreshold = alphaThreshold_;
        batch_.plain = true;
        batch_.texelExact = true;
    }
    Target& into = targets_.back();
    for (size_t i = 0; i < nv; ++i) {
        if (into.maxX < into.minX) {
            into.minX = into.maxX = v[i].x;
            into.minY = into.maxY = v[i].y;
        }
        into.minX = std::min(into.minX, v[i].x);
        into.maxX = std::max(into.maxX, v[i].x);
        into.minY = std::min(into.minY, v[i].y);
        into.maxY = std::max(into.maxY, v[i].y);
    }
    auto base = uint16_t(vertices_.size());
    size_t first = vertices_.size();
    vertices_.insert(vertices_.end(), v, v + nv);
    if (picture)
        for (size_t i = first; i < vertices_.size(); ++i) picture->mapToPage(vertices_[i].u, vertices_[i].v);
    for (size_t i = 0; i < ni; ++i) indices_.push_back(uint16_t(base + idx[i]));
    batch_.indexCount = indices_.size();
    batch_.plain = batch_.plain && everyVertexWhiteAndOpaque(v, nv);
    if (batch_.texelExact) {
        float sx = into.world.width > 0 ? into.pixels.width / into.world.width : 1;
        float sy = into.world.height > 0 ? into.pixels.height / into.world.height : 1;
        batch_.texelExact = rectangle && laysTexelsOnPixels(&vertices_[first], float(texture->pixelsWide()),
                                                            float(texture->pixelsHigh()), sx, sy);
    }
}

void Renderer::flush() {
    if (batch_.indexCount == 0) return;
    batch_.firstIndex = 0;
    ++drawCalls_;
    submit(batch_, vertices_, indices_);
    vertices_.clear();
    indices_.clear();
    batch_.indexCount = 0;
}

void Renderer::submit(const Batch&, const std::vector<Vertex>&, const std::vector<uint16_t>&) {}

void Renderer::clearTarget(float, float, float, float) {}

void Renderer::beginStencilWrite(float alphaThreshold) {
    flush();
    stencils_.push_back({false, true});
    alphaThreshold_ = alphaThreshold;
    applyStencil();
}

void Renderer::beginStencilContent(bool inverted) {
    flush();
    if (stencils_.empty()) return;
    stencils_.back().writing = false;
    stencils_.back().inverted = inverted;
    applyStencil();
}

void Renderer::endStencil() {
    flush();
    if (stencils_.empty()) return;
    stencils_.pop_back();
    applyStencil();
}

void Renderer::pushScissor(const Rect& world) {
    flush();
    scissors_.push_back(scissors_.empty() ? world : intersect(scissors_.back(), world));
    applyScissor();
}

void Renderer::popScissor() {
    flush();
    if (!scissors_.empty()) scissors_.pop_back();
    applyScissor();
}

Rect Renderer::scissorPixels() const {
    if (scissors_.empty()) return {0, 0, -1, -1};
    const Target& t = currentTarget();
    float sx = t.world.width > 0 ? t.pixels.width / t.world.width : 1;
    float sy = t.world.height > 0 ? t.pixels.height / t.world.height : 1;
    const Rect& r = scissors_.back();
    return {r.minX() * sx, r.minY() * sy, r.size.width * sx, r.size.height * sy};
}

Rect Renderer::drawnBounds() const {
    const Target& t = targets_.back();
    if (t.maxX < t.minX) return {};
    return {t.minX, t.minY, t.maxX - t.minX, t.maxY - t.minY};
}

bool Renderer::pushRenderTarget(Texture* target) {
    return target && pushRenderTarget(target, target->getContentSize());
}

bool Renderer::pushRenderTarget(Texture* target, Size world) {
    if (!target || !target->isRenderTarget()) return false;
    flush();
    targets_.push_back({target, world, target->getContentSize()});
    savedScissors_.push_back(std::move(scissors_));
    savedStencils_.push_back(std::move(stencils_));
    scissors_.clear();
    stencils_.clear();
    applyTarget();
    applyScissor();
    applyStencil();
    return true;
}

void Renderer::popRenderTarget() {
    if (targets_.size() <= 1) return;
    flush();
    targets_.pop_back();
    scissors_ = std::move(savedScissors_.back());
    stencils_ = std::move(savedStencils_.back());
    savedScissors_.pop_back();
    savedStencils_.pop_back();
    applyTarget();
    applyScissor();
    applyStencil();
}

void Renderer::clear(float r, float g, float b, float a) {
    flush();
    clearTarget(r, g, b, a);
}

bool Renderer::screenshot(const std::string& path) {
    LOG_ONCE(LogLevel::Warning, "screenshot %s: this renderer has no pixels (no GL)", path.c_str());
    return false;
}

std::vector<uint8_t> Renderer::readPixels(int& width, int& height) {
    width = height = 0;
    return {};
}

}  // namespace engine
