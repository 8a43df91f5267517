/*
 * Draws small scenes and bare quads through a recording renderer and checks how they are gathered
 * into draw calls, which shader and flags a call carries, and which vertices it holds. A quad
 * joins the pending batch until texture, blend, clipping or the sixteen-bit index range forces a
 * new one, so drawing order decides the counts. Some tests let frame() run a whole frame; others
 * call beginFrame and endFrame themselves to place state changes between quads. The recorder's
 * list holds the batches of the latest frame, and the draw call count settles when that frame
 * ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderRecorder.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace enginetest {
namespace {

using namespace engine;

// Every byte is 255, so the picture is opaque white. Each call makes a separate texture, so quads
// of two blanks cannot share a batch even though their pixels are equal.
RefPtr<Texture> blank(int w = 8, int h = 8) {
    return Texture::createFromPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255));
}

// One scene and the number of draw calls it must cost. The builder fills an empty root and may
// ignore either texture.
struct BatchCase {
    const char* name;
    std::function<void(Node& root, Texture* a, Texture* b)> build;
    int expectedCalls;
};

class RenderBatchTest : public ::testing::TestWithParam<BatchCase> {};

// The two RefPtrs keep the textures alive for the whole test, so builders can work with raw
// pointers. The renderer's own count and the number of recorded batches are checked separately and
// must agree.
TEST_P(RenderBatchTest, MergesOnlyQuadsThatShareTextureShaderAndBlend) {
    RefPtr<Texture> a = blank(), b = blank();
    RefPtr<Node> root = Node::create();
    GetParam().build(*root, a, b);
    RecordingRenderer r;
    r.frame(*root);
    EXPECT_EQ(r.drawCallsLastFrame(), GetParam().expectedCalls);
    EXPECT_EQ(int(r.sent.size()), GetParam().expectedCalls);
}

// Places sprites in rows of nine, 80 apart: index 10 lands at (120, 120). Each is turned by its
// index in degrees, so a merged batch has to hold quads of different transforms. The index is also
// the order in which the children are added, which the expected counts rely on.
void addSprites(Node& root, int n, const std::function<Texture*(int)>& textureOf,
                const std::function<BlendFunc(int)>& blendOf = {}) {
    for (int i = 0; i < n; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(textureOf(i));
        s->setPosition(float(40 + (i % 9) * 80), float(40 + (i / 9) * 80));
        s->setRotation(float(i));
        // An empty std::function tests false and would throw if called; without one, the sprite
        // keeps the blend it was created with.
        if (blendOf) s->setBlendFunc(blendOf(i));
        root.addChild(s);
    }
}

// The last argument turns each case's name into the test's suffix, so gtest needs the names unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBatchTest,
    ::testing::Values(
        BatchCase{"EightyOneSpritesOfOneTexture",
                  [](Node& root, Texture* a, Texture*) { addSprites(root, 81, [a](int) { return a; }); }, 1},
        BatchCase{"AlternatingTextures",
                  [](Node& root, Texture* a, Texture* b) {
                      // No two neighbours share a texture, so every sprite costs a call: sprites
                      // are not reordered to bring equal textures together.
                      addSprites(root, 81, [=](int i) { return i % 2 ? a : b; });
                  },
                  81},
        BatchCase{"TwoRunsOfTextures",
                  [](Node& root, Texture* a, Texture* b) {
                      addSprites(root, 20, [=](int i) { return i < 10 ? a : b; });
                  },
                  2},
        BatchCase{"BlendChangeSplits",
                  [](Node& root, Texture* a, Texture*) {
                      // Sprites 0 to 2 blend normally, 3 erases, 4 and 5 blend normally again:
                      // three runs, although the texture never changes.
                      addSprites(
                          root, 6, [a](int) { return a; },
                          [](int i) { return i == 3 ? BlendFunc::eraser() : BlendFunc::alphaBlend(); });
                  },
                  3},
        BatchCase{"ColourLayersShareOnePicture",
                  [](Node& root, Texture*, Texture*) {
                      for (int i = 0; i < 5; ++i)
                          root.addChild(ColorLayer::create({10, 20, 30, 255}, 50, 50).get());
                  },
                  1},
        BatchCase{"MissingPicturesDrawNothing",
                  [](Node& root, Texture*, Texture*) {
                      // These sprites have no texture, so no quad reaches the renderer and no
                      // batch is opened.
                      for (int i = 0; i < 5; ++i) root.addChild(Sprite::create().get());
                  },
                  0},
        // Faded-out sprites between two of another picture send nothing, so the two share a call.
        BatchCase{"FadedOutSpritesDrawNothing",
                  [](Node& root, Texture* a, Texture* b) {
                      addSprites(root, 9, [=](int i) { return i % 2 ? b : a; });
                      // The odd indices are the four sprites of the second texture. Were they
                      // sent, the nine sprites would alternate and cost nine calls.
                      for (int i = 1; i < 9; i += 2) root.getChildren()[size_t(i)]->setOpacity(0);
                  },
                  1},
        BatchCase{"FadedOutAdditiveAndEraserDrawNothing",
                  [](Node& root, Texture* a, Texture*) {
                      addSprites(
                          root, 2, [a](int) { return a; },
                          [](int i) { return i ? BlendFunc::eraser() : BlendFunc::additive(); });
                      for (auto& child : root.getChildren()) child->setOpacity(0);
                  },
                  0},
        // Premultiplied and opaque pictures add their colour whatever the vertex alpha says.
        BatchCase{"FadedOutPremultipliedAndOpaqueStillDraw",
                  [](Node& root, Texture* a, Texture*) {
                      // The two sprites share a texture but not a blend, so drawing both takes two
                      // calls.
                      addSprites(
                          root, 2, [a](int) { return a; },
                          [](int i) { return i ? BlendFunc::opaque() : BlendFunc::premultiplied(); });
                      for (auto& child : root.getChildren()) child->setOpacity(0);
                  },
                  2}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// A sixteen-bit index reaches 65536 vertices, which is 16384 quads of four. The 20000 quads here
// need 80000 vertices, so the batch must split once.
TEST(RenderBatch, ABatchNeverAddressesMoreVerticesThanSixteenBitIndicesReach) {
    RefPtr<Texture> t = blank();
    RecordingRenderer r;
    r.beginFrame({720, 1280}, {720, 1280});
    for (int i = 0; i < 20000; ++i)
        r.drawRect(t, Affine::identity(), Rect(0, 0, 1, 1), 0, 0, 1, 1, {}, BlendFunc::alphaBlend());
    r.endFrame();
    ASSERT_EQ(r.drawCallsLastFrame(), 2);
    for (const auto& s : r.sent) EXPECT_LE(s.vertices.size(), 65536u);
    // Each quad takes six indices whichever batch it is in, so the sum shows that none was lost or
    // sent twice at the split.
    EXPECT_EQ(r.sent[0].indexCount + r.sent[1].indexCount, 20000u * 6);
}

// A quad must be drawn under the state in force when it was submitted, so each state change has to
// send the pending quads first. Otherwise the first quad, for instance, would be cut by the
// scissor pushed after it.
TEST(RenderBatch, ClippingAndScissorEndTheBatchBeforeThem) {
    RefPtr<Texture> t = blank();
    RecordingRenderer r;
    auto quad = [&] {
        r.drawRect(t, Affine::identity(), Rect(0, 0, 4, 4), 0, 0, 1, 1, {}, BlendFunc::alphaBlend());
    };
    r.beginFrame({720, 1280}, {720, 1280});
    quad();
    r.pushScissor({0, 0, 10, 10});
    quad();
    r.popScissor();
    quad();
    r.beginStencilWrite(0);
    quad();
    // A transparent stencil picture still marks the stencil when nothing is alpha-tested.
    r.beginStencilWrite(1);
    // Outside a stencil a fully faded quad can be skipped because it changes no colour. Here its
    // shape is what counts, so it must reach the recorder with its zero alpha.
    r.drawRect(t, Affine::identity(), Rect(0, 0, 4, 4), 0, 0, 1, 1, {255, 255, 255, 0},
               BlendFunc::alphaBlend());
    r.beginStencilContent(false);
    r.endStencil();
    r.beginStencilContent(true);
    quad();
    r.endStencil();
    r.endFrame();
    // Three quads before, inside and after the scissor, two stencil pictures and one content quad
    // make six. The inner stencil closes with nothing drawn as content and adds no call.
    ASSERT_EQ(r.drawCallsLastFrame(), 6);
    EXPECT_EQ(r.sent[3].shader, Renderer::Shader::AlphaTest)
        << "a stencil picture with a threshold is alpha-tested";
    EXPECT_EQ(r.sent[4].shader, Renderer::Shader::Textured);
    EXPECT_EQ(r.sent[4].vertices[0].a, 0);
    EXPECT_EQ(r.sent[5].shader, Renderer::Shader::Textured);
    EXPECT_EQ(r.stencilDepth(), 0);
}

// The count is replaced at endFrame, not as quads arrive: it still reads 2 with the second frame's
// single quad submitted, and becomes 1 once that frame ends.
TEST(RenderBatch, TheLastFramesCountStaysReadableWhileTheNextIsDrawn) {
    RefPtr<Texture> a = blank(), b = blank();
    RecordingRenderer r;
    r.beginFrame({720, 1280}, {720, 1280});
    r.drawRect(a, Affine::identity(), Rect(0, 0, 1, 1), 0, 0, 1, 1, {}, BlendFunc::alphaBlend());
    r.drawRect(b, Affine::identity(), Rect(0, 0, 1, 1), 0, 0, 1, 1, {}, BlendFunc::alphaBlend());
    r.endFrame();
    r.beginFrame({720, 1280}, {720, 1280});
    r.drawRect(a, Affine::identity(), Rect(0, 0, 1, 1), 0, 0, 1, 1, {}, BlendFunc::alphaBlend());
    EXPECT_EQ(r.drawCallsLastFrame(), 2);
    r.endFrame();
    EXPECT_EQ(r.drawCallsLastFrame(), 1);
}

// The vertices a sprite sends: its rectangle under its transform, with the part of the picture it shows.
TEST(RenderBatch, SpriteQuadFollowsAnchorSubRectAndFlip) {
    RefPtr<Texture> t = blank(64, 32);
    RefPtr<Sprite> s = Sprite::createWithTexture(t, Rect(16, 0, 32, 16));
    s->setPosition(100, 50);
    ASSERT_EQ(s->getContentSize(), Size(32, 16));
    RecordingRenderer r;
    RefPtr<Node> root = Node::create();
    root->addChild(s);
    r.frame(*root);
    ASSERT_EQ(r.sent.size(), 1u);
    const auto& v = r.sent[0].vertices;  // bottom-left, bottom-right, top-left, top-right
    ASSERT_EQ(v.size(), 4u);
    // The sprite is anchored at its centre: 32 x 16 around (100, 50) spans 84 to 116 across and 42
    // to 58 up.
    EXPECT_FLOAT_EQ(v[0].x, 84);
    EXPECT_FLOAT_EQ(v[0].y, 42);
    EXPECT_FLOAT_EQ(v[3].x, 116);
    EXPECT_FLOAT_EQ(v[3].y, 58);
    // Texture coordinates are fractions of the whole 64 x 32 picture: 16/64 and 48/64 across,
    // 16/32 at the bottom edge and 0 at the top, because rows count downwards.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[3].u, 0.75f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f) << "the bottom edge samples the lower row of the part";
    EXPECT_FLOAT_EQ(v[3].v, 0.0f);

    s->setFlippedX(true);
    s->setOpacity(128);
    // This frame refills the recorder's list, so the reference taken from the first frame must not
    // be read after it. Flipping swaps only the u values.
    r.frame(*root);
    const auto& f = r.sent[0].vertices;
    EXPECT_FLOAT_EQ(f[0].u, 0.75f);
    EXPECT_FLOAT_EQ(f[3].u, 0.25f);
    EXPECT_EQ(f[0].a, 128);
}

// A batch tells GL whether its pictures are drawn as they are (every vertex white and opaque) and
// whether each lays its texels one to one on whole pixels (then sampled nearest, the same picture).
TEST(RenderBatch, PlainAndTexelExactBatchesAreToldApart) {
    // Both flags describe the whole batch, so one shape that fails a condition clears that flag
    // for its neighbours too.
    struct Case {
        const char* name;
        Size frame;                              // pixels of a 720 x 1280 world
        std::function<void(Sprite&)> set;        // on a sprite of an 8 x 8 picture centred at (100, 100)
        std::function<void(Node& root)> second;  // another shape in the same batch
        bool plain, texelExact;
    };
    // The 8 x 8 picture centred at 100 spans 96 to 104, on whole pixels; the 7 x 7 one spans 96.5
    // to 103.5 and misses them. Scaled to half, the corners are whole again (98 to 102), but two
    // texels fall on each pixel. The 405 x 720 frame shrinks everything by 0.5625.
    RefPtr<Texture> t = blank(), odd = blank(7, 7);
    const Case cases[] = {
        {"as it is, on whole pixels", {720, 1280}, [](Sprite&) {}, {}, true, true},
        {"half a pixel off", {720, 1280}, [](Sprite& s) { s.setPositionX(100.5f); }, {}, true, false},
        {"an odd size centred on a whole pixel",
         {720, 1280},
         [&](Sprite& s) { s.setTexture(odd); },
         {},
         true,
         false},
        {"twice as big", {720, 1280}, [](Sprite& s) { s.setScale(2); }, {}, true, false},
        {"half as big", {720, 1280}, [](Sprite& s) { s.setScale(0.5f); }, {}, true, false},
        {"turned a quarter", {720, 1280}, [](Sprite& s) { s.setRotation(90); }, {}, true, false},
        {"mirrored", {720, 1280}, [](Sprite& s) { s.setFlippedX(true); }, {}, true, true},
        {"in a frame of other pixels than the world", {405, 720}, [](Sprite&) {}, {}, true, false},
        {"half faded", {720, 1280}, [](Sprite& s) { s.setOpacity(128); }, {}, false, true},
        {"tinted",
         {720, 1280},
         [](Sprite& s) {
             s.setColor({255, 0, 0});
         },
         {},
         false,
         true},
        {"beside a tinted one",
         {720, 1280},
         [](Sprite&) {},
         [&](Node& root) {
             RefPtr<Sprite> other = Sprite::createWithTexture(t);
             other->setPosition(200, 100);
             // One step below white in a single channel is enough to make the batch no longer
             // plain.
             other->setColor({255, 255, 254});
             root.addChild(other);
         },
         false,
         true},
        {"beside one half a pixel off",
         {720, 1280},
         [](Sprite&) {},
         [&](Node& root) {
             RefPtr<Sprite> other = Sprite::createWithTexture(t);
             other->setPosition(200, 100.5f);
             root.addChild(other);
         },
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root = Node::create();
        RefPtr<Sprite> s = Sprite::createWithTexture(t);
        s->setPosition(100, 100);
        c.set(*s);
        root->addChild(s);
        if (c.second) c.second(*root);
        RecordingRenderer r;
        // The frame is opened by hand because the world stays 720 x 1280 while the pixel size
        // differs between cases.
        r.beginFrame({720, 1280}, c.frame);
        root->visit(r, Affine::identity(), DrawState{});
        r.endFrame();
        ASSERT_EQ(r.sent.size(), 1u);
        EXPECT_EQ(r.sent[0].plain, c.plain);
        EXPECT_EQ(r.sent[0].texelExact, c.texelExact);
    }
}

TEST(RenderBatch, RenderTexturePicturesDrawPremultiplied) {
    RefPtr<Texture> target = Texture::createRenderTarget(16, 16);
    RefPtr<Sprite> s = Sprite::createWithTexture(target);
    // Nobody sets this blend: the sprite takes it from being created with a render target.
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::premultiplied());
    s->setOpacity(128);
    s->setColor({255, 0, 0});
    RecordingRenderer r;
    RefPtr<Node> root = Node::create();
    root->addChild(s);
    r.frame(*root);
    ASSERT_EQ(r.sent.size(), 1u);
    // Red is 255 * 128 / 255 = 128. Left at 255, a half-faded sprite would add its full colour
    // under this blend.
    EXPECT_EQ(r.sent[0].vertices[0].r, 128)
        << "colour is multiplied by the opacity for premultiplied pictures";
    EXPECT_EQ(r.sent[0].vertices[0].a, 128);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// The Director is shared by the whole process, so it is reset at both ends to keep this scene out
// of other tests. The three sprites share a texture and make one batch; the overlay's batch is
// recorded but left out of the count, so the two numbers differ on purpose.
TEST(RenderDebugOverlay, ShowsTheFiguresWithoutCountingItsOwnDrawing) {
    engine::Director::reset();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Texture> t = blank();
    for (int i = 0; i < 3; ++i) scene->addChild(Sprite::createWithTexture(t).get());
    engine::Director::instance().runWithScene(scene);
    RecordingRenderer r;
    r.setDebugOverlay(true);
    r.frame(*scene);
    EXPECT_EQ(r.drawCallsLastFrame(), 1) << "the scene's own draw calls";
    ASSERT_EQ(r.sent.size(), 2u) << "the overlay drew on top, in one more batch";
    // Four vertices a glyph quad: more than 40 means more than ten quads.
    EXPECT_GT(r.sent[1].vertices.size(), 40u) << "the figures' glyphs";
    for (const Vertex& v : r.sent[1].vertices) EXPECT_GT(v.y, 1280 - 60) << "along the top edge";
    r.setDebugOverlay(false);
    r.frame(*scene);
    EXPECT_EQ(r.sent.size(), 1u);
    engine::Director::reset();
}

// The two figures differ, so swapped arguments would fail. Only the fragments are searched for,
// which leaves the rest of the line free to change.
TEST(RenderDebugOverlay, TextNamesDrawCallsAndNodes) {
    DebugOverlay overlay;
    std::string line = overlay.text(87, 264);
    EXPECT_NE(line.find("87 draws"), std::string::npos) << line;
    EXPECT_NE(line.find("264 nodes"), std::string::npos) << line;
}

}  // namespace
}  // namespace enginetest
