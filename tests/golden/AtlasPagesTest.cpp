/*
 * Checks that pictures packed on a shared atlas page look as they do when drawn from textures of
 * their own. The scenes take their pictures through TextureCache with the atlas switched on and
 * are compared with golden pictures that GoldenNodesTest uses too. Further tests follow one page
 * across frames: a picture joins it after it was drawn, it grows, or a new renderer draws it. The
 * atlas switch is shared state, so the fixture sets it before pictures are added and restores it
 * afterwards.
 */
#include <functional>

#include "GoldenFixture.h"
#include "TestPictures.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"

namespace goldentest {
namespace {

using namespace engine;

// Looks the picture up again after adding it, so that scenes draw what the cache hands out. A
// picture without a page fails here, since its scene would then prove nothing about pages.
RefPtr<Texture> cached(const std::string& key, RefPtr<Texture> t) {
    TextureCache::instance().addTexture(key, std::move(t));
    RefPtr<Texture> found = TextureCache::instance().find(key);
    EXPECT_NE(found->atlasPage(), nullptr) << key << " is drawn from a page";
    return found;
}

// Must stay in step with the scene in SpritesKeepOrientationTintAndOpacity, which is compared with
// the same golden picture.
RefPtr<Node> spritesScene() {
    RefPtr<Texture> q = cached("golden/quadrants.png", quadrants());
    auto at = [&](float x, float y) {
        RefPtr<Sprite> s = Sprite::createWithTexture(q);
        s->setPosition(x, y);
        return s;
    };
    RefPtr<Node> root = Node::create();
    root->addChild(ColorLayer::create({255, 255, 255, 255}, 256, 80).get());
    root->addChild(at(48, 200).get());
    RefPtr<Sprite> tinted = at(128, 200);
    tinted->setColor({255, 128, 0});
    root->addChild(tinted);
    RefPtr<Sprite> flipped = at(208, 200);
    flipped->setFlippedX(true);
    root->addChild(flipped);
    RefPtr<Sprite> faded = at(128, 40);
    faded->setOpacity(128);
    root->addChild(faded);
    RefPtr<Node> parent = Node::create();
    parent->setOpacity(128);
    RefPtr<Sprite> child = at(208, 40);
    // Opacities multiply: 128/255 of 128/255 leaves about a quarter of the child over the white
    // strip.
    child->setOpacity(128);
    parent->addChild(child);
    root->addChild(parent);
    return root;
}

RefPtr<Node> nineSliceScene() {
    RefPtr<NineSlice> box =
        NineSlice::createWithTexture(cached("golden/nine.png", ninePatch()), Rect(10, 10, 10, 10));
    box->setPreferredSize({200, 100});
    box->setPosition(128, 128);
    RefPtr<Node> root = Node::create();
    root->addChild(box);
    return root;
}

RefPtr<Node> atlasLabelScene() {
    cached("golden/digits.png", digitSheet());
    // Cells count from '0' (48), so ';' (59) picks cell 11, past the ten digits.
    RefPtr<AtlasLabel> label = AtlasLabel::create("0;1500", "golden/digits.png", 16, 24, '0');
    label->setPosition(20, 100);
    label->setScale(2);
    RefPtr<Node> root = Node::create();
    root->addChild(label);
    return root;
}

struct PageCase {
    const char* golden;  // the same scene's picture with every picture drawn alone
    // A function, not a finished node: the cases are listed before any SetUp has run, and the
    // pictures can be cached only once the atlas is on.
    std::function<RefPtr<Node>()> scene;
};

class AtlasPagesTest : public GoldenTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override {
        GoldenTest::SetUp();
        wasOn_ = TextureCache::instance().isAtlasEnabled();
        // Comes after the base SetUp, which empties the cache, so every picture a test adds meets
        // the atlas switched on.
        TextureCache::instance().setAtlasEnabled(true);
    }
    void TearDown() override {
        TextureCache::instance().setAtlasEnabled(wasOn_);
        GoldenTest::TearDown();
    }
    bool wasOn_ = false;
};

TEST_P(AtlasPagesTest, PicturesOnASharedPageLookAsWhenDrawnAlone) {
    // Another picture first, so that the scene's pictures lie inside the page, not at its corner.
    cached("golden/first.png", solid(40, 40, {255, 255, 0, 255}));
    RefPtr<Node> root = GetParam().scene();
    Image img = render(root);
    expectMatchesGolden(img, GetParam().golden);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AtlasPagesTest,
                         ::testing::Values(PageCase{"sprites", spritesScene},
                                           PageCase{"nine_slice", nineSliceScene},
                                           PageCase{"atlas_label", atlasLabelScene}),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             // The golden name becomes the test's suffix, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.golden);
                         });

TEST_F(AtlasPagesTest, APictureThatJoinsAnAlreadyDrawnPageShowsToo) {
    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> red = Sprite::createWithTexture(cached("golden/red.png", solid(32, 32, {255, 0, 0, 255})));
    red->setPosition(64, 128);
    root->addChild(red);
    render(root);  // uploads the page
    RefPtr<Sprite> blue =
        Sprite::createWithTexture(cached("golden/blue.png", solid(32, 32, {0, 0, 255, 255})));
    blue->setPosition(192, 128);
    root->addChild(blue);
    // Without a shared page the second upload would not be tested, so the test stops here.
    ASSERT_EQ(blue->getTexture()->atlasPage(), red->getTexture()->atlasPage());
    Image img = render(root);
    // Two sprites in one call: sharing the page lets them batch like sprites of one texture.
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    expectPixel(img, 64, 128, 255, 0, 0);
    expectPixel(img, 192, 128, 0, 0, 255);
}

// A picture that makes an already drawn page grow: GL's copy of the page grows too, keeping what it held.
TEST_F(AtlasPagesTest, APageThatGrowsAfterItWasDrawnKeepsWhatItHeld) {
    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> red = Sprite::createWithTexture(cached("golden/red.png", solid(32, 32, {255, 0, 0, 255})));
    red->setPosition(64, 128);
    root->addChild(red);
    render(root);  // uploads the page
    Texture* page = red->getTexture()->atlasPage();
    // Read now, because the same page object grows in place.
    const int rowsBefore = page->pixelsHigh();
    RefPtr<Sprite> tall = Sprite::createWithTexture(
        cached("golden/tall.png", solid(32, TextureAtlas::kFirstPageRows, {0, 0, 255, 255})));
    tall->setPosition(192, 128);
    root->addChild(tall);
    ASSERT_EQ(tall->getTexture()->atlasPage(), page);
    ASSERT_GT(page->pixelsHigh(), rowsBefore);
    Image img = render(root);
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    expectPixel(img, 64, 128, 255, 0, 0);
    // Red covers y 112 to 144; a point near its top shows that its place on the page still fits
    // the new height.
    expectPixel(img, 64, 128 + 14, 255, 0, 0);
    expectPixel(img, 192, 128, 0, 0, 255);
    expectPixel(img, 192, 4, 0, 0, 255);
    expectPixel(img, 128, 128, 0, 0, 0);
}

// A new GL renderer stands for a context that was lost and made again: the page uploads again from the
// pixels it keeps.
TEST_F(AtlasPagesTest, APageUploadsAgainIntoANewContext) {
    RefPtr<Sprite> green =
        Sprite::createWithTexture(cached("golden/green.png", solid(32, 32, {0, 255, 0, 255})));
    green->setPosition(128, 128);
    render(green);
    std::unique_ptr<GlRenderer> fresh = GlRenderer::create();
    ASSERT_TRUE(fresh);
    // Done by hand because render() draws with the platform's renderer.
    fresh->beginFrame({float(kSize), float(kSize)}, {float(kSize), float(kSize)});
    green->visit(*fresh, Affine::identity(), DrawState{});
    Image img;
    img.rgba = fresh->readPixels(img.width, img.height);
    fresh->endFrame();
    // expectPixel indexes without a bounds check, so the size is settled first.
    ASSERT_EQ(img.width, kSize);
    expectPixel(img, 128, 128, 0, 255, 0);
    expectPixel(img, 20, 20, 0, 0, 0);
}

}  // namespace
}  // namespace goldentest
