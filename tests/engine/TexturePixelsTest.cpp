// Pictures keep their pixels on the CPU only until GL has them: those decoded from a file drop them and
// decode them again when a new GL context (or nearest filtering off their page) needs them.

#include <filesystem>

#include "ArmatureUiStage.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Scene;
using engine::Sprite;
using engine::Texture;
using engine::TextureCache;

class TexturePixelsTest : public ArmatureUiStage {};

TEST_F(TexturePixelsTest, APictureFromAFileDropsItsPixelsAndDecodesThemAgain) {
    writePicture("pics/piece.png", 16, 8);
    for (bool atlas : {true, false}) {
        SCOPED_TRACE(atlas ? "on a shared page" : "alone");
        TextureCache::instance().removeAll();
        TextureCache::ScopedAtlas pages(atlas);
        RefPtr<Texture> t = TextureCache::instance().addImage("pics/piece.png");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->atlasPage() != nullptr, atlas);
        // Alone, the GL renderer drops them once uploaded; copied onto a page they go at once.
        if (!atlas) t->dropPixels();
        EXPECT_TRUE(t->pixels().empty());
        EXPECT_EQ(t->pixelsWide(), 16) << "its size stays known";
        ASSERT_TRUE(t->restorePixels());
        ASSERT_EQ(t->pixels().size(), 16u * 8u * 4u);
        EXPECT_EQ(t->pixels()[5], 255);
    }
    TextureCache::instance().removeAll();
    TextureCache::ScopedAtlas alone(false);
    RefPtr<Texture> t = TextureCache::instance().addImage("pics/piece.png");
    t->dropPixels();
    std::filesystem::remove(root_ / "pics/piece.png");
    EXPECT_FALSE(t->restorePixels()) << "a file gone cannot be decoded again";
}

// A shared page drops its pixels too, takes later pictures as cells of their own, and is put together
// again from its pictures' files (or the pixels of those that have none).
TEST_F(TexturePixelsTest, APageIsPutTogetherAgainFromItsPictures) {
    writePicture("pics/piece.png", 4, 4);
    TextureCache::ScopedAtlas alone(false);
    RefPtr<Texture> fromFile = TextureCache::instance().addImage("pics/piece.png");
    RefPtr<Texture> made = Texture::createFromPixels(2, 2, std::vector<uint8_t>(16, 9));
    made->dropPixels();
    EXPECT_EQ(made->pixels().size(), 16u) << "pixels that come from no file stay";
    RefPtr<Texture> page = Texture::createAtlasPage(16, 16);
    auto at = [&](int x, int y) { return page->pixels()[(size_t(y) * 16 + size_t(x)) * 4]; };
    page->putOnPage(*fromFile, 0, 0, 1);
    page->putOnPage(*made, 8, 8, 1);
    EXPECT_EQ(at(1, 1), 255);
    EXPECT_EQ(at(0, 0), 255) << "its edge repeats the picture's border";
    EXPECT_EQ(at(9, 9), 9);
    page->dropPixels();
    EXPECT_TRUE(page->pixels().empty());
    page->putOnPage(*made, 0, 8, 1);
    ASSERT_EQ(page->pendingCells().size(), 1u) << "a picture arriving after waits as a cell of its own";
    EXPECT_EQ(page->pendingCells()[0].width, 4);
    fromFile->dropPixels();
    ASSERT_TRUE(page->restorePixels());
    EXPECT_TRUE(page->pendingCells().empty());
    EXPECT_EQ(at(1, 1), 255);
    EXPECT_EQ(at(9, 9), 9);
    EXPECT_EQ(at(1, 9), 9);
    EXPECT_EQ(at(6, 1), 0) << "between the cells the page stays clear";
}

// When a screen leaves, the pictures only it showed go with their GL textures, and are decoded again when
// asked for; what a node of the next screen holds, what sits on a shared page (it would take a second
// place there) and what was made in code (it has no file) stay.
TEST_F(TexturePixelsTest, PicturesOnlyTheLeavingScreenShowedGo) {
    // Too wide for a shared page: each draws on its own.
    constexpr int kWide = engine::TextureAtlas::kMaxSide + 1;
    writePicture("pics/menu.png", kWide, 4);
    writePicture("pics/both.png", kWide, 4);
    writePicture("pics/icon.png", 8, 8);
    TextureCache& cache = TextureCache::instance();
    TextureCache::ScopedAtlas pages(true);
    for (const char* path : {"pics/menu.png", "pics/both.png", "pics/icon.png"})
        scene_->addChild(Sprite::create(path).get());
    cache.addTexture("baked", Texture::createFromPixels(kWide, 4, std::vector<uint8_t>(kWide * 4 * 4, 7)));
    ASSERT_TRUE(cache.find("pics/icon.png")->atlasPage());
    ASSERT_FALSE(cache.find("pics/menu.png")->atlasPage());
    ASSERT_FALSE(cache.find("baked")->atlasPage());
    RefPtr<Scene> next = Scene::create();
    next->addChild(Sprite::create("pics/both.png").get());
    Director::instance().replaceScene(next.get(), false);
    scene_ = nullptr;
    EXPECT_TRUE(cache.find("pics/menu.png")) << "the leaving screen still shows until the change";
    Director::instance().drawFrame(kFrame);
    ASSERT_EQ(Director::instance().getRunningScene(), next.get());
    EXPECT_FALSE(cache.find("pics/menu.png"));
    EXPECT_TRUE(cache.find("pics/both.png"));
    EXPECT_TRUE(cache.find("pics/icon.png"));
    EXPECT_TRUE(cache.find("baked"));
    RefPtr<Texture> again = cache.addImage("pics/menu.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelsWide(), kWide);
    EXPECT_EQ(again->pixels().size(), size_t(kWide) * 4 * 4) << "decoded again from its file";
}

// A level empties the cache when it leaves: the white picture of colour layers then joins the next page,
// and once the screen changed nothing keeps the page it left (a whole page of the level's pictures).
TEST_F(TexturePixelsTest, ThePageTheWhitePictureLeftGoesWithTheScreen) {
    TextureCache& cache = TextureCache::instance();
    TextureCache::ScopedAtlas pages(true);
    RefPtr<Texture> oldPage(cache.white()->atlasPage());
    ASSERT_TRUE(oldPage);
    cache.removeAll();
    ASSERT_NE(cache.white()->atlasPage(), oldPage.get());
    Director::instance().replaceScene(Scene::create().get(), false);
    scene_ = nullptr;
    Director::instance().drawFrame(kFrame);
    EXPECT_EQ(oldPage->referenceCount(), 1) << "only this test holds the page the white picture left";
}

}  // namespace
