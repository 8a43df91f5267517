// Frame cost of a level-sized scene: a 720 x 1280 frame with 81 cells, 81 pieces and 100 other sprites.
// Prints milliseconds per frame (wall and CPU columns) and the draw calls of the frame. The first argument
// is the number of piece pictures, the second whether the texture cache puts small pictures onto shared
// pages. Runs offscreen on
// Mesa (SDL's offscreen driver); without GL only the CPU-side figures are printed.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

// Through the texture cache, as pictures loaded from files are.
RefPtr<Texture> picture(int w, int h, uint8_t shade) {
    static int next = 0;
    std::string key = "bench/picture" + std::to_string(next++);
    TextureCache::instance().addTexture(
        key, Texture::createFromPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, shade)));
    return TextureCache::instance().find(key);
}

// pieceTextures: 1 = all pieces cut from one sheet; 6 = one picture per kind, as loose files give.
RefPtr<Node> levelScene(int pieceTextures, bool atlas) {
    TextureCache::instance().removeAll();
    TextureCache::instance().setAtlasEnabled(atlas);
    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> background = Sprite::createWithTexture(picture(720, 1280, 40));
    background->setAnchorPoint({0, 0});
    root->addChild(background);
    RefPtr<Texture> cell = picture(84, 84, 90);
    std::vector<RefPtr<Texture>> pieces;
    RefPtr<Texture> sheet = picture(84 * 6, 84, 200);
    for (int i = 0; i < 6; ++i) pieces.push_back(picture(84, 84, uint8_t(120 + i * 20)));
    RefPtr<Node> board = Node::create();
    board->setPosition(360 - 4 * 76, 420);
    root->addChild(board);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            Vec2 at{float(c) * 76, float(r) * 76};
            RefPtr<Sprite> cellSprite = Sprite::createWithTexture(cell);
            cellSprite->setPosition(at);
            board->addChild(cellSprite, 0);
            int kind = (r * 5 + c * 3) % 6;
            RefPtr<Sprite> piece = pieceTextures == 1
                                       ? Sprite::createWithTexture(sheet, Rect(float(kind) * 84, 0, 84, 84))
                                       : Sprite::createWithTexture(pieces[size_t(kind)]);
            piece->setPosition(at);
            piece->setScale(0.9f);
            board->addChild(piece, 1);
        }
    }
    std::vector<RefPtr<Texture>> ui = {picture(120, 60, 160), picture(64, 64, 180), picture(200, 40, 220),
                                       picture(32, 32, 250)};
    for (int i = 0; i < 100; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(ui[size_t(i / 25)]);
        s->setPosition(float(20 + (i * 37) % 680), float(1000 + (i * 53) % 260));
        s->setRotation(float(i * 3));
        s->setOpacity(uint8_t(128 + i));
        root->addChild(s, 2);
    }
    return root;
}

SdlPlatform* platform() {
    static std::unique_ptr<SdlPlatform> p = SdlPlatform::createOffscreen(720, 1280);
    return p.get();
}

void drawOnce(Renderer& r, Node& root) {
    r.beginFrame({720, 1280}, {720, 1280});
    root.visit(r, Affine::identity(), DrawState{});
    r.endFrame();
}

// Scene traversal and batching only: the renderer counts batches but sends nothing to GL.
void BM_FrameBatchingOnly(benchmark::State& state) {
    RefPtr<Node> root = levelScene(int(state.range(0)), state.range(1) != 0);
    Renderer counter;
    for (auto _ : state) drawOnce(counter, *root);
    state.counters["draw_calls"] = counter.drawCallsLastFrame();
}

// The CPU cost of submitting a frame to GL (Mesa may still be rasterising when the call returns).
void BM_FrameSubmitGl(benchmark::State& state) {
    if (!platform()) {
        state.SkipWithError("no OpenGL ES 2 offscreen context");
        return;
    }
    RefPtr<Node> root = levelScene(int(state.range(0)), state.range(1) != 0);
    Renderer& r = *platform()->renderer();
    drawOnce(r, *root);  // uploads the pictures
    glFinish();
    for (auto _ : state) drawOnce(r, *root);
    glFinish();
    state.counters["draw_calls"] = r.drawCallsLastFrame();
}

// Submission plus waiting for Mesa's software rasteriser to finish the frame.
void BM_FrameFinishedGl(benchmark::State& state) {
    if (!platform()) {
        state.SkipWithError("no OpenGL ES 2 offscreen context");
        return;
    }
    RefPtr<Node> root = levelScene(int(state.range(0)), state.range(1) != 0);
    Renderer& r = *platform()->renderer();
    drawOnce(r, *root);
    glFinish();
    for (auto _ : state) {
        drawOnce(r, *root);
        glFinish();
    }
    state.counters["draw_calls"] = r.drawCallsLastFrame();
}

BENCHMARK(BM_FrameBatchingOnly)->ArgsProduct({{1, 6}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSubmitGl)->ArgsProduct({{1, 6}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFinishedGl)->ArgsProduct({{1, 6}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
