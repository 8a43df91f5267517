/*
 * Checks the scene's drawable nodes without a graphics context, by reading back sizes, line
 * counts, shape points and recorded batches. The base fixture gives each test a fresh asset
 * folder, an emptied texture cache and a log sink, so a test can write the pictures it needs and
 * count what was logged about them. Where time matters, a test changes a node or queues a touch,
 * runs whole frames and then looks at the state. Two further fixtures build a menu and a scroll
 * view on top of the first and drive them with touches, one phase per frame.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "RenderRecorder.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/storage/Files.h"

namespace enginetest {
namespace {

using namespace engine;

// The drawable nodes without any GL: sizes, layout and touch behaviour are all known headless.
class RenderNodesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folder.
        root_ = std::filesystem::temp_directory_path() / ("vimo_render_nodes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        Files::instance().setAssetRoot(root_.string());
        std::filesystem::copy_file(VIMO_TEST_DATA "/../golden/data/DejaVuSans.ttf", root_ / "DejaVuSans.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        // The cache and the log-once memory are shared by the whole process. A picture or a
        // warning left over from an earlier test under the same name would upset the counts of
        // this one.
        TextureCache::instance().removeAll();
        Log::resetOnce();
        Log::setSink([this](LogLevel, const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is taken away before the fixture is destroyed.
        Log::setSink({});
        TextureCache::instance().removeAll();
        std::filesystem::remove_all(root_);
        EngineTest::TearDown();
    }
    // Each byte, alpha included, is 200, as the tests look at sizes and coordinates and not at
    // colours. The last argument of stbi_write_png is the length of a row in bytes, w * 4. A
    // failed ASSERT leaves this helper only, not the test that called it.
    void writePng(const std::string& name, int w, int h) {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 200);
        std::filesystem::create_directories((root_ / name).parent_path());
        ASSERT_TRUE(stbi_write_png((root_ / name).string().c_str(), w, h, 4, px.data(), w * 4));
    }
    // Binary mode keeps the text byte for byte on every platform. ASSERT_NE returns without a
    // value, so this helper has to stay void.
    void writeFile(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((root_ / name).parent_path());
        FILE* f = std::fopen((root_ / name).string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Counts lines, not occurrences: a line that holds the part twice still adds one.
    int loggedContaining(const std::string& part) const {
        int n = 0;
        for (const auto& l : logged) n += l.find(part) != std::string::npos;
        return n;
    }
    // One touch phase ('d'own, 'm'ove, 'u'p) delivered in its own frame.
    void touch(char phase, float x, float y) {
        // The queued touch is delivered by the frame run at the end, so its effect can be checked
        // on return. Any other letter queues nothing but still runs a frame.
        Director& d = Director::instance();
        if (phase == 'd') d.queueTouchBegan({x, y});
        if (phase == 'm') d.queueTouchMoved({x, y});
        if (phase == 'u') d.queueTouchEnded({x, y});
        frames(1);
    }
    // Relative to the asset root, where SetUp puts a copy of the font.
    static std::string fontPath() { return "DejaVuSans.ttf"; }

    std::filesystem::path root_;
    // Filled by the sink from SetUp, one entry per logged line.
    std::vector<std::string> logged;
};

TEST_F(RenderNodesTest, SpriteKnowsItsPictureSizeWithoutGl) {
    writePng("pieces/red.png", 84, 60);
    RefPtr<Sprite> s = Sprite::create("pieces/red.png");
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(84, 60));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Compares texture pointers, so an equal picture decoded a second time would fail here.
    EXPECT_EQ(Sprite::create("pieces/red.png")->getTexture(), s->getTexture()) << "decoded once, then cached";
}

TEST_F(RenderNodesTest, MissingOrBrokenPictureGivesAnEmptySpriteLoggedOnce) {
    writeFile("broken.png", "not a picture at all");
    // The first file does not exist, the second exists but cannot be decoded; both must end the
    // same way.
    for (const char* path : {"nowhere.png", "broken.png"}) {
        SCOPED_TRACE(path);
        RefPtr<Sprite> a = Sprite::create(path);
        // The second sprite on the same path is what shows that the failure is not logged again.
        RefPtr<Sprite> b = Sprite::create(path);
        EXPECT_EQ(a->getTexture(), nullptr);
        EXPECT_EQ(a->getContentSize(), Size(0, 0));
        EXPECT_EQ(loggedContaining(path), 1);
        RecordingRenderer r;
        r.frame(*a);
        EXPECT_TRUE(r.sent.empty());
    }
}

TEST_F(RenderNodesTest, AtlasGlyphsCountRowByRowFromTheFirstCharacter) {
    // Reads which picture (and which picture coordinates) each batch names; shared pages would name
    // the page instead.
    engine::TextureCache::ScopedAtlas atlasOff(false);
    writePng("digits.png", 40, 30);  // 4 columns x 2 rows of 10 x 15
    // The sheet has 8 cells, so ';' (11 places after '0') has no glyph in it. It still takes up a
    // cell in the layout: six characters of 10 make the width 60.
    RefPtr<AtlasLabel> label = AtlasLabel::create("0;1500", "digits.png", 10, 15, '0');
    EXPECT_EQ(label->getContentSize(), Size(60, 15));
    struct Case {
        char c;
        int index;
    };
    // Index is the character minus '0', valid from 0 to 7 here. '8' would be the ninth cell and
    // '/' lies just before '0', so both give -1.
    for (Case k : {Case{'0', 0}, Case{'3', 3}, Case{'4', 4}, Case{'7', 7}, Case{'8', -1}, Case{'/', -1}}) {
        EXPECT_EQ(label->glyphIndex(k.c), k.index) << k.c;
    }
    // A full digit sheet: ':' and ';' are the cells after '9'.
    writePng("sheet.png", 120, 15);
    RefPtr<AtlasLabel> full = AtlasLabel::create(":20", "sheet.png", 10, 15, '0');
    EXPECT_EQ(full->glyphIndex(':'), 10);
    EXPECT_EQ(full->glyphIndex(';'), 11);
    RecordingRenderer r;
    r.frame(*full);
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.sent[0].vertices.size(), 12u) << "three glyphs, one quad each";
    // The first glyph is ':', cell 10 of 12 in a single row, so its left edge is at 100 of 120
    // pixels, which is 10/12.
    EXPECT_NEAR(r.sent[0].vertices[0].u, 10.0f / 12.0f, 1e-6f);
    // A new string has to update the size too: six glyphs of 10 instead of three.
    full->setString("123456");
    EXPECT_EQ(full->getContentSize(), Size(60, 15));
}

TEST_F(RenderNodesTest, TextLabelWrapsAtSpacesAndKnowsItsSizeWithoutGl) {
    RefPtr<TextLabel> free = TextLabel::create("Gold", fontPath(), 30);
    EXPECT_EQ(free->lineCount(), 1);
    EXPECT_GT(free->getContentSize().width, 30);
    EXPECT_GE(free->getContentSize().height, 30) << "a line is at least the font size high";

    // The box is the content size whatever the text needs; only the line count depends on the
    // wrapping. Widening it later must therefore wrap the same text anew.
    RefPtr<TextLabel> boxed = TextLabel::create("one two three four five six", fontPath(), 20, {90, 200},
                                                TextHAlign::Left, TextVAlign::Top);
    EXPECT_EQ(boxed->getContentSize(), Size(90, 200));
    EXPECT_GE(boxed->lineCount(), 3);
    int wrapped = boxed->lineCount();
    boxed->setDimensions({1000, 200});
    EXPECT_EQ(boxed->lineCount(), 1) << "a wide box holds it on one line (was " << wrapped << ")";

    // Splits into "a", "b", an empty line and "c".
    RefPtr<TextLabel> lines = TextLabel::create("a\nb\n\nc", fontPath(), 20);
    EXPECT_EQ(lines->lineCount(), 4) << "explicit line breaks, an empty line included";

    // There is no space to break at, so the word itself is split, and the label keeps the box's
    // width of 60.
    RefPtr<TextLabel> longWord = TextLabel::create("Supercalifragilistic", fontPath(), 20, {60, 0});
    EXPECT_GT(longWord->lineCount(), 1) << "a word wider than the box is cut";
    EXPECT_EQ(longWord->getContentSize().width, 60);

    RefPtr<TextLabel> utf8 = TextLabel::create("Zoë – 5€", fontPath(), 20);
    EXPECT_EQ(utf8->lineCount(), 1);
    // 0xFF and 0xFE can never occur in UTF-8, so neither byte can be taken as the start of a
    // longer character.
    RefPtr<TextLabel> broken = TextLabel::create(std::string("ok\xff\xfe"), fontPath(), 20);
    EXPECT_EQ(broken->lineCount(), 1) << "bad UTF-8 bytes read as replacement characters";
}

TEST_F(RenderNodesTest, TextLabelWithAMissingFontIsEmptyAndLoggedOnce) {
    RefPtr<TextLabel> a = TextLabel::create("hello", "fonts/none.ttf", 20, {100, 40});
    // The first label has a box and the second has none, yet the shared font path must be logged
    // only once for both.
    RefPtr<TextLabel> b = TextLabel::create("again", "fonts/none.ttf", 20);
    // The box survives the missing font, so a layout built around the label does not collapse.
    EXPECT_EQ(a->getContentSize(), Size(100, 40));
    EXPECT_EQ(a->lineCount(), 0);
    EXPECT_EQ(loggedContaining("fonts/none.ttf"), 1);
    RecordingRenderer r;
    r.frame(*a);
    EXPECT_TRUE(r.sent.empty());
}

TEST_F(RenderNodesTest, RadialProgressSweepsClockwiseFromTwelve) {
    RefPtr<Sprite> s =
        Sprite::createWithTexture(Texture::createFromPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4)));
    RefPtr<ProgressTimer> p = ProgressTimer::create(s);
    // The expected outline for one setting: the centre first, then the points along the picture's
    // edge in sweep order.
    struct Case {
        float percent;
        bool reverse;
        std::vector<Vec2> fan;
    };
    // With y pointing up, the sweep starts at the top middle (32, 64) and adds each corner it
    // passes. 25% is a quarter turn: past (64, 64) to the right middle (64, 32). Reversed, it is
    // mirrored in x and ends at (0, 32). 100% passes all four corners and closes at its starting
    // point, while 0% has no points at all rather than a flat fan.
    const Case cases[] = {
        {0, false, {}},
        {25, false, {{32, 32}, {32, 64}, {64, 64}, {64, 32}}},
        {50, false, {{32, 32}, {32, 64}, {64, 64}, {64, 0}, {32, 0}}},
        {25, true, {{32, 32}, {32, 64}, {0, 64}, {0, 32}}},
        {100, false, {{32, 32}, {32, 64}, {64, 64}, {64, 0}, {0, 0}, {0, 64}, {32, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << (c.reverse ? " reversed" : ""));
        p->setReverseDirection(c.reverse);
        p->setPercentage(c.percent);
        std::vector<Vec2> fan = p->shapePoints();
        // The sizes must match before the loop, which indexes both lists with the same counter.
        ASSERT_EQ(fan.size(), c.fan.size());
        for (size_t i = 0; i < fan.size(); ++i) {
            EXPECT_NEAR(fan[i].x, c.fan[i].x, 1e-3f) << i;
            EXPECT_NEAR(fan[i].y, c.fan[i].y, 1e-3f) << i;
        }
    }
    // Values outside 0 to 100 are clamped when set, not when drawn, so the getter already returns
    // the limit.
    p->setPercentage(150);
    EXPECT_EQ(p->getPercentage(), 100);
    p->setPercentage(-3);
    EXPECT_EQ(p->getPercentage(), 0);
}

TEST_F(RenderNodesTest, BarProgressGrowsFromItsMidpoint) {
    RefPtr<Sprite> s =
        Sprite::createWithTexture(Texture::createFromPixels(100, 20, std::vector<uint8_t>(100 * 20 * 4)));
    RefPtr<ProgressTimer> p = ProgressTimer::create(s);
    p->setType(ProgressTimer::Type::Bar);
    // The midpoint's x of 0 pins the left edge, and the change rate lets only the width follow the
    // percentage. 30% of 100 gives x from 0 to 30, with the full height of 20.
    p->setMidpoint({0, 0.5f});
    p->setBarChangeRate({1, 0});
    p->setPercentage(30);
    std::vector<Vec2> q = p->shapePoints();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NEAR(q[0].x, 0, 1e-3f);
    EXPECT_NEAR(q[1].x, 30, 1e-3f);
    EXPECT_NEAR(q[0].y, 0, 1e-3f);
    EXPECT_NEAR(q[2].y, 20, 1e-3f);
}

TEST_F(RenderNodesTest, RenderTextureBuildsHeadlessWithAnEmptyPictureOfItsSize) {
    RefPtr<RenderTexture> rt = RenderTexture::create(300, 200);
    EXPECT_EQ(rt->getTexture()->getContentSize(), Size(300, 200));
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(300, 200));
    // Without a renderer the whole sequence of begin, visit and end must still run through, so
    // callers need no headless branch of their own.
    rt->beginWithClear(0, 0, 0, 0.8f);
    EXPECT_FALSE(rt->isDrawing()) << "no renderer, nothing to draw into";
    // The temporary sprite lives until the end of this statement, long enough for the visit.
    rt->visitNode(Sprite::create().get());
    rt->end();
}

TEST_F(RenderNodesTest, RenderTextureDrawsIntoItsTargetAndBack) {
    RecordingRenderer r;
    // The render texture finds its renderer through the director, so the recorder is installed
    // there before begin is called.
    Director::instance().setRenderer(&r);
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 64);
    RefPtr<Sprite> s =
        Sprite::createWithTexture(Texture::createFromPixels(4, 4, std::vector<uint8_t>(64, 255)));
    rt->begin();
    EXPECT_TRUE(rt->isDrawing());
    rt->visitNode(s);
    rt->end();
    EXPECT_FALSE(rt->isDrawing());
    // Here frame() is not used, so the batch was sent by the render texture's own begin, visit and
    // end.
    ASSERT_EQ(r.sent.size(), 1u);
    // The recorder is a local of this test, so the director must not keep pointing at it.
    Director::instance().setRenderer(nullptr);
}

TEST_F(RenderNodesTest, ParticleFileSettingsAreReadTolerantly) {
    // The raw string starts right at the XML declaration, which may have nothing before it. The
    // entries cover whole and real numbers, a space between key and value, a text, a flag, an
    // unknown key with a nested array, and a number that cannot be read.
    const std::string plist = R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>maxParticles</key><integer>30</integer>
        <key>duration</key> <real>0.5</real>
        <key>particleLifespan</key><real>0.25</real>
        <key>angle</key><real>270</real>
        <key>gravityy</key><real>-100</real>
        <key>startColorRed</key><real>0.5</real>
        <key>textureFileName</key><string>fx/star.png</string>
        <key>blendAdditive</key><true/>
        <key>somethingElse</key><array><string>ignored</string></array>
        <key>speed</key><real>oops</real>
    </dict></plist>)";
    ParticleConfig c;
    std::string error;
    ASSERT_TRUE(ParticleConfig::parse(plist, c, error)) << error;
    EXPECT_EQ(c.maxParticles, 30);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_FLOAT_EQ(c.lifespan, 0.25f);
    EXPECT_FLOAT_EQ(c.angle, 270);
    // The doubled y belongs to the key: "gravityy" is the y part of the gravity.
    EXPECT_FLOAT_EQ(c.gravity.y, -100);
    EXPECT_FLOAT_EQ(c.startColor[0], 0.5f);
    EXPECT_EQ(c.textureFileName, "fx/star.png");
    EXPECT_TRUE(c.blendAdditive);
    // Compared with a fresh config instead of a fixed number, so the test holds if the default
    // changes.
    EXPECT_FLOAT_EQ(c.speed, ParticleConfig{}.speed) << "an unreadable number keeps the default";

    ParticleConfig none;
    // A list with an array and no dict has no settings to read, so it is refused with a message,
    // unlike a dict with single bad entries.
    EXPECT_FALSE(ParticleConfig::parse("<plist><array/></plist>", none, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(RenderNodesTest, OversizedContentIsRefusedInsteadOfTakingAllMemory) {
    ParticleConfig c;
    std::string error;
    // 1e12 does not fit a 32-bit integer and comes out as the limit of 10000. The bare dict,
    // without a plist around it, is accepted as well.
    ASSERT_TRUE(ParticleConfig::parse("<dict><key>maxParticles</key><real>1e12</real></dict>", c, error));
    EXPECT_EQ(c.maxParticles, 10000);

    // The box would need 10,000,000,000 pixels, so no texture is made.
    RefPtr<TextLabel> huge = TextLabel::create("big", fontPath(), 20, {100000, 100000});
    EXPECT_EQ(huge->getTexture(), nullptr);
    EXPECT_EQ(huge->getContentSize(), Size(100000, 100000)) << "the layout keeps its size";
    EXPECT_EQ(loggedContaining("too big"), 1);
}

TEST_F(RenderNodesTest, ParticleEmitterWithADurationStopsAndLeavesWhenEmpty) {
    // With frames of 1/60 s, 15 frames are 0.25 s, inside the 0.5 s of emission. After 35 frames
    // (0.58 s) emission has ended, and after 75 (1.25 s) the last particles, born by about 0.5 s
    // and living 0.5 s, are gone.
    ParticleConfig c;
    c.maxParticles = 20;
    c.lifespan = 0.5f;
    c.duration = 0.5f;
    // The test keeps its own reference, so the emitter can still be asked for its parent after it
    // has left the scene.
    RefPtr<ParticleEmitter> e = ParticleEmitter::createWithConfig(c);
    e->setAutoRemoveOnFinish(true);
    scene->addChild(e);
    frames(15);
    EXPECT_GT(e->particleCount(), 0u);
    EXPECT_LE(e->particleCount(), 20u);
    EXPECT_TRUE(e->isActive());
    frames(20);
    EXPECT_FALSE(e->isActive());
    frames(40);
    EXPECT_EQ(e->particleCount(), 0u);
    EXPECT_EQ(e->getParent(), nullptr) << "removed once its last particle died";
}

TEST_F(RenderNodesTest, ParticleEmitterFromAMissingFileEmitsNothing) {
    RefPtr<ParticleEmitter> e = ParticleEmitter::create("fx/none.plist");
    scene->addChild(e);
    frames(30);
    EXPECT_EQ(e->particleCount(), 0u);
    // The emitter stays usable in the scene, so the log line is the visible sign of the missing
    // file.
    EXPECT_EQ(loggedContaining("fx/none.plist"), 1);
}

TEST_F(RenderNodesTest, MotionStreakLeavesPointsThatFadeAway) {
    // Points fade after 0.25 s and must be at least 5 apart. Steps of 10 add one point per frame,
    // and ten frames take only 0.17 s, so none has faded when they are counted.
    RefPtr<MotionStreak> streak = MotionStreak::create(0.25f, 5, 10, {255, 255, 255}, "");
    scene->addChild(streak);
    for (int i = 0; i < 10; ++i) {
        streak->setPosition(float(i * 10), 0);
        frames(1);
    }
    EXPECT_EQ(streak->pointCount(), 10u);
    // Only 2 away from the last point at 90.
    streak->setPosition(92, 0);  // closer than the minimum segment
    frames(1);
    EXPECT_EQ(streak->pointCount(), 10u) << "a step shorter than the minimum segment adds no point";
    // Half a second at rest is twice the fade time; at most one point may remain.
    frames(30);
    EXPECT_LE(streak->pointCount(), 1u);
}

// A menu of one item at (200, 300), 100 x 60.
class MenuTest : public RenderNodesTest {
protected:
    void SetUp() override {
        RenderNodesTest::SetUp();
        normal =
            Sprite::createWithTexture(Texture::createFromPixels(100, 60, std::vector<uint8_t>(100 * 60 * 4)));
        pressed =
            Sprite::createWithTexture(Texture::createFromPixels(100, 60, std::vector<uint8_t>(100 * 60 * 4)));
        // Counts the calls through the fixture, so a test can tell one firing from two.
        item = MenuItem::create(normal, pressed, [this](MenuItem*) { ++fired; });
        item->setPosition(200, 300);
        menu = Menu::create();
        menu->addItem(item);
        scene->addChild(menu);
        frames(1);
    }
    // Kept by the fixture so the tests can see which of the two pictures is shown.
    RefPtr<Sprite> normal, pressed;
    RefPtr<MenuItem> item;
    RefPtr<Menu> menu;
    int fired = 0;
};

TEST_F(MenuTest, HighlightsWhileHeldAndFiresOnReleaseInside) {
    touch('d', 210, 310);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Leaving the item does not end the press: the menu goes on following the touch, so moving
    // back lights the item up again.
    touch('m', 400, 310);  // off the item: no highlight
    EXPECT_FALSE(pressed->isVisible());
    touch('m', 220, 290);  // back on it
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_EQ(fired, 0);
    touch('u', 220, 290);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(MenuTest, ReleaseOutsideOrADisabledItemDoesNotFire) {
    touch('d', 210, 310);
    touch('u', 500, 500);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(normal->isVisible());
    item->setEnabled(false);
    touch('d', 210, 310);
    touch('u', 210, 310);
    EXPECT_EQ(fired, 0);
    // Enabled again, so that only the place where the next touch begins can keep the item from
    // firing.
    item->setEnabled(true);
    touch('d', 10, 10);  // not on any item: the menu does not take the touch
    touch('u', 210, 310);
    EXPECT_EQ(fired, 0);
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenu) {
    // Replaces the fixture's callback, so it has to count for itself. It takes the menu out of the
    // scene while the menu is still handling the release; the fixture's reference keeps the menu
    // there to be checked afterwards.
    item->setCallback([this](MenuItem*) {
        ++fired;
        menu->removeFromParent();
    });
    touch('d', 210, 310);
    touch('u', 210, 310);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(menu->getParent(), nullptr);
}

// A 200 x 300 view at (100, 100) onto a 200 x 1000 column.
class ScrollViewTest : public RenderNodesTest {
protected:
    void SetUp() override {
        RenderNodesTest::SetUp();
        content = Node::create();
        content->setContentSize({200, 1000});
        view = ScrollView::create({200, 300}, content);
        view->setPosition(100, 100);
        scene->addChild(view);
        // With y pointing up, the lowest offset shows the top of the content: 300 - 1000 = -700.
        view->setContentOffset(view->minContainerOffset());  // shows the content's top
        frames(1);
    }
    // Leaves the finger down, so a test can look at the offset during the drag. From 150 to 250 in
    // 5 steps the moves land on 170, 190, 210, 230 and 250, one per frame. x = 200 is the middle
    // of the view.
    void press(float fromY, float toY, int steps) {
        touch('d', 200, fromY);
        for (int i = 1; i <= steps; ++i) touch('m', 200, fromY + (toY - fromY) * float(i) / float(steps));
    }
    // The full gesture, released where the last move ended.
    void drag(float fromY, float toY, int steps) {
        press(fromY, toY, steps);
        touch('u', 200, toY);
    }
    float offsetY() const { return view->getContentOffset().y; }
    RefPtr<Node> content;
    RefPtr<ScrollView> view;
};

TEST_F(ScrollViewTest, OffsetLimitsFollowTheContentHeight) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    view->setContentOffset({0, -350});
    EXPECT_EQ(offsetY(), -350);
    view->setContentOffset({0, -100}, true);
    EXPECT_EQ(offsetY(), -350) << "animated: not there at once";
    // 12 frames are 0.2 s, by which time the animated move has to be over.
    frames(12);
    EXPECT_FLOAT_EQ(offsetY(), -100);
}

TEST_F(ScrollViewTest, ADragMovesTheContentAndGlidesOnAfterRelease) {
    view->setContentOffset({0, -700});
    press(150, 250, 5);
    // 100 of finger travel less the dead zone of 7 leaves 93, so the offset is -607.
    EXPECT_NEAR(offsetY(), -700 + 100 - 7, 0.01f) << "the content follows the finger after a small dead zone";
    touch('u', 200, 250);
    float released = offsetY();
    frames(10);
    EXPECT_GT(offsetY(), released + 5) << "inertia";
    // Five seconds, ample time for the glide to run out; then ten more frames must not change the
    // offset at all.
    frames(300);
    float rest = offsetY();
    frames(10);
    EXPECT_EQ(offsetY(), rest) << "the glide comes to rest";
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, PullingPastAnEndSpringsBack) {
    // 0 is the upper limit of the offset, so any upward pull is overshoot from the start.
    view->setContentOffset({0, 0});
    press(150, 300, 5);  // pulls the content up, past its bottom end
    EXPECT_GT(offsetY(), 0);
    EXPECT_LT(offsetY(), 150 - 7) << "an overshoot follows the finger only partly";
    touch('u', 200, 300);
    // Four seconds for the spring to bring the content back to its end.
    frames(240);
    EXPECT_NEAR(offsetY(), 0, 0.01f);

    view->setBounceable(false);
    view->setContentOffset({0, 0});
    drag(150, 250, 5);
    EXPECT_EQ(offsetY(), 0) << "without bounce the content stops at its end";
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreNotTaken) {
    view->setContentOffset({0, -700});
    // The height is within the view's 100 to 400, so only x = 50, left of its edge at 100, rules
    // the touch out.
    touch('d', 50, 250);  // left of the view
    touch('m', 50, 350);
    touch('u', 50, 350);
    EXPECT_EQ(offsetY(), -700);
}

}  // namespace
}  // namespace enginetest
