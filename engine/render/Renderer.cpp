/*
 * Gathers shapes into batches of one texture, shader and blend, and sends each batch on when that
 * state, the clipping or the target changes. When the frame is kept between frames, the batches
 * and state changes are stored as steps instead, and every shape also goes into a record.
 * endFrame() compares that record with the previous frame's and plays the steps once for each
 * changed rectangle, or once for the whole frame. Drawing into render textures is applied at once.
 * Whatever changes state must call flush() first, because a batch is drawn under the state that
 * holds when it is flushed.
 */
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
    // Rectangles that do not meet give a size of 0, never a negative one: a negative width means
    // "no limit" in scissorPixels().
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Blends that weigh the source by its alpha leave the target exactly as it was where that alpha is 0.
bool weighsSourceByAlpha(BlendFunc blend) {
    // A source factor of one does not qualify: the colour of a pixel with alpha 0 would still be
    // added.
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
    // Signs are dropped so that a mirrored picture, whose texture runs the other way, still
    // passes.
    return std::abs(std::abs(a) - std::abs(b)) < 1e-3f;
}

// A quad (bottom-left, bottom-right, top-left, top-right) whose texels land one to one on whole pixels,
// mirrored or not: each pixel's centre then falls on a texel's centre.
bool laysTexelsOnPixels(const Vertex q[4], float texW, float texH, float sx, float sy) {
    bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x;
    bool texUpright = q[0].u == q[2].u && q[1].u == q[3].u && q[0].v == q[1].v && q[2].v == q[3].v;
    if (!upright || !texUpright) return false;
    // Both sides are brought to pixels and texels: x from 10 to 42 at scale 2 is 20 to 84, which
    // matches u from 0 to 1 on a texture 64 wide, as both are 64 long.
    float x0 = q[0].x * sx, x1 = q[1].x * sx, y0 = q[0].y * sy, y1 = q[2].y * sy;
    float u0 = q[0].u * texW, u1 = q[1].u * texW, v0 = q[0].v * texH, v1 = q[2].v * texH;
    return whole(x0) && whole(y0) && whole(u0) && whole(v0) && sameLength(x1 - x0, u1 - u0) &&
           sameLength(y1 - y0, v1 - v0);
}

// Beyond this many rectangles, the passes over the frame's draws cost more than the pixels they spare.
constexpr size_t kMostDamageRects = 4;
// When the changed part covers most of the frame, one whole pass is cheaper than several.
constexpr double kWholeFrameShare = 0.7;

int pixelFloor(float v) {
    // Converting a float outside int's range is undefined, so the value is held within a million
    // either way. The negated test also sends NaN to the lower limit.
    if (!(v > -1e6f)) return -1000000;
    return v < 1e6f ? int(std::floor(v)) : 1000000;
}

int pixelCeil(float v) {
    if (!(v > -1e6f)) return -1000000;
    return v < 1e6f ? int(std::ceil(v)) : 1000000;
}

bool touches(const PixelRect& a, const PixelRect& b) {
    // The upper sides are exclusive, so rectangles that only share an edge do not touch.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
}  // namespace

Renderer::Renderer() {
    // Entry 0 stands for the frame itself, with no texture. It is never popped, so targets_.back()
    // is valid even before the first beginFrame().
    targets_.push_back({nullptr, {720, 1280}, {720, 1280}, {}, {}});
}

Renderer::~Renderer() = default;

void Renderer::beginFrame(Size visibleSize, Size framePixels) {
    // Shapes left from before the frame must go out before the sizes and stacks they were added
    // under are reset.
    flush();
    if (overlay_) overlay_->frameStarted();
    drawCalls_ = 0;
    visible_ = visibleSize;
    pixels_ = framePixels;
    // Drops any render target still pushed, and with the lines below any clipping left open, so
    // each frame starts from the same state.
    targets_.resize(1);
    targets_[0] = {nullptr, visibleSize, framePixels, {}, {}};
    stencils_.clear();
    scissors_.clear();
    savedScissors_.clear();
    savedStencils_.clear();
    inFrame_ = true;
    presented_ = false;
    // Two separate switches: recording_ notes shapes for the comparison, deferring_ holds the
    // drawing back. drawRecordedNow() ends only the second, so the record still covers the whole
    // frame.
    recording_ = frameKept_;
    deferring_ = frameKept_;
    // A partial frame needs a previous one of the same sizes whose pixels are all known from its
    // record; otherwise everything is drawn.
    frameWhole_ = !lastValid_ || overlay_ || visibleSize != lastVisible_ || framePixels != lastPixels_;
    record_.reset();
    record_.setPixelScale(visibleSize.width > 0 ? framePixels.width / visibleSize.width : 1,
                          visibleSize.height > 0 ? framePixels.height / visibleSize.height : 1);
    steps_.clear();
    stepTextures_.clear();
    stepVertices_.clear();
    stepIndices_.clear();
    batchFirstShape_ = 0;
    // The target is set directly, while scissor, stencil and clear go through the functions that
    // may store them as the frame's first steps.
    applyTarget();
    setScissorState();
    setStencilState();
    clearState(0, 0, 0, 1);
}

void Renderer::endFrame() {
    flush();
    // Taken before the overlay draws, so that its own batches are not in the number it shows.
    lastDrawCalls_ = drawCalls_;
    // The figures for a frame drawn directly; playRecorded() replaces them when the steps are
    // played.
    drawnPixels_ = wholeFrame().area();
    drawnRects_ = 1;
    if (recording_) record_.finish();
    if (deferring_) {
        damage_.clear();
        PixelRect whole = wholeFrame();
        bool drawWhole = frameWhole_;
        if (!drawWhole) {
            record_.addDamageSince(lastRecord_, damage_);
            FrameRecord::joinDamage(damage_, whole, kMostDamageRects);
            long area = 0;
            for (const PixelRect& r : damage_) area += r.area();
            // At 720 x 1280 the frame has 921600 pixels, so more than 645120 changed ones lead to
            // a single whole pass.
            drawWhole = double(area) > kWholeFrameShare * double(whole.area());
        }
        if (drawWhole) damage_.assign(1, whole);
        // With no rectangles nothing is played, and the target keeps the pixels it has. This must
        // come before the swap below, as playStep() reads shape bounds from record_.
        playRecorded(damage_);
        // From here the overlay's shapes are submitted directly rather than added to steps already
        // played.
        deferring_ = false;
    }
    if (recording_) {
        // This frame's record becomes the one to compare with; the older one is reset and reused
        // by the next beginFrame().
        std::swap(record_, lastRecord_);
        lastValid_ = true;
        lastVisible_ = visible_;
        lastPixels_ = pixels_;
        recording_ = false;
    }
    steps_.clear();
    // Releases the references that kept the steps' textures alive until they were played.
    stepTextures_.clear();
    if (overlay_ && targets_.size() == 1) {
        Scene* scene = Director::instance().getRunningScene();
        overlay_->draw(*this, lastDrawCalls_, scene ? scene->countNodesInTree() : 0);
        flush();
        // The overlay's pixels are in no record: the frame after it is drawn whole.
        lastValid_ = false;
    }
    inFrame_ = false;
}

void Renderer::markPresented() {
    presented_ = true;
    // Unless the frame is kept, its pixels cannot be built upon once shown.
    if (!frameKept_) lastValid_ = false;
}

void Renderer::setFrameKept(bool kept) {
    frameKept_ = kept;
    // The new setting takes hold at the next beginFrame(), which must then draw everything.
    lastValid_ = false;
}

PixelRect Renderer::wholeFrame() const {
    return {0, 0, int(pixels_.width), int(pixels_.height)};
}

PixelRect Renderer::toPixels(float minX, float minY, float maxX, float maxY) const {
    // Uses the frame's scale, not the current target's, so it fits only shapes drawn into the
    // frame. At 1.5 pixels a unit, x from 10 to 21 is 15 to 31.5 and becomes 15 to 32, rounded
    // outwards.
    float sx = visible_.width > 0 ? pixels_.width / visible_.width : 1;
    float sy = visible_.height > 0 ? pixels_.height / visible_.height : 1;
    return {pixelFloor(minX * sx), pixelFloor(minY * sy), pixelCeil(maxX * sx), pixelCeil(maxY * sy)};
}

uint32_t Renderer::stencilCode() const {
    // Bits 0 to 4 hold the depth, bit 5 whether the innermost level is being written, bits 8 to 31
    // which of the first 24 levels are inverted. Two levels with the second inverted give 2 + (1
    // << 9) = 514. restoreState() reads the same layout.
    auto code = uint32_t(std::min<size_t>(stencils_.size(), 31));
    if (!stencils_.empty() && stencils_.back().writing) code |= 1u << 5;
    for (size_t i = 0; i < std::min<size_t>(stencils_.size(), 24); ++i)
        if (stencils_[i].inverted) code |= 1u << (8 + i);
    return code;
}

FrameRecord::Look Renderer::lookNow(FrameRecord::Kind kind) const {
    FrameRecord::Look look;
    look.kind = kind;
    look.stencil = stencilCode();
    // Only the innermost scissor is needed, since pushScissor() has already cut it to the ones
    // around it.
    if (!scissors_.empty()) {
        const Rect& r = scissors_.back();
        look.scissor = toPixels(r.minX(), r.minY(), r.maxX(), r.maxY());
    }
    return look;
}

void Renderer::addStep(Step::Kind kind) {
    Step& s = steps_.emplace_back();
    s.kind = kind;
    // Each step carries its full clipping state, so it can be played without relying on the step
    // before.
    s.stencil = stencilCode();
    s.hasScissor = !scissors_.empty();
    if (s.hasScissor) s.scissor = scissors_.back();
}

void Renderer::setScissorState() {
    if (recordsFrame())
        addStep(Step::Kind::Scissor);
    else
        applyScissor();
}

void Renderer::setStencilState() {
    // Beginning to write a clipping level clears its stencil bit wherever the scissor lets it.
    if (recording_ && targets_.size() == 1 && !stencils_.empty() && stencils_.back().writing) {
        // The mark makes this clear part of the comparison, although it changes no colour. Without
        // a scissor it reaches the whole frame.
        FrameRecord::Look look = lookNow(FrameRecord::Kind::StencilClear);
        record_.addMark(look, look.scissor.empty() ? wholeFrame() : look.scissor);
    }
    if (recordsFrame())
        addStep(Step::Kind::Stencil);
    else
        applyStencil();
}

void Renderer::clearState(float r, float g, float b, float a) {
    if (recording_ && targets_.size() == 1) {
        FrameRecord::Look look = lookNow(FrameRecord::Kind::Clear);
        float rgba[4] = {r, g, b, a};
        std::copy_n(rgba, 4, look.clear);
        // A clear of the frame ignores the scissor, so its mark covers everything.
        record_.addMark(look, wholeFrame());
    }
    if (!recordsFrame()) {
        clearTarget(r, g, b, a);
        // A clear of the frame made between frames is in no record, so the next frame cannot be
        // compared with the last.
        if (!inFrame_ && targets_.size() == 1) lastValid_ = false;
        return;
    }
    addStep(Step::Kind::Clear);
    steps_.back().rgba[0] = r;
    steps_.back().rgba[1] = g;
    steps_.back().rgba[2] = b;
    steps_.back().rgba[3] = a;
}

void Renderer::restoreState(const Step& step) {
    stencils_.resize(step.stencil & 31u);
    // The fields are inverted, then writing. Levels past the 24th have no bit and come back as not
    // inverted.
    for (size_t i = 0; i < stencils_.size(); ++i)
        stencils_[i] = {i < 24 && (step.stencil & (1u << (8 + i))) != 0, false};
    // Only the innermost level's writing flag is in the code; the others come back as false.
    if (!stencils_.empty()) stencils_.back().writing = (step.stencil & (1u << 5)) != 0;
    scissors_.clear();
    if (step.hasScissor) scissors_.push_back(step.scissor);
}

void Renderer::playRecorded(const std::vector<PixelRect>& where) {
    // The frame's own state, kept aside while the steps set theirs.
    playStencils_.swap(stencils_);
    // Swapping rather than copying lets both pairs of vectors keep their storage from frame to
    // frame. What the swap brings in does not matter, because restoreState() overwrites it at each
    // step.
    playScissors_.swap(scissors_);
    drawnPixels_ = 0;
    drawnRects_ = int(where.size());
    for (const PixelRect& r : where) {
        // frameDamagePixels() hands this rectangle to the scissor and clear code, which keeps
        // every step of the pass inside it.
        drawing_ = r;
        drawnPixels_ += r.area();
        applyTarget();
        for (const Step& step : steps_) playStep(step, r);
    }
    // An empty rectangle means no limit.
    drawing_ = {0, 0, -1, -1};
    playStencils_.swap(stencils_);
    playScissors_.swap(scissors_);
    // The stencil state the last step set is the frame's own; only the scissor loses its limit.
    applyScissor();
}

void Renderer::playStep(const Step& step, const PixelRect& where) {
    // Must come first: applyScissor() and applyStencil() read the stacks this fills.
    restoreState(step);
    switch (step.kind) {
        case Step::Kind::Scissor:
            applyScissor();
            return;
        case Step::Kind::Stencil:
            applyStencil();
            return;
        case Step::Kind::Clear:
            clearTarget(step.rgba[0], step.rgba[1], step.rgba[2], step.rgba[3]);
            return;
        case Step::Kind::Draw:
            break;
    }
    // Only the shapes that reach the part drawn again.
    playIndices_.clear();
    // Shapes lie one after another in stepIndices_, so the position moves on even past those left
    // out. With three quads from index 12, they start at 12, 18 and 24; if the middle one is not
    // touched, 12 to 17 and 24 to 29 are copied.
    uint32_t at = step.firstIndex;
    for (uint32_t s = step.firstShape; s < step.firstShape + step.shapeCount; ++s) {
        uint32_t n = record_.indexCount(s);
        if (touches(record_.bounds(s), where))
            playIndices_.insert(playIndices_.end(), stepIndices_.begin() + at, stepIndices_.begin() + at + n);
        at += n;
    }
    if (playIndices_.empty()) return;
    // All the step's vertices are taken, even those of skipped shapes, because the indices count
    // from the step's first vertex. vertices_ is free for this, as both callers of playRecorded()
    // flush beforehand.
    vertices_.assign(stepVertices_.begin() + step.firstVertex,
                     stepVertices_.begin() + step.firstVertex + step.vertexCount);
    Batch batch = step.batch;
    // The kept indices are a list of their own, so the batch starts at 0 with a new count.
    batch.firstIndex = 0;
    batch.indexCount = playIndices_.size();
    submit(batch, vertices_, playIndices_);
    vertices_.clear();
}

void Renderer::drawRecordedNow() {
    if (!recordsFrame()) return;
    flush();
    // The rest of the frame is not known yet, so there is no changed part to work out and all of
    // it is drawn.
    damage_.assign(1, wholeFrame());
    playRecorded(damage_);
    // Later batches of this frame are submitted at once, and endFrame() finds nothing to play.
    deferring_ = false;
    frameWhole_ = true;
    steps_.clear();
    stepTextures_.clear();
}

bool Renderer::frameUses(const Texture* texture) const {
    for (const RefPtr<Texture>& t : stepTextures_)
        if (t.get() == texture) return true;
    return false;
}

Rect Renderer::frameDamagePixels() const {
    // A width of -1 tells callers there is no limit. Render textures are never limited, as the
    // rectangle is in the frame's pixels.
    if (drawing_.empty() || targets_.size() != 1) return {0, 0, -1, -1};
    return {float(drawing_.x0), float(drawing_.y0), float(drawing_.x1 - drawing_.x0),
            float(drawing_.y1 - drawing_.y0)};
}

void Renderer::setDebugOverlay(bool on) {
#if defined(VIMO_NO_DEBUG_OVERLAY)
    (void)on;
#else
    if (on && !overlay_) overlay_ = std::make_unique<DebugOverlay>();
    if (!on) overlay_.reset();
    // Showing or hiding the overlay changes pixels that no record holds.
    lastValid_ = false;
#endif
}

void Renderer::drawQuad(Texture* texture, const Vertex quad[4], BlendFunc blend) {
    // Two triangles that share the edge from bottom-right to top-left. The final argument lets
    // append() test whether the texels fall exactly on pixels.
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
    // Same corner order as above: u changes from left to right, v from bottom to top.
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
    // A batch can be split between shapes but not within one, so a larger shape could not be given
    // 16-bit indices.
    if (vertexCount > kMaxBatchVertices) {
        LOG_ONCE(LogLevel::Error, "renderer: a shape of %zu vertices is too big to draw", vertexCount);
        return;
    }
    // Passing false means a batch holding such a shape is never marked texelExact.
    append(texture, vertices, vertexCount, indices, indexCount, blend, false);
}

void Renderer::append(Texture* texture, const Vertex* v, size_t nv, const uint16_t* idx, size_t ni,
                      BlendFunc blend, bool rectangle) {
    // While a stencil level is written, even invisible shapes count, since they may mark the
    // stencil.
    bool writingStencil = !stencils_.empty() && stencils_.back().writing;
    // Shapes faded out to nothing (an armature's hidden bones, a finished fade) cost fill for no pixel.
    if (!writingStencil && weighsSourceByAlpha(blend) && everyVertexTransparent(v, nv)) return;
    // Shapes without a picture take the same path, sampling a white texture that leaves their
    // vertex colours as they are.
    if (!texture) texture = TextureCache::instance().white();
    // A picture on a shared page draws from the page (nearest filtering keeps its own texture, as the
    // page filters smoothly).
    Texture* picture = texture->atlasPage() && texture->isSmooth() ? texture : nullptr;
    // Swapped before the comparison below, so that different pictures on one page can share a
    // batch.
    if (picture) texture = picture->atlasPage();
    // With a threshold of 1 or more there is no alpha test: the shape marks every pixel it covers.
    Shader shader = writingStencil && alphaThreshold_ < 1.0f ? Shader::AlphaTest : Shader::Textured;
    bool sameState = batch_.indexCount > 0 && batch_.texture == texture && batch_.shader == shader &&
                     batch_.blend == blend &&
                     (shader != Shader::AlphaTest || batch_.alphaThreshold == alphaThreshold_);
    // 65532 vertices are 16383 quads; the next one opens a new batch.
    if (!sameState || vertices_.size() + nv > kMaxBatchVertices) {
        // Sends the old batch before its fields are overwritten below.
        flush();
        batch_.texture = texture;
        batch_.shader = shader;
        batch_.blend = blend;
        batch_.alphaThreshold = alphaThreshold_;
        // Both flags begin true and can only be lost: one shape that fails turns the flag off for
        // the whole batch.
        batch_.plain = true;
        batch_.texelExact = true;
        batchFirstShape_ = uint32_t(record_.size());
    }
    Target& into = targets_.back();
    // Bounds grow as shapes arrive, in the target's world units and without regard to scissors.
    // Shapes dropped above as invisible do not count.
    for (size_t i = 0; i < nv; ++i) {
        into.drawn.add(v[i].x, v[i].y);
        into.part.add(v[i].x, v[i].y);
    }
    auto base = uint16_t(vertices_.size());
    size_t first = vertices_.size();
    vertices_.insert(vertices_.end(), v, v + nv);
    // Done on the copy, so the caller's vertices keep the picture's own texture coordinates.
    if (picture)
        for (size_t i = first; i < vertices_.size(); ++i) picture->mapToPage(vertices_[i].u, vertices_[i].v);
    // Indices move from the shape's own count to the batch's: a second quad's 0, 1, 2, 2, 1, 3
    // become 4, 5, 6, 6, 5, 7.
    for (size_t i = 0; i < ni; ++i) indices_.push_back(uint16_t(base + idx[i]));
    batch_.indexCount = indices_.size();
    batch_.plain = batch_.plain && everyVertexWhiteAndOpaque(v, nv);
    if (batch_.texelExact) {
        float sx = into.world.width > 0 ? into.pixels.width / into.world.width : 1;
        float sy = into.world.height > 0 ? into.pixels.height / into.world.height : 1;
        // Checks the stored vertices, whose coordinates are already the page's, against the size
        // of the page.
        batch_.texelExact = rectangle && laysTexelsOnPixels(&vertices_[first], float(texture->pixelsWide()),
                                                            float(texture->pixelsHigh()), sx, sy);
    }
    if (recording_ && targets_.size() == 1) recordShape(&vertices_[first], nv, idx, ni);
}

void Renderer::recordShape(const Vertex* v, size_t nv, const uint16_t* idx, size_t ni) {
    FrameRecord::Look look = lookNow(FrameRecord::Kind::Draw);
    look.texture = batch_.texture;
    // The same texture with new content must count as a change, even when the geometry is equal.
    look.version = batch_.texture->contentVersion();
    look.shader = uint8_t(batch_.shader);
    look.blend = batch_.blend;
    // Zero where the threshold has no effect, so a leftover value does not make equal shapes
    // differ.
    look.threshold = batch_.shader == Shader::AlphaTest ? batch_.alphaThreshold : 0;
    // The first vertex starts the bounds, so a shape needs at least one.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (size_t i = 1; i < nv; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    // A pixel's centre inside a triangle is drawn: one pixel more on each side covers any rounding.
    PixelRect bounds = toPixels(minX, minY, maxX, maxY);
    bounds = {bounds.x0 - 1, bounds.y0 - 1, bounds.x1 + 1, bounds.y1 + 1};
    // Pixels outside the scissor cannot change. An empty scissor sets no limit here, which can
    // only make the bounds larger.
    if (!look.scissor.empty())
        bounds = {std::max(bounds.x0, look.scissor.x0), std::max(bounds.y0, look.scissor.y0),
                  std::min(bounds.x1, look.scissor.x1), std::min(bounds.y1, look.scissor.y1)};
    record_.addShape(look, v, nv, idx, ni, bounds);
}

void Renderer::flush() {
    if (batch_.indexCount == 0) return;
    batch_.firstIndex = 0;
    // Counts batches, not submissions: a step played for three rectangles is still one.
    ++drawCalls_;
    if (recordsFrame()) {
        // Stores the stencil and scissor of this moment, the reason callers flush before they
        // change either.
        addStep(Step::Kind::Draw);
        Step& step = steps_.back();
        step.batch = batch_;
        step.firstVertex = uint32_t(stepVertices_.size());
        step.vertexCount = uint32_t(vertices_.size());
        step.firstIndex = uint32_t(stepIndices_.size());
        step.indexCount = uint32_t(indices_.size());
        step.firstShape = batchFirstShape_;
        // Clears and stencil marks are recorded only after a flush, so the shapes since the batch
        // was opened are one unbroken run.
        step.shapeCount = uint32_t(record_.size()) - batchFirstShape_;
        stepVertices_.insert(stepVertices_.end(), vertices_.begin(), vertices_.end());
        stepIndices_.insert(stepIndices_.end(), indices_.begin(), indices_.end());
        // The batch holds a bare pointer; this reference keeps the texture alive until the step is
        // played.
        stepTextures_.emplace_back(batch_.texture);
    } else {
        submit(batch_, vertices_, indices_);
        // Drawn into the frame outside a frame: no record knows these pixels.
        if (!inFrame_ && targets_.size() == 1) lastValid_ = false;
    }
    vertices_.clear();
    indices_.clear();
    // The other fields may stay: append() compares them only when the count is above 0.
    batch_.indexCount = 0;
}

// Without a backend the shapes are still batched and counted, but nothing is drawn.
void Renderer::submit(const Batch&, const std::vector<Vertex>&, const std::vector<uint16_t>&) {}

void Renderer::clearTarget(float, float, float, float) {}

bool Renderer::keepsTargetWhereTransparent(BlendFunc blend) const {
    bool writingStencil = !stencils_.empty() && stencils_.back().writing;
    // With a threshold from 0 up to 1, the alpha test discards a pixel of alpha 0. A negative one
    // lets it through, and from 1 up nothing is tested.
    if (writingStencil) return alphaThreshold_ >= 0 && alphaThreshold_ < 1.0f;
    // Looks at the target's factor alone, so the answer is meant for pixels whose colour is 0 as
    // well as their alpha.
    return blend.dst == BlendFunc::kOneMinusSrcAlpha || blend.dst == BlendFunc::kOne;
}

void Renderer::beginStencilWrite(float alphaThreshold) {
    // Clipping runs in the order beginStencilWrite(), the mask's shapes, beginStencilContent(),
    // the clipped shapes, endStencil(). Each call flushes first, so that shapes already batched
    // keep the earlier clipping.
    flush();
    stencils_.push_back({false, true});
    // One value serves all levels, set after the flush so that it reaches only the shapes that
    // follow.
    alphaThreshold_ = alphaThreshold;
    setStencilState();
}

void Renderer::beginStencilContent(bool inverted) {
    flush();
    if (stencils_.empty()) return;
    stencils_.back().writing = false;
    stencils_.back().inverted = inverted;
    setStencilState();
}

void Renderer::endStencil() {
    flush();
    // With no level open there is nothing to close and the state stays as it is.
    if (stencils_.empty()) return;
    stencils_.pop_back();
    setStencilState();
}

void Renderer::pushScissor(const Rect& world) {
    flush();
    // Cut to the scissor around it, so the top entry alone is the full limit and an inner scissor
    // can never widen it.
    scissors_.push_back(scissors_.empty() ? world : intersect(scissors_.back(), world));
    setScissorState();
}

void Renderer::popScissor() {
    flush();
    if (!scissors_.empty()) scissors_.pop_back();
    setScissorState();
}

Rect Renderer::scissorPixels() const {
    Rect damage = frameDamagePixels();
    // Without a scissor the damage is the only limit, and its width is -1 when there is none
    // either.
    if (scissors_.empty()) return damage;
    const Target& t = currentTarget();
    // The scale is the current target's, so scissors also fit render textures whose world size
    // differs from their pixels.
    float sx = t.world.width > 0 ? t.pixels.width / t.world.width : 1;
    float sy = t.world.height > 0 ? t.pixels.height / t.world.height : 1;
    const Rect& r = scissors_.back();
    Rect pixels{r.minX() * sx, r.minY() * sy, r.size.width * sx, r.size.height * sy};
    // The part drawn again has whole pixels: rounding the intersection out gives the scissor's own pixels
    // within it.
    return damage.size.width < 0 ? pixels : intersect(pixels, damage);
}

Rect Renderer::Extent::rect() const {
    // A maximum below the minimum means that no point was added.
    if (maxX < minX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Renderer::drawnBounds() const {
    return targets_.back().drawn.rect();
}

void Renderer::startDrawnPart() {
    // Restarts only the part; the bounds of everything drawn into the target go on growing.
    targets_.back().part = {};
}

Rect Renderer::drawnPartBounds() const {
    return targets_.back().part.rect();
}

bool Renderer::pushRenderTarget(Texture* target) {
    // The world size equals the texture's own, so one unit is one pixel.
    return target && pushRenderTarget(target, target->getContentSize());
}

bool Renderer::pushRenderTarget(Texture* target, Size world) {
    // A refusal leaves the stacks untouched, so the caller must not pop after false.
    if (!target || !target->isRenderTarget()) return false;
    flush();
    // Drawn into again after the frame drew it: the frame's earlier draws must show it as it was.
    if (recordsFrame() && frameUses(target)) drawRecordedNow();
    target->markContentChanged();
    targets_.push_back({target, world, target->getContentSize(), {}, {}});
    // The texture starts with no clipping of its own; the outer stacks wait for popRenderTarget().
    // They are cleared after the move because a moved-from vector's content is not specified.
    savedScissors_.push_back(std::move(scissors_));
    savedStencils_.push_back(std::move(stencils_));
    scissors_.clear();
    stencils_.clear();
    // Applied directly and not stored as steps: the texture must be filled before the frame's
    // steps that show it are played.
    applyTarget();
    applyScissor();
    applyStencil();
    return true;
}

void Renderer::popRenderTarget() {
    if (targets_.size() <= 1) return;
    // The last shapes belong to the texture, so they go out before it leaves the stack.
    flush();
    targets_.pop_back();
    scissors_ = std::move(savedScissors_.back());
    stencils_ = std::move(savedStencils_.back());
    savedScissors_.pop_back();
    savedStencils_.pop_back();
    applyTarget();
    // Back on the frame, these may become steps again, so later draws are played under the
    // restored clipping.
    setScissorState();
    setStencilState();
}

void Renderer::clear(float r, float g, float b, float a) {
    // Shapes drawn before the clear must reach the target before it, or they would appear on top.
    flush();
    clearState(r, g, b, a);
}

bool Renderer::screenshot(const std::string& path) {
    LOG_ONCE(LogLevel::Warning, "screenshot %s: this renderer has no pixels (no GL)", path.c_str());
    return false;
}

std::vector<uint8_t> Renderer::readPixels(int& width, int& height) {
    // No pixels: callers can tell by the zero size and the empty vector.
    width = height = 0;
    return {};
}

}  // namespace engine
