#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RenderRecorder.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"

namespace enginetest {
namespace {

using namespace engine;

// Every pixel's red is its column and green its row, so a pixel on the page tells where it came from.
RefPtr<Texture> gradient(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // One byte per channel means column and row wrap at 256, so pixel checks need pictures
            // smaller than that. The constant alpha of 255 tells picture pixels from empty page,
            // where alpha is 0.
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7, p[3] = 255;
        }
    return Texture::createFromPixels(w, h, std::move(px));
}

const uint8_t* pagePixel(const Texture& page, int x, int y) {
    // Four bytes a pixel, row after row. There is no range check, so x and y must lie on the page.
    return &page.pixels()[(size_t(y) * size_t(page.pixelsWide()) + size_t(x)) * 4];
}

// A page of 64 x 64 taking pictures up to 32 x 32; each picture takes its size plus two edge pixels on
// every side.
TEST(RenderAtlas, PicturesGoOntoShelvesAndAFullPageOpensTheNext) {
    struct Step {
        int w, h;
        bool packed;
        int page, x, y;  // where the picture's own pixels start
    };
    // A cell is the picture plus 4 each way, and the picture starts 2 inside it. The first two
    // cells are 24 wide, so they start at 0 and 24 and give x = 2 and 26; the 12 x 12 cell then
    // starts at 48 and gives 50. On the second shelf the 20-wide cell is followed by one at 20,
    // giving 22, and that one is 16 wide, so the last starts at 36 and gives 38.
    const Step steps[] = {
        {20, 20, true, 0, 2, 2},    // first shelf, cells 24 high
        {20, 10, true, 0, 26, 2},   // beside it on the same shelf
        {33, 8, false, -1, 0, 0},   // wider than the largest picture: stays alone
        {16, 20, true, 0, 2, 26},   // the first shelf has 16 of 64 left, a cell needs 20: a new shelf
        {12, 12, true, 0, 50, 2},   // the first shelf still takes a cell 16 wide
        {32, 32, true, 1, 2, 2},    // 48 of 64 rows used, a cell of 36 does not fit: the next page
        {12, 12, true, 0, 22, 26},  // back on the first page's second shelf
        {1, 1, true, 0, 38, 26},
    };
    TextureAtlas atlas(64, 32);
    for (const Step& s : steps) {
        RefPtr<Texture> t = gradient(s.w, s.h);
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        ASSERT_EQ(atlas.add(*t), s.packed);
        if (!s.packed) {
            EXPECT_EQ(t->atlasPage(), nullptr);
            // Leaves before the page lookup, where a page of -1 would turn into a huge index.
            continue;
        }
        EXPECT_EQ(t->atlasPage(), atlas.page(size_t(s.page)));
        EXPECT_EQ(t->pageX(), s.x);
        EXPECT_EQ(t->pageY(), s.y);
        // The picture's own pixels were copied, top row first.
        const uint8_t* last = pagePixel(*t->atlasPage(), s.x + s.w - 1, s.y + s.h - 1);
        // The far corner is checked because a flipped or shifted copy would not show w - 1 and h -
        // 1 here.
        EXPECT_EQ(last[0], s.w - 1);
        EXPECT_EQ(last[1], s.h - 1);
    }
    EXPECT_EQ(atlas.pageCount(), 2u);
}

// A page starts a few rows tall and doubles as its shelves need, up to a square page; the pictures already
// on it keep their places and pixels, and the new rows start clear.
TEST(RenderAtlas, APageGrowsDownwardsAsItsShelvesNeed) {
    constexpr int kFirst = TextureAtlas::kFirstPageRows;
    struct Step {
        int w, h;
        int rows;  // the page's height after it
        int y;     // where the picture's own pixels start
    };
    const Step steps[] = {
        {100, kFirst - 60, kFirst, 2},                          // fits the first rows
        {950, 60, 2 * kFirst, kFirst - 56 + 2},                 // a new shelf past them: twice as tall
        {950, kFirst + 100, 4 * kFirst, kFirst - 56 + 64 + 2},  // past those again: twice again
    };
    TextureAtlas atlas(4 * kFirst, 4 * kFirst, 4 * kFirst * 4 * kFirst);
    std::vector<RefPtr<Texture>> pictures;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        pictures.push_back(gradient(s.w, s.h));
        ASSERT_TRUE(atlas.add(*pictures.back()));
        Texture& page = *pictures.back()->atlasPage();
        EXPECT_EQ(atlas.pageCount(), 1u);
        EXPECT_EQ(page.pixelsWide(), 4 * kFirst);
        EXPECT_EQ(page.pixelsHigh(), s.rows);
        ASSERT_EQ(page.pixels().size(), size_t(page.pixelsWide()) * size_t(s.rows) * 4);
        EXPECT_EQ(pictures.back()->pageY(), s.y);
        for (const RefPtr<Texture>& t : pictures) {
            const uint8_t* last =
                pagePixel(page, t->pageX() + t->pixelsWide() - 1, t->pageY() + t->pixelsHigh() - 1);
            EXPECT_EQ(last[0], uint8_t(t->pixelsWide() - 1)) << "a picture placed before keeps its pixels";
            EXPECT_EQ(last[1], uint8_t(t->pixelsHigh() - 1));
        }
        EXPECT_EQ(pagePixel(page, 0, s.rows - 1)[3], 0) << "the rows below the shelves are clear";
    }
}

// A level's pictures drawn over its board (effects, the top panel, the bitmap fonts of its counters) join
// the page; a dialog's panel and a full-screen background keep their own textures.
TEST(RenderAtlas, PicturesUpToAPanelsSizeJoinAPage) {
    struct Case {
        const char* name;
        int w, h;
        bool joins;
    };
    const Case cases[] = {
        {"the level's top panel", 720, 240, true},
        {"an effect", 300, 300, true},
        {"a bitmap font", 444, 53, true},
        {"a tall trail", 80, 720, true},
        {"a sixteenth of the page", 512, 512, true},
        {"a dialog's panel", 600, 600, false},
        {"a full-screen background", 720, 1280, false},
        {"a side over half the page", 1025, 8, false},
    };
    TextureAtlas atlas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture> t = gradient(c.w, c.h);
        EXPECT_EQ(atlas.add(*t), c.joins);
        EXPECT_EQ(t->atlasPage() != nullptr, c.joins);
    }
    EXPECT_EQ(atlas.pageCount(), 1u);
}

TEST(RenderAtlas, RenderTargetsPlacedPicturesAndPagesStayAlone) {
    TextureAtlas atlas(64, 32);
    RefPtr<Texture> target = Texture::createRenderTarget(8, 8);
    EXPECT_FALSE(atlas.add(*target));
    RefPtr<Texture> t = gradient(4, 4);
    ASSERT_TRUE(atlas.add(*t));
    EXPECT_FALSE(atlas.add(*t)) << "a picture goes onto a page once";
    // A page is itself a texture, and packing it would nest one page in another.
    EXPECT_FALSE(atlas.add(*atlas.page(0)));
    EXPECT_EQ(atlas.pageCount(), 1u);
}

TEST(RenderAtlas, EdgePixelsAreCopiedAroundThePicture) {
    TextureAtlas atlas(64, 32);
    RefPtr<Texture> t = gradient(5, 3);
    ASSERT_TRUE(atlas.add(*t));
    const Texture& page = *t->atlasPage();
    int x0 = t->pageX(), y0 = t->pageY();
    // Two pixels out from every side the page repeats the nearest pixel of the picture.
    for (int dy = -2; dy < 3 + 2; ++dy)
        for (int dx = -2; dx < 5 + 2; ++dx) {
            const uint8_t* p = pagePixel(page, x0 + dx, y0 + dy);
            // The picture's columns are 0 to 4, so dx = -2 expects column 0 and dx = 6 expects
            // column 4. The same clamp on rows makes the corners repeat the corner pixel.
            EXPECT_EQ(p[0], std::clamp(dx, 0, 4)) << dx << "," << dy;
            EXPECT_EQ(p[1], std::clamp(dy, 0, 2)) << dx << "," << dy;
            EXPECT_EQ(p[3], 255);
        }
    EXPECT_EQ(pagePixel(page, x0 + 5 + 2, y0)[3], 0) << "beyond the edge copies the page is empty";
    // The changed rows are a half-open range that includes the edge copies: 3 picture rows and 2
    // above and below give 0 up to, but not including, 7.
    EXPECT_EQ(page.changedRowsBegin(), 0);
    EXPECT_EQ(page.changedRowsEnd(), 3 + 4);
}

// Runs each test with packing switched on in the shared cache and an empty cache to start from,
// then restores the previous setting.
class AtlasCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        wasOn_ = TextureCache::instance().isAtlasEnabled();
        // Emptied first so that no picture cached earlier takes up space or a key in the test.
        TextureCache::instance().removeAll();
        TextureCache::instance().setAtlasEnabled(true);
    }
    void TearDown() override {
        TextureCache::instance().setAtlasEnabled(wasOn_);
        // Drops the test's pictures, so a later test that uses the same key does not find them.
        TextureCache::instance().removeAll();
    }
    static RefPtr<Texture> cached(const std::string& key, int w, int h) {
        // Adding is the moment a picture is packed, so the texture found afterwards already has
        // its page, or has none for good reason.
        TextureCache::instance().addTexture(key, gradient(w, h));
        return TextureCache::instance().find(key);
    }
    bool wasOn_ = false;
};

TEST_F(AtlasCacheTest, EightyOneSpritesOfDifferentSmallPicturesDrawInOneCall) {
    RefPtr<Node> root = Node::create();
    for (int i = 0; i < 81; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(cached("piece" + std::to_string(i), 8 + i % 5, 8));
        s->setPosition(float(40 + (i % 9) * 80), float(40 + (i / 9) * 80));
        root->addChild(s);
    }
    root->addChild(ColorLayer::create({10, 20, 30, 255}, 50, 50).get());
    RecordingRenderer r;
    r.frame(*root);
    EXPECT_EQ(r.drawCallsLastFrame(), 1) << "the pictures and the colour layer's white share one page";
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_TRUE(r.sent[0].texture->isAtlasPage());
}

TEST_F(AtlasCacheTest, BigPicturesRenderTargetsAndNearestFilteringDrawFromTheirOwnTexture) {
    RefPtr<Texture> big = cached("background", 720, 1280);
    RefPtr<Texture> small = cached("small", 8, 8);
    RefPtr<Texture> pixelated = cached("pixelated", 8, 8);
    pixelated->setSmooth(false);
    TextureCache::instance().addTexture("target", Texture::createRenderTarget(16, 16));
    RefPtr<Texture> target = TextureCache::instance().find("target");
    EXPECT_EQ(big->atlasPage(), nullptr);
    EXPECT_EQ(target->atlasPage(), nullptr);
    ASSERT_NE(small->atlasPage(), nullptr);
    EXPECT_EQ(pixelated->atlasPage(), small->atlasPage());
    EXPECT_EQ(small->getContentSize(), Size(8, 8)) << "a packed picture keeps its own size";

    RefPtr<Node> root = Node::create();
    for (Texture* t : {big.get(), small.get(), pixelated.get(), target.get()})
        root->addChild(Sprite::createWithTexture(t).get());
    RecordingRenderer r;
    r.frame(*root);
    ASSERT_EQ(r.sent.size(), 4u);
    EXPECT_EQ(r.sent[0].texture, big.get());
    EXPECT_EQ(r.sent[1].texture, small->atlasPage());
    EXPECT_EQ(r.sent[2].texture, pixelated.get()) << "the page filters smoothly";
    EXPECT_EQ(r.sent[3].texture, target.get());
}

// The quad's corners in drawing order: bottom-left, bottom-right, top-left, top-right.
TEST_F(AtlasCacheTest, ASpriteOfAPackedPictureDrawsItsPartOfThePage) {
    cached("first", 30, 30);  // so that the picture under test does not start at the page's corner
    RefPtr<Texture> t = cached("piece", 40, 20);
    ASSERT_NE(t->atlasPage(), nullptr);
    const float pageW = float(t->atlasPage()->pixelsWide()), pageH = float(t->atlasPage()->pixelsHigh());
    const float px = float(t->pageX()), py = float(t->pageY());
    ASSERT_GT(px, 2.0f);
    struct Case {
        const char* name;
        Rect rect;  // empty: the whole picture
        bool flipX, flipY;
        float left, right, top, bottom;  // expected picture pixels at the quad's sides
    };
    const Case cases[] = {
        {"whole", {}, false, false, 0, 40, 0, 20},
        {"part", Rect(10, 4, 20, 12), false, false, 10, 30, 4, 16},
        {"flipped across", Rect(10, 4, 20, 12), true, false, 30, 10, 4, 16},
        {"flipped upside down", Rect(10, 4, 20, 12), false, true, 10, 30, 16, 4},
        {"both flips", {}, true, true, 40, 0, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Sprite> s = Sprite::createWithTexture(t, c.rect);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        EXPECT_EQ(s->getContentSize(), c.rect.size.width > 0 ? c.rect.size : Size(40, 20));
        RecordingRenderer r;
        r.frame(*s);
        ASSERT_EQ(r.sent.size(), 1u);
        ASSERT_EQ(r.sent[0].texture, t->atlasPage());
        const auto& v = r.sent[0].vertices;
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0].u, (px + c.left) / pageW, 1e-6f);
        EXPECT_NEAR(v[1].u, (px + c.right) / pageW, 1e-6f);
        EXPECT_NEAR(v[0].v, (py + c.bottom) / pageH, 1e-6f);
        EXPECT_NEAR(v[2].v, (py + c.top) / pageH, 1e-6f);
    }
}

TEST_F(AtlasCacheTest, NineSliceCutsStayInsideThePictureOnThePage) {
    RefPtr<Texture> t = cached("frame", 30, 30);
    RefPtr<NineSlice> box = NineSlice::createWithTexture(t, Rect(10, 10, 10, 10));
    box->setPreferredSize({200, 100});
    RecordingRenderer r;
    r.frame(*box);
    ASSERT_EQ(r.sent.size(), 1u);
    const float pageW = float(t->atlasPage()->pixelsWide()), pageH = float(t->atlasPage()->pixelsHigh());
    float minU = 1, maxU = 0, minV = 1, maxV = 0;
    for (const Vertex& v : r.sent[0].vertices) {
        minU = std::min(minU, v.u), maxU = std::max(maxU, v.u);
        minV = std::min(minV, v.v), maxV = std::max(maxV, v.v);
    }
    EXPECT_NEAR(minU * pageW, float(t->pageX()), 1e-3f);
    EXPECT_NEAR(maxU * pageW, float(t->pageX() + 30), 1e-3f);
    EXPECT_NEAR(minV * pageH, float(t->pageY()), 1e-3f);
    EXPECT_NEAR(maxV * pageH, float(t->pageY() + 30), 1e-3f);
}

TEST_F(AtlasCacheTest, SwitchedOffEveryPictureKeepsItsOwnTexture) {
    // Has to come before the picture is added, since that is when packing is decided.
    TextureCache::instance().setAtlasEnabled(false);
    RefPtr<Texture> t = cached("alone", 8, 8);
    EXPECT_EQ(t->atlasPage(), nullptr);
    // This also relies on set-up's removeAll having dropped the pages of earlier tests.
    EXPECT_EQ(TextureCache::instance().atlas().pageCount(), 0u);
}

}  // namespace
}  // namespace enginetest
