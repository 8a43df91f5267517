#if defined(VIMO_WITH_GL)

#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// u_scale is 2 divided by the world size, which maps 0..size to clip space -1..1. In a world 720
// wide, x = 0 gives -1, x = 360 gives 0 and x = 720 gives 1.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale - vec2(1.0, 1.0), 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* kTexturedShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// A picture drawn as it is (every vertex white and opaque): a software rasteriser saves the multiply.
const char* kPlainShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Stencil pictures: only pixels whose alpha is above the threshold mark the stencil.
const char* kAlphaTestShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_threshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    if (c.a <= u_threshold) discard;
    gl_FragColor = c;
}
)";

// Fixed attribute slots, the same in both programs, so submit sets up vertices in one way for
// either.
constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2;
// The stencil buffer has 8 bits and each level takes one.
constexpr int kMaxStencilLayers = 8;
constexpr GLenum kDepth24Stencil8 = 0x88F0;  // GL_DEPTH24_STENCIL8_OES

// The renderer whose context is alive: textures may free their GL names only through it.
uint64_t gLiveGeneration = 0;
// Starts at 1 because a live generation of 0 means there is no renderer.
uint64_t gNextGeneration = 1;
// Not an owner: create sets it and the destructor of that renderer clears it.
GlRenderer::Impl* gLive = nullptr;

// Answers 0 on failure, which is no valid shader name; link tests for it.
GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        LOG_ERROR("renderer: a shader does not compile: %s", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// GL gives -1 for a uniform the program does not have. The textured program's threshold stays -1,
// and submit skips it on that sign.
struct Program {
    GLuint id = 0;
    GLint scale = -1, texture = -1, threshold = -1;
};

Program link(const char* fragment) {
    Program p;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(p.id, kPosition, "a_position");
    glBindAttribLocation(p.id, kTexCoord, "a_texCoord");
    glBindAttribLocation(p.id, kColor, "a_color");
    glLinkProgram(p.id);
    // A shader still attached is only marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        LOG_ERROR("renderer: the shaders do not link");
        glDeleteProgram(p.id);
        p.id = 0;
        return p;
    }
    p.scale = glGetUniformLocation(p.id, "u_scale");
    p.texture = glGetUniformLocation(p.id, "u_texture");
    p.threshold = glGetUniformLocation(p.id, "u_threshold");
    return p;
}

void setFilterOfBound(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// The alpha channel blends as coverage: (1, 1 - src alpha) for the normal blend, so a render texture
// keeps the right opacity when pictures are drawn into it.
GLenum alphaFactor(uint32_t colorFactor) {
    // Example: drawing alpha 0.5 over alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With source alpha as
    // the factor it would be 0.25 + 0.25 = 0.5, and the result would turn more transparent.
    return colorFactor == GL_SRC_ALPHA ? GL_ONE : GLenum(colorFactor);
}

}  // namespace

struct GlRenderer::Impl {
    Program textured, plain, alphaTest;
    GLuint vbo = 0, ibo = 0;
    uint64_t generation = 0;
    struct Framebuffer {
        GLuint fbo = 0, stencil = 0;
    };
    std::unordered_map<GLuint, Framebuffer> framebuffers;  // by texture name
    bool packedDepthStencil = false;

    void deleteTexture(GLuint name) {
        if (auto it = framebuffers.find(name); it != framebuffers.end()) {
            glDeleteFramebuffers(1, &it->second.fbo);
            if (it->second.stencil) glDeleteRenderbuffers(1, &it->second.stencil);
            framebuffers.erase(it);
        }
        glDeleteTextures(1, &name);
    }

    GLuint textureName(Texture* t) {
        if (t->gpuName() && t->gpuGeneration() == generation) {
            if (t->gpuParamsDirty()) {
                glBindTexture(GL_TEXTURE_2D, t->gpuName());
                setFilter(t);
                t->setGpu(t->gpuName(), generation);
            }
            if (t->gpuRows() != t->pixelsHigh()) growRows(t);
            if (t->changedRowsEnd() > t->changedRowsBegin()) uploadChangedRows(t);
            if (!t->pendingCells().empty()) uploadPendingCells(t);
            return t->gpuName();
        }
        if (!t->isRenderTarget() && !t->restorePixels() && t->pixels().empty())
            LOG_ONCE(LogLevel::Error, "picture %s: its pixels cannot be decoded again", t->path().c_str());
        const GLuint name = newBoundTexture(t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A render target starts transparent: GL leaves a texture made without pixels undefined.
        std::vector<uint8_t> clear;
        if (t->pixels().empty()) clear.assign(size_t(t->pixelsWide()) * size_t(t->pixelsHigh()) * 4, 0);
        const void* pixels = t->pixels().empty() ? clear.data() : t->pixels().data();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->pixelsWide(), t->pixelsHigh(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
        t->setGpu(name, generation);
        t->setGpuRows(t->pixelsHigh());
        t->forgetChangedRows();
        t->dropPixels();
        return name;
    }

    // A GL texture for the picture, bound, with its filter and clamped at its edges (pictures never tile).
    GLuint newBoundTexture(Texture* t) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        setFilter(t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    // A shared page grew after GL had it. A taller texture takes the rows GL holds, copied within GL (the
    // page's pixels went after upload). The new rows are left as GL makes them: only the pictures' cells
    // are ever sampled (each framed by its edge pixels), and those arrive as cells of their own; clearing
    // them first doubled the growth's cost, in the first frame of a screen. Where GL cannot read the
    // page, or while the page still has its pixels, it uploads whole.
    void growRows(Texture* t) {
        const int w = t->pixelsWide(), h = t->pixelsHigh(), kept = std::min(t->gpuRows(), h);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t->pixels().empty() && copyIntoTallerTexture(t, w, h, kept)) return;
        if (!t->restorePixels())
            LOG_ONCE(LogLevel::Error, "picture %s: its pixels cannot be decoded again", t->path().c_str());
        glBindTexture(GL_TEXTURE_2D, t->gpuName());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().empty() ? nullptr : t->pixels().data());
        t->setGpuRows(h);
        t->forgetChangedRows();
        t->pendingCells().clear();  // put together again with the rest
        t->dropPixels();
    }

    bool copyIntoTallerTexture(Texture* t, int w, int h, int kept) {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        const GLuint old = t->gpuName();
        GLuint reader = 0;
        glGenFramebuffers(1, &reader);
        glBindFramebuffer(GL_FRAMEBUFFER, reader);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, old, 0);
        const bool readable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (readable) {
            const GLuint name = newBoundTexture(t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, kept);
            glDeleteTextures(1, &old);
            t->setGpu(name, generation);
            t->setGpuRows(h);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        glDeleteFramebuffers(1, &reader);
        return readable;
    }

    // Pictures that joined a page after it was uploaded (while it still had its pixels).
    static void uploadChangedRows(Texture* t) {
        int begin = t->changedRowsBegin(), end = t->changedRowsEnd();
        glBindTexture(GL_TEXTURE_2D, t->gpuName());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, t->pixelsWide(), end - begin, GL_RGBA, GL_UNSIGNED_BYTE,
                        t->pixels().data() + size_t(begin) * size_t(t->pixelsWide()) * 4);
        t->forgetChangedRows();
        t->dropPixels();
    }

    // Pictures that joined a page after its pixels went: each cell on its own.
    static void uploadPendingCells(Texture* t) {
        glBindTexture(GL_TEXTURE_2D, t->gpuName());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const Texture::PageCell& c : t->pendingCells())
            glTexSubImage2D(GL_TEXTURE_2D, 0, c.x, c.y, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            c.rgba.data());
        t->pendingCells().clear();
    }

    static void setFilter(Texture* t) {
        GLint filter = t->isSmooth() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }

    GLuint framebufferOf(Texture* t) {
        GLuint name = textureName(t);
        Framebuffer& fb = framebuffers[name];
        if (fb.fbo) return fb.fbo;
        glGenFramebuffers(1, &fb.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        checkComplete(t);
        return fb.fbo;
    }

    // Most pictures drawn at run time never clip (the cells under the pieces, the board's pictures): a
    // stencil buffer as big as the picture, 4 bytes a pixel with depth, is made only for one that does,
    // the first time a clipping draws into it, while it is the target.
    bool giveStencil(Texture* t) {
        auto it = framebuffers.find(t->gpuName());
        if (it == framebuffers.end() || it->second.stencil) return false;
        Framebuffer& fb = it->second;
        glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
        glGenRenderbuffers(1, &fb.stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, fb.stencil);
        // Many phone GPUs only take stencil packed with depth; plain 8-bit stencil is the core fallback.
        glRenderbufferStorage(GL_RENDERBUFFER, packedDepthStencil ? kDepth24Stencil8 : GL_STENCIL_INDEX8,
                              t->pixelsWide(), t->pixelsHigh());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb.stencil);
        if (packedDepthStencil)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb.stencil);
        checkComplete(t);
        // A new stencil buffer is undefined; the picture's clears so far would have emptied it.
        glDisable(GL_SCISSOR_TEST);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        return true;
    }

    static void checkComplete(Texture* t) {
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            LOG_ONCE(LogLevel::Error, "renderer: a render texture of %dx%d cannot be drawn into",
                     t->pixelsWide(), t->pixelsHigh());
    }
};

std::unique_ptr<GlRenderer> GlRenderer::create() {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    Impl& m = *r->impl_;
    m.textured = link(kTexturedShader);
    m.plain = link(kPlainShader);
    m.alphaTest = link(kAlphaTestShader);
    if (!m.textured.id || !m.plain.id || !m.alphaTest.id) return nullptr;
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m.packedDepthStencil = extensions && std::strstr(extensions, "GL_OES_packed_depth_stencil");
    m.generation = gNextGeneration++;
    gLiveGeneration = m.generation;
    gLive = r->impl_.get();
    Texture::setGpuDeleter([](unsigned name, uint64_t generation) {
        if (gLive && generation == gLiveGeneration) gLive->deleteTexture(name);
    });
    LOG_INFO("renderer: %s, %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
             reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return r;
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    if (gLive != impl_.get()) return;
    // Textures that outlive the context forget their names and upload again into the next one.
    gLive = nullptr;
    gLiveGeneration = 0;
    for (auto& [name, fb] : impl_->framebuffers) {
        glDeleteFramebuffers(1, &fb.fbo);
        if (fb.stencil) glDeleteRenderbuffers(1, &fb.stencil);
    }
    if (impl_->textured.id) glDeleteProgram(impl_->textured.id);
    if (impl_->plain.id) glDeleteProgram(impl_->plain.id);
    if (impl_->alphaTest.id) glDeleteProgram(impl_->alphaTest.id);
    glDeleteBuffers(1, &impl_->vbo);
    glDeleteBuffers(1, &impl_->ibo);
}

// With the depth test off, later drawing covers earlier drawing. Culling is off because a mirrored
// quad has its winding reversed and would vanish.
void GlRenderer::beginFrame(Size visibleSize, Size framePixels) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    Renderer::beginFrame(visibleSize, framePixels);
}

void GlRenderer::submit(const Batch& batch, const std::vector<Vertex>& vertices,
                        const std::vector<uint16_t>& indices) {
    Impl& m = *impl_;
    const Program& p = batch.shader == Shader::AlphaTest ? m.alphaTest : batch.plain ? m.plain : m.textured;
    glUseProgram(p.id);
    Size world = currentTarget().world;
    glUniform2f(p.scale, 2.0f / std::max(world.width, 1.0f), 2.0f / std::max(world.height, 1.0f));
    glUniform1i(p.texture, 0);
    if (p.threshold >= 0) glUniform1f(p.threshold, batch.alphaThreshold);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.textureName(batch.texture));
    // Texels laid one to one on pixels look the same sampled nearest, which costs llvmpipe a third less.
    const bool nearestForNow = batch.texelExact && batch.texture->isSmooth();
    if (nearestForNow) setFilterOfBound(GL_NEAREST);
    if (batch.blend == BlendFunc::opaque())
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
    glBlendFuncSeparate(batch.blend.src, batch.blend.dst, alphaFactor(batch.blend.src), batch.blend.dst);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(batch.firstIndex * sizeof(uint16_t)));
    if (nearestForNow) setFilterOfBound(GL_LINEAR);
}

// Each clipping level owns one stencil bit. Content draws where every enclosing level passes: the bit set
// for a normal level, clear for an inverted one. A level being written marks its bit only where the
// enclosing levels already pass.
void GlRenderer::applyStencil() {
    const auto& layers = stencils();
    if (layers.empty()) {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    Texture* target = currentTarget().texture;
    if (target && impl_->giveStencil(target)) applyScissor();
    if (int(layers.size()) > kMaxStencilLayers)
        LOG_ONCE(LogLevel::Warning,
                 "renderer: more than %d nested clipping nodes; the inner ones do not clip",
                 kMaxStencilLayers);
    size_t count = std::min(layers.size(), size_t(kMaxStencilLayers));
    bool writing = layers.back().writing && layers.size() <= size_t(kMaxStencilLayers);
    size_t tested = writing ? count - 1 : count;
    GLuint ref = 0, mask = 0;
    for (size_t i = 0; i < tested; ++i) {
        mask |= 1u << i;
        if (!layers[i].inverted) ref |= 1u << i;
    }
    glEnable(GL_STENCIL_TEST);
    if (writing) {
        GLuint bit = 1u << (count - 1);
        glStencilMask(bit);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_EQUAL, GLint(ref | bit), mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, GLint(ref), mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

void GlRenderer::applyScissor() {
    Rect r = scissorPixels();
    // A negative width stands for no clipping, while a width of zero clips everything away.
    if (r.size.width < 0) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Rounded outwards so that partly covered pixels stay in: 10.4 to 20.2 becomes 10 to 21, a
    // width of 11.
    auto x0 = GLint(std::floor(r.minX())), y0 = GLint(std::floor(r.minY()));
    auto x1 = GLint(std::ceil(r.maxX())), y1 = GLint(std::ceil(r.maxY()));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GlRenderer::applyTarget() {
    const Target& t = currentTarget();
    // Framebuffer 0 is the window's own, or the offscreen surface's.
    glBindFramebuffer(GL_FRAMEBUFFER, t.texture ? impl_->framebufferOf(t.texture) : 0);
    glViewport(0, 0, GLsizei(t.pixels.width), GLsizei(t.pixels.height));
}

void GlRenderer::clearTarget(float r, float g, float b, float a) {
    // Render textures hold premultiplied colour.
    float k = currentTarget().texture ? a : 1.0f;
    // A clear reaches the whole target, or only the part of the frame being drawn again, or of a
    // picture drawn again in part (its scissor).
    Rect part = currentTarget().texture ? scissorPixels() : frameDamagePixels();
    if (part.size.width < 0) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(part.minX()), GLint(part.minY()), GLsizei(part.size.width),
                  GLsizei(part.size.height));
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(r * k, g * k, b * k, a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    applyScissor();
    applyStencil();
}

std::vector<uint8_t> GlRenderer::readPixels(int& width, int& height) {
    flush();
    if (drawsToFrame()) finishRecordedDrawing();
    const Target& t = currentTarget();
    width = int(t.pixels.width);
    height = int(t.pixels.height);
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + long(size_t(height - 1 - y) * row), row,
                    topDown.begin() + long(size_t(y) * row));
    return topDown;
}

bool GlRenderer::screenshot(const std::string& path) {
    // After a window showed the frame its back buffer is undefined: draw the running scene again, as it
    // stands (no time passes), and read that.
    if (wasPresented() && !inFrame()) {
        if (Scene* scene = Director::instance().getRunningScene()) {
            beginFrame(visibleSize(), framePixels());
            scene->visit(*this, Affine::identity(), DrawState{});
            endFrame();
        }
    }
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readPixels(w, h);
    // The scene may just have been drawn again outside the frame loop: the next frame starts whole
    // rather than trusting that drawing.
    forgetLastFrame();
    if (w <= 0 || h <= 0) return false;
    // The frame is opaque; what alpha GL left there says nothing about the picture.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        LOG_ERROR("screenshot %s: the file cannot be written", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine

#endif  // VIMO_WITH_GL
