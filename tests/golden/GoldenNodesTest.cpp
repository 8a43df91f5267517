#include <filesystem>

#include "GoldenFixture.h"
#include "TestPictures.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"

namespace goldentest {
namespace {

using namespace engine;

RefPtr<Sprite> quadrantSprite(float x, float y) {
    RefPtr<Sprite> s = Sprite::createWithTexture(quadrants());
    s->setPosition(x, y);
    return s;
}

TEST_F(GoldenTest, SpritesKeepOrientationTintAndOpacity) {
    RefPtr<Node> root = Node::create();
    RefPtr<ColorLayer> white = ColorLayer::create({255, 255, 255, 255}, 256, 80);
    root->addChild(white);
    root->addChild(quadrantSprite(48, 200).get());  // plain
    RefPtr<Sprite> tinted = quadrantSprite(128, 200);
    tinted->setColor({255, 128, 0});
    root->addChild(tinted);
    RefPtr<Sprite> flipped = quadrantSprite(208, 200);
    flipped->setFlippedX(true);
    root->addChild(flipped);
    RefPtr<Sprite> faded = quadrantSprite(128, 40);  // half opacity over the white strip
    faded->setOpacity(128);
    root->addChild(faded);
    // Opacity cascades: a half-opaque parent halves a half-opaque child again.
    RefPtr<Node> parent = Node::create();
    parent->setOpacity(128);
    RefPtr<Sprite> child = quadrantSprite(208, 40);
    child->setOpacity(128);
    parent->addChild(child);
    root->addChild(parent);

    Image img = render(root);
    expectPixel(img, 30, 220, 255, 0, 0);      // plain: top-left red
    expectPixel(img, 66, 180, 255, 255, 255);  // plain: bottom-right white
    expectPixel(img, 146, 180, 255, 128, 0);   // tint multiplies white
    expectPixel(img, 110, 220, 255, 0, 0);     // tint keeps red
    expectPixel(img, 190, 220, 0, 255, 0);     // mirrored: green now top-left
    expectPixel(img, 110, 20, 128, 128, 255);  // half-opaque blue over white
    expectPixel(img, 190, 20, 192, 192, 255);  // quarter-opaque blue over white
    expectMatchesGolden(img, "sprites");
}

TEST_F(GoldenTest, InvertedClippingWithThresholdZeroCutsEveryPixelWithAlpha) {
    RefPtr<Node> root = Node::create();
    root->addChild(ColorLayer::create({90, 90, 90, 255}, 256, 256).get());
    // Left: inverted with threshold 0: the disc and its faint ring both cut the green away.
    // Right: not inverted, threshold 0.5: only the opaque disc shows the green.
    for (int side = 0; side < 2; ++side) {
        RefPtr<Sprite> stencil = Sprite::createWithTexture(discWithFaintRing(100, 25, 45));
        RefPtr<ClippingNode> clip = ClippingNode::create(stencil);
        clip->setInverted(side == 0);
        clip->setAlphaThreshold(side == 0 ? 0.0f : 0.5f);
        clip->addChild(ColorLayer::create({0, 200, 0, 255}, 128, 256).get());
        clip->setPosition(side * 128, 0);
        stencil->setPosition(64, 128);
        root->addChild(clip);
    }
    Image img = render(root);
    expectPixel(img, 64, 128, 90, 90, 90);   // inverted: hole at the disc
    expectPixel(img, 64, 168, 90, 90, 90);   // inverted: hole at the faint ring too
    expectPixel(img, 64, 240, 0, 200, 0);    // inverted: green outside
    expectPixel(img, 19, 83, 0, 200, 0);     // inverted: the stencil picture's clear corner cuts nothing
    expectPixel(img, 192, 128, 0, 200, 0);   // normal: green in the disc
    expectPixel(img, 192, 168, 90, 90, 90);  // normal, threshold 0.5: the faint ring does not count
    expectPixel(img, 192, 240, 90, 90, 90);  // normal: nothing outside
    EXPECT_EQ(renderer().stencilDepth(), 0);
    expectMatchesGolden(img, "clipping");
}

TEST_F(GoldenTest, RenderTextureShownUprightByRotatingAndMirroring) {
    RefPtr<RenderTexture> rt = RenderTexture::create(128, 128);
    rt->beginWithClear(0, 0, 0, 0);
    RefPtr<Sprite> picture = quadrantSprite(40, 88);  // off-centre, so a wrong flip shows
    rt->visitNode(picture);
    rt->end();

    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> recipe = Sprite::createWithTexture(rt->getTexture());
    recipe->setRotation(180);
    recipe->setFlippedX(true);
    recipe->setPosition(64, 128);
    root->addChild(recipe);
    rt->setPosition(192, 128);  // the render texture's own picture is already upright
    root->addChild(rt);

    Image img = render(root);
    // The quadrant picture sits at (40, 88) of the 128 x 128 texture, whose lower-left is at (0, 64) here.
    expectPixel(img, 0 + 24, 64 + 104, 255, 0, 0);     // top-left red
    expectPixel(img, 0 + 56, 64 + 72, 255, 255, 255);  // bottom-right white
    expectPixel(img, 0 + 100, 64 + 20, 0, 0, 0);       // empty part stays clear
    expectPixel(img, 128 + 24, 64 + 104, 255, 0, 0);
    expectPixel(img, 128 + 56, 64 + 72, 255, 255, 255);
    expectMatchesGolden(img, "render_texture");
}

// A picture drawn at run time into part of a render target (the board's frame and its stencil are
// window-sized pictures of the board) is laid only around that part. Wherever and however it is laid,
// every pixel must be what laying it whole gives: smooth filtering a fraction of a pixel off reaches a
// texel beyond the part, a turned or mirrored sprite takes the part elsewhere on the screen, and a
// stencil's transparent texels must mark nothing.
TEST_F(GoldenTest, ARenderTextureDrawnInPartLaysTheSamePixelsAsWhole) {
    struct Case {
        const char* name;
        float x, y, scale, rotation;
        bool mirrored, asStencil;
    };
    const Case cases[] = {
        {"upright on whole pixels", 128, 128, 1, 0, false, false},
        {"a fraction of a pixel off", 128.37f, 127.61f, 1, 0, false, false},
        {"scaled up", 120.5f, 131.25f, 1.73f, 0, false, false},
        {"scaled down and turned", 131.2f, 126.9f, 0.61f, 33, false, false},
        {"turned and mirrored upright, as the board lays it", 128.5f, 128.25f, 1, 180, true, false},
        {"as an inverted clipping's stencil", 128.4f, 127.7f, 1.21f, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two shapes apart in a target cleared to transparent.
        RefPtr<RenderTexture> rt = RenderTexture::create(256, 256);
        rt->beginWithClear(0, 0, 0, 0);
        RefPtr<Sprite> disc = Sprite::createWithTexture(discWithFaintRing(100, 25, 45));
        disc->setPosition(90.3f, 150.6f);
        disc->setScale(0.7f);
        rt->visitNode(disc);
        rt->end();
        rt->begin();  // drawn into again without a clear: both shapes stay shown
        // Opaque up to its edges, on whole pixels: what it shows ends exactly where it was drawn.
        RefPtr<Sprite> corner = quadrantSprite(170, 60);
        rt->visitNode(corner);
        rt->end();
        Texture* texture = rt->getTexture();
        const PixelRect shown = texture->shownPart();
        EXPECT_LT(shown.area(), 256L * 256L / 2) << "the part drawn is known";

        auto scene = [&] {
            RefPtr<Node> root = Node::create();
            root->addChild(ColorLayer::create({90, 120, 150, 255}, 256, 256).get());
            RefPtr<Sprite> laid = Sprite::createWithTexture(rt->getTexture());
            laid->setPosition(c.x, c.y);
            laid->setScale(c.scale);
            laid->setRotation(c.rotation);
            laid->setFlippedX(c.mirrored);
            if (!c.asStencil) {
                root->addChild(laid);
                return root;
            }
            RefPtr<ClippingNode> clip = ClippingNode::create(laid);
            clip->setInverted(true);
            clip->setAlphaThreshold(0);
            RefPtr<Sprite> content = quadrantSprite(128, 128);
            content->setScale(4);
            clip->addChild(content);
            root->addChild(clip);
            return root;
        };
        RefPtr<Node> first = scene();
        Image inPart = render(first.get());
        texture->markContentChanged();  // forgets the part: laid whole
        ASSERT_EQ(texture->shownPart().area(), 256L * 256L);
        RefPtr<Node> second = scene();
        Image whole = render(second.get());
        size_t differing = 0;
        for (size_t i = 0; i < whole.rgba.size(); ++i) differing += inPart.rgba[i] != whole.rgba[i];
        EXPECT_EQ(differing, 0u);
    }
}

// The tutorial's darkness: black at 80% in a render texture, with a picture erased out of it.
TEST_F(GoldenTest, EraserBlendCutsAHoleIntoADarkenedRenderTexture) {
    RefPtr<RenderTexture> darkness = RenderTexture::create(256, 256);
    darkness->beginWithClear(0, 0, 0, 0.8f);
    RefPtr<Sprite> cover = Sprite::createWithTexture(discWithFaintRing(100, 40, 48));
    cover->setBlendFunc(BlendFunc::eraser());
    cover->setPosition(128, 128);
    darkness->visitNode(cover);
    darkness->end();
    darkness->setPosition(128, 128);

    RefPtr<Node> root = Node::create();
    root->addChild(ColorLayer::create({255, 255, 255, 255}, 256, 256).get());
    root->addChild(darkness);
    Image img = render(root);
    expectPixel(img, 128, 128, 255, 255, 255);  // erased: the scene shows through
    expectPixel(img, 128, 128 + 44, 83, 83,
                83);  // the faint ring (alpha 40) erases a little: 80% x (1 - 40/255) stays
    expectPixel(img, 20, 20, 51, 51, 51);  // elsewhere: 80% black
    expectMatchesGolden(img, "eraser_cut_out");
}

TEST_F(GoldenTest, ClippingWorksInsideARenderTexture) {
    RefPtr<Sprite> stencil = Sprite::createWithTexture(discWithFaintRing(100, 25, 45));
    stencil->setPosition(64, 64);
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(ColorLayer::create({0, 200, 0, 255}, 128, 128).get());
    RefPtr<RenderTexture> rt = RenderTexture::create(128, 128);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(clip);
    rt->end();
    rt->setPosition(128, 128);
    RefPtr<Node> root = Node::create();
    root->addChild(rt);
    Image img = render(root);
    expectPixel(img, 128, 128, 0, 200, 0);      // inside the opaque disc
    expectPixel(img, 128, 128 + 35, 0, 0, 0);   // the faint ring is under the threshold
    expectPixel(img, 64 + 5, 64 + 5, 0, 0, 0);  // the texture's corner
    EXPECT_EQ(renderer().stencilDepth(), 0);
}

// A render texture gets its stencil only when a clipping first draws into it: what was drawn before
// stays, and the clipping still cuts as in a texture that clipped from the start.
TEST_F(GoldenTest, AClippingArrivingLateInARenderTextureKeepsWhatWasDrawnBefore) {
    RefPtr<Sprite> stencil = Sprite::createWithTexture(discWithFaintRing(100, 25, 45));
    stencil->setPosition(64, 64);
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(ColorLayer::create({0, 200, 0, 255}, 128, 128).get());
    RefPtr<RenderTexture> rt = RenderTexture::create(128, 128);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(ColorLayer::create({0, 0, 200, 255}, 128, 128).get());
    rt->end();
    rt->begin();
    rt->visitNode(clip);
    rt->end();
    rt->setPosition(128, 128);
    RefPtr<Node> root = Node::create();
    root->addChild(rt);
    Image img = render(root);
    expectPixel(img, 128, 128, 0, 200, 0);        // inside the opaque disc
    expectPixel(img, 128, 128 + 35, 0, 0, 200);   // the faint ring is under the threshold: blue stays
    expectPixel(img, 64 + 5, 64 + 5, 0, 0, 200);  // the texture's corner
}

TEST_F(GoldenTest, RadialProgressAt25And50And99Percent) {
    RefPtr<Node> root = Node::create();
    const float percents[3] = {25, 50, 99};
    for (int i = 0; i < 3; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(solid(64, 64, {255, 200, 0, 255}));
        RefPtr<ProgressTimer> p = ProgressTimer::create(s);
        p->setType(ProgressTimer::Type::Radial);
        p->setPercentage(percents[i]);
        p->setPosition(48 + i * 80, 128);
        root->addChild(p);
    }
    RefPtr<Sprite> s = Sprite::createWithTexture(solid(64, 64, {0, 200, 255, 255}));
    RefPtr<ProgressTimer> reversed = ProgressTimer::create(s);
    reversed->setReverseDirection(true);
    reversed->setPercentage(25);
    reversed->setPosition(48, 40);
    root->addChild(reversed);

    Image img = render(root);
    // 25%: only the quarter from 12 to 3 o'clock.
    expectPixel(img, 48 + 16, 128 + 16, 255, 200, 0);
    expectPixel(img, 48 - 16, 128 + 16, 0, 0, 0);
    expectPixel(img, 48 + 16, 128 - 16, 0, 0, 0);
    // 50%: the right half.
    expectPixel(img, 128 + 16, 128 - 16, 255, 200, 0);
    expectPixel(img, 128 - 16, 128 - 16, 0, 0, 0);
    // 99%: everything but a sliver left of 12 o'clock.
    expectPixel(img, 208 - 16, 128 + 16, 255, 200, 0);
    expectPixel(img, 208 - 1, 128 + 30, 0, 0, 0);
    // Reversed 25%: the quarter from 12 to 9 o'clock.
    expectPixel(img, 48 - 16, 40 + 16, 0, 200, 255);
    expectPixel(img, 48 + 16, 40 + 16, 0, 0, 0);
    expectMatchesGolden(img, "progress_radial");
}

TEST_F(GoldenTest, AtlasLabelDrawsGlyphsAfterNine) {
    TextureCache::instance().addTexture("golden/digits.png", digitSheet());
    RefPtr<AtlasLabel> label = AtlasLabel::create("0;1500", "golden/digits.png", 16, 24, '0');
    label->setPosition(20, 100);
    label->setScale(2);
    RefPtr<Node> root = Node::create();
    root->addChild(label);
    ASSERT_EQ(label->getContentSize(), Size(96, 24));

    Image img = render(root);
    const int cells[6] = {0, 11, 1, 5, 0, 0};
    for (int i = 0; i < 6; ++i) {
        Rgba c = digitColour(cells[i]);
        expectPixel(img, 20 + i * 32 + 16, 100 + 24, c.r, c.g, c.b);
    }
    expectMatchesGolden(img, "atlas_label");
}

TEST_F(GoldenTest, NineSliceKeepsCornersAndStretchesTheRest) {
    RefPtr<NineSlice> box = NineSlice::createWithTexture(ninePatch(), Rect(10, 10, 10, 10));
    box->setPreferredSize({200, 100});
    box->setPosition(128, 128);
    RefPtr<Node> root = Node::create();
    root->addChild(box);

    Image img = render(root);
    // The box spans (28..228, 78..178).
    expectPixel(img, 33, 83, 255, 0, 0);    // corner
    expectPixel(img, 42, 92, 0, 0, 255);    // just inside a corner: the centre, not a stretched corner
    expectPixel(img, 128, 83, 0, 255, 0);   // bottom edge
    expectPixel(img, 33, 128, 0, 255, 0);   // left edge
    expectPixel(img, 128, 128, 0, 0, 255);  // centre
    expectPixel(img, 223, 173, 255, 0, 0);  // opposite corner
    expectPixel(img, 128, 60, 0, 0, 0);     // outside
    expectMatchesGolden(img, "nine_slice");
}

TEST_F(GoldenTest, TrueTypeTextWrapsInItsBox) {
    RefPtr<TextLabel> text = TextLabel::create("Vimo wraps these words inside a box", "DejaVuSans.ttf", 24,
                                               {150, 120}, TextHAlign::Left, TextVAlign::Top);
    text->setTextColor({255, 230, 120, 255});
    text->setPosition(128, 128);
    RefPtr<Node> root = Node::create();
    root->addChild(ColorLayer::create({30, 30, 80, 255}, 256, 256).get());
    root->addChild(text);
    EXPECT_EQ(text->getContentSize(), Size(150, 120));
    EXPECT_GE(text->lineCount(), 3);

    Image img = render(root);
    // Nothing is drawn outside the box.
    for (int x = 0; x < 256; x += 4) expectPixel(img, x, 20, 30, 30, 80, 0);
    expectMatchesGolden(img, "text_wrapped");
}

TEST_F(GoldenTest, ScrollViewClipsItsContentToTheView) {
    RefPtr<Node> content = ColorLayer::create({200, 0, 0, 255}, 100, 400);
    RefPtr<ScrollView> view = ScrollView::create({100, 100}, content);
    view->setPosition(50, 50);
    view->setContentOffset({0, -100});
    RefPtr<Node> root = Node::create();
    root->addChild(view);
    Image img = render(root);
    expectPixel(img, 100, 100, 200, 0, 0);
    expectPixel(img, 100, 170, 0, 0, 0);  // content goes on above the view, but is clipped
    expectPixel(img, 100, 40, 0, 0, 0);
}

TEST_F(GoldenTest, ManySpritesOfOneTextureDrawInOneCall) {
    RefPtr<Texture> piece = solid(16, 16, {255, 255, 255, 255});
    RefPtr<Texture> other = solid(16, 16, {255, 0, 0, 255});
    RefPtr<Node> sameTexture = Node::create();
    RefPtr<Node> alternating = Node::create();
    for (int i = 0; i < 81; ++i) {
        float x = float(20 + (i % 9) * 24), y = float(20 + (i / 9) * 24);
        RefPtr<Sprite> a = Sprite::createWithTexture(piece);
        a->setPosition(x, y);
        a->setRotation(float(i * 7));  // the transform does not split a batch
        sameTexture->addChild(a);
        RefPtr<Sprite> b = Sprite::createWithTexture(i % 2 ? piece : other);
        b->setPosition(x, y);
        alternating->addChild(b);
    }
    render(sameTexture);
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    render(alternating);
    EXPECT_EQ(renderer().drawCallsLastFrame(), 81);
}

// A smooth picture laid texel for texel on whole pixels is sampled nearest for that draw only: it shows
// its own pixels exactly, and the same picture drawn scaled afterwards is filtered smoothly as before.
TEST_F(GoldenTest, APictureLaidTexelForTexelKeepsItsPixelsAndItsSmoothFilteringAfterwards) {
    std::vector<uint8_t> noise(32 * 32 * 4);
    uint32_t seed = 7;
    for (size_t i = 0; i < noise.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        noise[i] = i % 4 == 3 ? 255 : uint8_t(seed >> 24);
    }
    RefPtr<Texture> picture = Texture::createFromPixels(32, 32, noise);
    auto spriteAt = [&](float scale) {
        RefPtr<Sprite> s = Sprite::createWithTexture(picture);
        s->setPosition(100, 100);
        s->setScale(scale);
        return s;
    };
    Image scaledBefore = render(spriteAt(1.5f).get());
    Image exact = render(spriteAt(1).get());
    Image scaledAfter = render(spriteAt(1.5f).get());
    EXPECT_EQ(worstDifference(scaledBefore, scaledAfter), 0);
    // The picture's corner at (84, 84): its top row is the frame's row 115.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t* want = &noise[(size_t(y) * 32 + size_t(x)) * 4];
            const uint8_t* got = exact.at(84 + x, 115 - y);
            ASSERT_TRUE(std::equal(want, want + 3, got)) << "texel (" << x << ", " << y << ")";
        }
}

TEST_F(GoldenTest, ScreenshotWritesTheDirectorsFrame) {
    Director& d = Director::instance();
    d.setFrameSize({720, 1280});
    RefPtr<Scene> scene = Scene::create();
    RefPtr<ColorLayer> top = ColorLayer::create({0, 0, 255, 255}, 720, 640);
    top->setPosition(0, 640);
    scene->addChild(top);
    d.runWithScene(scene);
    d.drawFrame(1.0f / 60);
    std::string path = std::string(VIMO_BUILD_DIR) + "/golden/screenshot.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer().screenshot(path));
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    EXPECT_EQ(px[2], 255) << "the file's first row is the top of the screen";
    EXPECT_EQ(px[(size_t(h - 1) * size_t(w)) * 4 + 2], 0) << "and its last row the bottom";
    stbi_image_free(px);
    EXPECT_FALSE(renderer().screenshot("/nonexistent-dir/shot.png"));
}

TEST_F(GoldenTest, ScreenshotAfterAWindowShowedTheFrameDrawsTheSceneAgain) {
    Director& d = Director::instance();
    d.setFrameSize({720, 1280});
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create({0, 255, 0, 255}, 720, 1280).get());
    d.runWithScene(scene);
    d.drawFrame(1.0f / 60);
    renderer().markPresented();
    renderer().clear(1, 0, 0, 1);  // what a swapped window's back buffer may hold: anything
    std::string path = std::string(VIMO_BUILD_DIR) + "/golden/screenshot_presented.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(renderer().screenshot(path));
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);
    stbi_image_free(px);
}

}  // namespace
}  // namespace goldentest

namespace goldentest {
namespace {

using namespace engine;

// The board's frame is a big inverted clipping kept as a picture: it must look as drawn directly, be
// drawn again when its content, stencil or place changes, and cost one quad in the frames between.
TEST_F(GoldenTest, AClippingKeptAsAPictureLooksAsDrawnDirectlyAndFollowsItsChanges) {
    Director& d = Director::instance();
    d.setFrameSize({720, 1280});
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create({90, 90, 90, 255}, kSize, kSize).get());
    RefPtr<Sprite> stencil = Sprite::createWithTexture(discWithFaintRing(100, 25, 45));
    stencil->setPosition(128, 128);
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0);
    RefPtr<ColorLayer> content = ColorLayer::create({0, 200, 0, 180}, kSize, kSize);
    clip->addChild(content);
    scene->addChild(clip);
    RefPtr<Sprite> elsewhere = Sprite::createWithTexture(solid(8, 8, {255, 0, 0, 255}));
    elsewhere->setPosition(4, 4);
    scene->addChild(elsewhere);
    d.runWithScene(scene);
    Image direct = drawFrameAndRead();
    clip->setCachedAsPicture(true);
    Image kept = drawFrameAndRead();
    EXPECT_LE(worstDifference(kept, direct), 2)
        << "laying the picture over the frame gives what drawing it there gives";
    expectPixel(kept, 128, 128, 90, 90, 90);  // the hole
    expectPixel(kept, 20, 240, 25, 165, 25);  // green over grey

    elsewhere->setPosition(10, 10);
    drawFrameAndRead();
    EXPECT_EQ(renderer().drawCallsLastFrame(), 3)
        << "the grey, the picture and the red square: no stencil pass";

    content->setColor({0, 0, 200});
    expectPixel(drawFrameAndRead(), 20, 240, 25, 25, 165);
    stencil->setPosition(64, 64);
    Image moved = drawFrameAndRead();
    expectPixel(moved, 128, 128, 25, 25, 165);
    expectPixel(moved, 64, 64, 90, 90, 90);
    clip->setPosition(100, 0);
    expectPixel(drawFrameAndRead(), 164, 64, 90, 90, 90);
}

// Laid over the frame, the picture covers without blending where it is opaque and leaves the frame alone
// where it is empty: what is beneath shows only there, and the hole still blends its faint ring.
TEST_F(GoldenTest, AKeptPictureCoversWhereOpaqueAndLeavesTheFrameWhereEmpty) {
    Director& d = Director::instance();
    d.setFrameSize({720, 1280});
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create({90, 90, 90, 255}, 720, 1280).get());
    RefPtr<Sprite> covered = Sprite::createWithTexture(solid(8, 8, {255, 0, 0, 255}));
    covered->setPosition(20, 20);
    scene->addChild(covered);
    RefPtr<Sprite> beside = Sprite::createWithTexture(solid(8, 8, {255, 0, 0, 255}));
    beside->setPosition(400, 400);
    scene->addChild(beside);
    RefPtr<Sprite> stencil = Sprite::createWithTexture(discWithFaintRing(100, 25, 45));
    stencil->setPosition(128, 128);
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0);
    clip->addChild(ColorLayer::create({0, 200, 0, 255}, kSize, kSize).get());
    scene->addChild(clip);
    d.runWithScene(scene);
    Image direct = drawFrameAndRead();
    clip->setCachedAsPicture(true);
    drawFrameAndRead();
    Image kept = drawFrameAndRead();
    EXPECT_LE(worstDifference(kept, direct), 2)
        << "laid in tiles, the picture still gives what drawing it there gives";
    EXPECT_EQ(renderer().drawCallsLastFrame(), 5)
        << "the grey, the two red squares, the picture's opaque tiles and its blended ones";
    expectPixel(kept, 20, 20, 0, 200, 0);     // covered by an opaque tile
    expectPixel(kept, 400, 400, 255, 0, 0);   // beside the picture, where it is empty
    expectPixel(kept, 128, 128, 90, 90, 90);  // the hole
}

// A board's cells under its pieces: the lower children drawn from one picture look as drawn directly,
// the picture is not drawn again while only the pieces move, and it follows every change of the cells.
TEST_F(GoldenTest, LowerChildrenKeptAsAPictureLookAsDrawnDirectlyAndFollowTheirChanges) {
    Director& d = Director::instance();
    d.setFrameSize({720, 1280});
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create({90, 90, 90, 255}, 720, 1280).get());
    RefPtr<Node> board = Node::create();
    scene->addChild(board);
    RefPtr<Texture> cellPicture = solid(64, 64, {200, 200, 255, 160});
    std::vector<RefPtr<Sprite>> cells;
    for (int i = 0; i < 3; ++i) {
        cells.push_back(Sprite::createWithTexture(cellPicture));
        cells.back()->setPosition(float(64 + 64 * i), 64);
        board->addChild(cells.back(), 0);
    }
    RefPtr<Sprite> piece = Sprite::createWithTexture(solid(16, 16, {255, 0, 0, 255}));
    piece->setPosition(64, 64);
    board->addChild(piece, 1000);
    d.runWithScene(scene);
    Image direct = drawFrameAndRead();
    board->keepChildrenBelowAsPicture(1000);
    Image kept = drawFrameAndRead();
    EXPECT_LE(worstDifference(kept, direct), 2)
        << "laying the picture over the frame gives what drawing the cells there gives";
    const uint8_t* cell = direct.at(128, 64);

    piece->setPosition(128, 64);
    Image moved = drawFrameAndRead();
    EXPECT_EQ(renderer().drawCallsLastFrame(), 3) << "the grey, the cells' picture and the piece";
    expectPixel(moved, 128, 64, 255, 0, 0);
    expectPixel(moved, 64, 64, cell[0], cell[1], cell[2], 2);

    cells[0]->setColor({0, 0, 0});
    expectPixel(drawFrameAndRead(), 50, 50, 35, 35, 35);
    // Changing frame after frame, then still again: drawn directly meanwhile, the picture after.
    for (int i = 0; i < 4; ++i) {
        cells[2]->setPosition(float(192 + 8 * i), 64);
        drawFrameAndRead();
    }
    Image settled = drawFrameAndRead();
    expectPixel(settled, 192 + 24 + 30, 64, cell[0], cell[1], cell[2], 2);
    expectPixel(settled, 192 - 30, 64, 90, 90, 90);
    cells[1]->removeFromParent();
    expectPixel(drawFrameAndRead(), 128 + 20, 64, 90, 90, 90);
    RefPtr<Sprite> fresh = Sprite::createWithTexture(cellPicture);
    fresh->setPosition(400, 400);
    board->addChild(fresh, 0);
    expectPixel(drawFrameAndRead(), 400, 400, cell[0], cell[1], cell[2], 2);
    board->reorderChild(fresh, 2000);
    fresh->setColor({0, 0, 0});
    expectPixel(drawFrameAndRead(), 400, 400, 35, 35, 35);
}

// A level's backdrop: its ground (opaque over the whole frame) with the cells over it, kept as one opaque
// picture under the pieces, laid only where the board's frame above does not hide it. It looks as drawn
// directly, follows the cells, and shows at once wherever the frame stops hiding it: behind the board
// lies red, which must never show.
TEST_F(GoldenTest, ABackdropLooksAsDrawnDirectlyAndShowsWhereverTheFrameStopsHidingIt) {
    Director& d = Director::instance();
    d.setFrameSize({720, 1280});
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create({255, 0, 0, 255}, 720, 1280).get());
    RefPtr<Node> board = Node::create();
    scene->addChild(board);
    board->addChild(ColorLayer::create({90, 90, 90, 255}, 720, 1280).get(), -1);
    RefPtr<Texture> cellPicture = solid(64, 64, {200, 200, 255, 160});
    std::vector<RefPtr<Sprite>> cells;
    for (int i = 0; i < 3; ++i) {
        cells.push_back(Sprite::createWithTexture(cellPicture));
        cells.back()->setPosition(float(200 + 64 * i), 100);
        board->addChild(cells.back(), 0);
    }
    RefPtr<Sprite> piece = Sprite::createWithTexture(solid(16, 16, {255, 255, 0, 255}));
    piece->setPosition(200, 100);
    board->addChild(piece, 1000);
    // The frame: green everywhere but over the cells.
    RefPtr<Sprite> cellsArea = Sprite::createWithTexture(solid(200, 70, {255, 255, 255, 255}));
    cellsArea->setPosition(264, 100);
    RefPtr<ClippingNode> frameNode = ClippingNode::create(cellsArea);
    frameNode->setInverted(true);
    frameNode->addChild(ColorLayer::create({0, 200, 0, 255}, 720, 1280).get());
    frameNode->setCachedAsPicture(true);
    board->addChild(frameNode, 10000);
    d.runWithScene(scene);
    Image direct = drawFrameAndRead();
    board->keepChildrenBelowAsBackdrop(1000, frameNode.get());
    drawFrameAndRead();
    Image kept = drawFrameAndRead();
    EXPECT_LE(worstDifference(kept, direct), 2)
        << "laying the backdrop gives what drawing the ground and the cells gives";
    const uint8_t* cell = direct.at(264, 100);
    expectPixel(kept, 200, 100, 255, 255, 0);  // the piece over the backdrop
    expectPixel(kept, 600, 1000, 0, 200, 0);   // the frame

    cells[1]->setColor({0, 0, 0});
    expectPixel(drawFrameAndRead(), 264, 100, 35, 35, 35);
    cells[1]->setColor({255, 255, 255});
    drawFrameAndRead();
    // Composed again only around the moved cell: where it lay must show the ground again, where it
    // lies now the cell, and its neighbour as it was (still for a frame first, or the cells are drawn
    // directly while they keep changing).
    drawFrameAndRead();
    cells[2]->setPosition(340, 100);
    Image shifted = drawFrameAndRead();
    expectPixel(shifted, 302, 100, 90, 90, 90);
    expectPixel(shifted, 360, 100, cell[0], cell[1], cell[2], 2);
    expectPixel(shifted, 270, 100, cell[0], cell[1], cell[2], 2);

    // Hidden, the frame hides nothing: the backdrop is laid whole that very frame.
    frameNode->setVisible(false);
    expectPixel(drawFrameAndRead(), 600, 1000, 90, 90, 90);
    frameNode->setVisible(true);
    expectPixel(drawFrameAndRead(), 600, 1000, 0, 200, 0);
    // Moved, it hides other tiles than the ones it hid: the backdrop must not trust the old ones.
    frameNode->setPosition(100, 0);
    Image moved = drawFrameAndRead();
    expectPixel(moved, 50, 1000, 90, 90, 90);
    expectPixel(moved, 150, 1000, 0, 200, 0);
    expectPixel(moved, 330, 100, cell[0], cell[1], cell[2], 2);  // a cell seen through the moved hole
    expectPixel(drawFrameAndRead(), 50, 1000, 90, 90, 90);
    // Taken off the board, it covers nothing any more.
    frameNode->removeFromParent();
    expectPixel(drawFrameAndRead(), 600, 1000, 90, 90, 90);
}

// A shaking board moves its backdrop and its frame every frame: both are drawn again each frame, the
// frame first, so that the backdrop is laid only where the frame will not hide it. Each such frame must
// look as the board drawn directly at that place: a backdrop left out where the frame does not hide it
// shows the red behind the board.
TEST_F(GoldenTest, AShakingBoardsBackdropAndFrameLookAsDrawnDirectly) {
    Director& d = Director::instance();
    d.setFrameSize({720, 1280});
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create({255, 0, 0, 255}, 720, 1280).get());
    RefPtr<Node> board = Node::create();
    scene->addChild(board);
    // The ground reaches past the frame's edges, however the board shakes.
    RefPtr<ColorLayer> ground = ColorLayer::create({90, 90, 90, 255}, 800, 1400);
    ground->setPosition(-40, -60);
    board->addChild(ground, -1);
    for (int i = 0; i < 3; ++i) {
        RefPtr<Sprite> cell = Sprite::createWithTexture(solid(64, 64, {200, 200, 255, 160}));
        cell->setPosition(float(200 + 64 * i), 300);
        board->addChild(cell, 0);
    }
    RefPtr<Sprite> cellsArea = Sprite::createWithTexture(solid(200, 70, {255, 255, 255, 255}));
    cellsArea->setPosition(264, 300);
    RefPtr<ClippingNode> frameNode = ClippingNode::create(cellsArea);
    frameNode->setInverted(true);
    RefPtr<ColorLayer> frameColour = ColorLayer::create({0, 200, 0, 255}, 800, 1400);
    frameColour->setPosition(-40, -60);
    frameNode->addChild(frameColour);
    board->addChild(frameNode, 10000);
    d.runWithScene(scene);
    auto keep = [&](bool kept) {
        frameNode->setCachedAsPicture(kept);
        if (kept)
            board->keepChildrenBelowAsBackdrop(1000, frameNode.get());
        else
            board->stopKeepingChildrenAsPicture();
    };
    keep(true);
    drawFrameAndRead();
    const Vec2 shake[] = {{3.3f, 1.65f}, {-2.75f, -1.4f}, {2.2f, -1.1f}, {-1.6f, 0.8f}, {0, 0}};
    for (Vec2 at : shake) {
        SCOPED_TRACE(testing::Message() << "board at " << at.x << ", " << at.y);
        board->setPosition(at);
        Image kept = drawFrameAndRead();
        int red = 0;
        for (size_t i = 0; i < kept.rgba.size(); i += 4) red += kept.rgba[i] == 255 && kept.rgba[i + 1] == 0;
        EXPECT_EQ(red, 0) << "the red behind the board shows through";
        keep(false);
        Image direct = drawFrameAndRead();
        EXPECT_LE(worstDifference(kept, direct), 2);
        keep(true);
    }
}

}  // namespace
}  // namespace goldentest
