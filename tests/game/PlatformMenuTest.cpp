/*
 * Checks how UIUtil lays out stars and numbers on menu buttons, and how MenuEx tells a tap from a
 * drag. The fixture writes plain PNG files of known sizes, sprites made from them take those
 * sizes, and the tests read positions, scales and texture paths back from the child nodes. The
 * drag cases pass touches straight to the menu in the order began, moved, ended, and count how
 * often the item's callback ran.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/scene/AtlasLabel.h"
#include "platform/MenuEx.h"
#include "platform/UIUtil.h"
#include "tests/game/DataFixture.h"

namespace {

// Pictures of known sizes: the two star kinds differ in size so the layout shows which one is where.
class MenuHelpers : public DataFixture {
protected:
    // The pictures go below the inherited root_, so the base class has to set up first.
    void SetUp() override {
        DataFixture::SetUp();
        png("vimo_Assets/game_star0.png", 20, 10);
        png("vimo_Assets/game_star1.png", 30, 12);
        png("button.png", 100, 120);
        png("UI/font/font_leve.png", 560, 80);
    }
    // Writes a w by h picture with four bytes per pixel, each 200; only its size matters to the
    // tests. The last argument of the writer is the length of a row in bytes, hence w * 4.
    void png(const std::string& relative, int w, int h) {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 200);
        stbi_write_png(path.string().c_str(), w, h, 4, pixels.data(), w * 4);
    }
    // Returns the sprites among a button's children in child order, which for stars is left to
    // right. The number label fails the cast and is skipped.
    static std::vector<engine::Sprite*> starsOf(engine::Node* face) {
        std::vector<engine::Sprite*> stars;
        for (const auto& child : face->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child.get())) stars.push_back(s);
        return stars;
    }
    // A sprite without a texture gives an empty string, so a picture that failed to load shows up
    // as a mismatch in the comparison.
    static std::string pictureOf(engine::Sprite* s) { return s->getTexture() ? s->getTexture()->path() : ""; }
};

struct StarCase {
    int stars;
    // Expected pictures from left to right; an empty list means that no star is drawn at all.
    std::vector<std::string> pictures;
};

TEST_F(MenuHelpers, LevelButtonsShowEarnedStarsOnTheLeft) {
    const std::string on = UIUtil::kEarnedStar, off = UIUtil::kMissingStar;
    // Counts from 0 to 3 always draw three stars, the earned ones first. A count outside that
    // range, such as 4 or -1, draws none.
    const StarCase cases[] = {{0, {off, off, off}}, {2, {on, on, off}}, {3, {on, on, on}}, {4, {}}, {-1, {}}};
    for (const StarCase& c : cases) {
        auto normal = engine::Sprite::create("button.png");
        auto pressed = engine::Sprite::create("button.png");
        auto item =
            UIUtil::sharedUIUtil()->createMenuItemSprite(normal.get(), pressed.get(), nullptr, c.stars, 7);
        for (engine::Node* face :
             {static_cast<engine::Node*>(normal.get()), static_cast<engine::Node*>(pressed.get())}) {
            std::vector<std::string> pictures;
            for (engine::Sprite* s : starsOf(face)) pictures.push_back(pictureOf(s));
            EXPECT_EQ(pictures, c.pictures) << c.stars << " stars";
        }
    }
}

TEST_F(MenuHelpers, StarsSitInARowAndTheNumberAboveThem) {
    auto normal = engine::Sprite::create("button.png");
    auto pressed = engine::Sprite::create("button.png");
    auto item = UIUtil::sharedUIUtil()->createMenuItemSprite(normal.get(), pressed.get(), nullptr, 1, 12);
    const auto stars = starsOf(normal.get());
    ASSERT_EQ(stars.size(), 3u);
    // Earned star 20 x 10 at scale 1.3, the others 30 x 12: every centre is W/2 plus or minus one
    // star width (of that star's own picture) and 5 points.
    EXPECT_FLOAT_EQ(stars[0]->getPositionX(), 50 - 20 * 1.3f - 5);
    // The lower edge rests 20 points above the button's bottom: half of the scaled height is 6.5,
    // so the centre is at 26.5.
    EXPECT_FLOAT_EQ(stars[0]->getPositionY(), 10 * 1.3f / 2 + 20);
    EXPECT_FLOAT_EQ(stars[1]->getPositionX(), 50);
    EXPECT_FLOAT_EQ(stars[2]->getPositionX(), 50 + 30 * 1.3f + 5);
    EXPECT_FLOAT_EQ(stars[2]->getScaleX(), 1.3f);
    // The pressed face has its own star scale, smaller than the 1.3 of the normal face.
    EXPECT_FLOAT_EQ(starsOf(pressed.get())[0]->getScaleX(), 0.9f);

    engine::AtlasLabel* number = nullptr;
    for (const auto& child : normal->getChildren())
        if (auto* label = dynamic_cast<engine::AtlasLabel*>(child.get())) number = label;
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "12");
    EXPECT_FLOAT_EQ(number->getPositionX(), 50);
    // On a button 120 high the number sits at 72, clear of the stars, whose tops reach no higher
    // than 20 + 12 * 1.3 = 35.6.
    EXPECT_FLOAT_EQ(number->getPositionY(), 72);
    EXPECT_FLOAT_EQ(number->getScaleX(), 0.8f);
}

TEST_F(MenuHelpers, ThePressedFaceIsASmallerCopyCentredOnTheNormalOne) {
    auto normal = engine::Sprite::create("button.png");
    auto pressed = engine::Sprite::create("button.png");
    auto item = UIUtil::sharedUIUtil()->createMenuItemSpriteBySprite(normal.get(), pressed.get(), nullptr);
    EXPECT_FLOAT_EQ(pressed->getScaleX(), 0.9f);
    // The smaller face is shifted by half of the size it lost: (100 - 90) / 2 = 5 across and (120
    // - 108) / 2 = 6 up. Without the shift it would shrink towards the corner.
    EXPECT_FLOAT_EQ(pressed->getPositionX(), 5);
    EXPECT_FLOAT_EQ(pressed->getPositionY(), 6);
    EXPECT_EQ(item->getContentSize(), engine::Size(100, 120));
}

struct DragCase {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<engine::Vec2> path;  // touch-down, moves..., release
    bool fires;
};

class MenuExDrag : public MenuHelpers, public ::testing::WithParamInterface<DragCase> {};

// The item covers (50..150, 40..160) in world points.
TEST_P(MenuExDrag, FiresOnlyWhenTheFingerStayedWithinTwentyPoints) {
    int fired = 0;
    auto menu = MenuEx::create();
    // The sprite handles are temporaries that end with this statement, so the item has to hold
    // both faces itself from here on.
    auto item = UIUtil::sharedUIUtil()->createMenuItemSpriteBySprite(
        engine::Sprite::create("button.png").get(), engine::Sprite::create("button.png").get(),
        [&](engine::MenuItem*) { ++fired; });
    item->setPosition(100, 100);
    menu->addChild(item.get());

    const auto& path = GetParam().path;
    auto touchAt = [&](engine::Vec2 p) {
        engine::Touch t;
        t.location = p;
        // Each touch carries the touch-down point, so the distance is measured from there and not
        // from the previous move.
        t.startLocation = path.front();
        return t;
    };
    ASSERT_TRUE(menu->onTouchBegan(touchAt(path.front())));
    EXPECT_TRUE(item->isSelected());
    // Sends only the points between the first and the last; a path of two points skips the loop.
    for (size_t i = 1; i + 1 < path.size(); ++i) menu->onTouchMoved(touchAt(path[i]));
    // The release point arrives as a move first, so the menu can update the highlighted item
    // before the touch ends.
    menu->onTouchMoved(touchAt(path.back()));
    menu->onTouchEnded(touchAt(path.back()));
    EXPECT_EQ(fired, GetParam().fires ? 1 : 0);
    EXPECT_FALSE(item->isSelected()) << "the highlight is removed either way";
}

// The limit is exclusive and applies to each axis by itself: 19 right and 19 down is about 27
// points in a straight line and still fires, while 20 along one axis does not. Only the release
// point counts, so a finger that strayed 40 points and came back to within 5 fires. The release
// must also be on the item: 45 is only 15 points from the start but lies left of the edge at 50.
INSTANTIATE_TEST_SUITE_P(
    Releases, MenuExDrag,
    ::testing::Values(DragCase{"Still", {{100, 100}, {100, 100}}, true},
                      DragCase{"NineteenRightAndDown", {{100, 100}, {119, 81}}, true},
                      DragCase{"NineteenPointNine", {{100, 100}, {80.1f, 119.9f}}, true},
                      DragCase{"TwentyRight", {{100, 100}, {120, 100}}, false},
                      DragCase{"TwentyUp", {{100, 100}, {100, 120}}, false},
                      DragCase{"ScrolledFar", {{100, 100}, {100, 140}, {100, 150}}, false},
                      DragCase{"LeftAndCameBack", {{60, 100}, {20, 100}, {65, 100}}, true},
                      DragCase{"LeftAndReleasedOutside", {{60, 100}, {45, 100}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuHelpers, ATouchOutsideEveryItemIsNotTaken) {
    auto menu = MenuEx::create();
    auto item = UIUtil::sharedUIUtil()->createMenuItemSpriteBySprite(
        engine::Sprite::create("button.png").get(), nullptr, nullptr);
    item->setPosition(100, 100);
    menu->addChild(item.get());
    engine::Touch t;
    // Far outside the item's area, which ends at 150 across and 160 up; false means the menu did
    // not claim the touch.
    t.location = {400, 400};
    EXPECT_FALSE(menu->onTouchBegan(t));
}

}  // namespace
