#include <algorithm>
#include <functional>

#include "GoldenFixture.h"
#include "TestPictures.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

namespace goldentest {
namespace {

using namespace engine;

// A frame that draws only where it differs from the last one must leave every pixel as drawing the
// whole frame would. Each step changes the stage, draws it with the kept frame, reads it, then draws the
// same stage whole and compares pixel for pixel.
class PartialRedrawTest : public GoldenTest {
protected:
    void SetUp() override {
        GoldenTest::SetUp();
        if (!platform()) return;
        ASSERT_TRUE(renderer().isFrameKept()) << "an offscreen frame stays as drawn";
        buildStage();
    }

public:
    void buildStage() {
        stage = Node::create();
        stage->addChild(ColorLayer::create({40, 40, 60, 255}, kSize, kSize).get());
        // Drawn right after the background: what bursts in it comes early in the frame's order.
        burst = Node::create();
        stage->addChild(burst);
        mover = Sprite::createWithTexture(quadrants(32));
        mover->setPosition(40, 40);
        stage->addChild(mover);
        veil = Sprite::createWithTexture(solid(48, 48, {255, 255, 0, 255}));
        veil->setPosition(56, 56);
        veil->setOpacity(128);
        stage->addChild(veil);

        // A round window onto a picture, both of which may move.
        disc = Sprite::createWithTexture(discWithFaintRing(64, 24, 30));
        clip = ClippingNode::create(disc);
        clip->setAlphaThreshold(0.5f);
        clip->setPosition(190, 60);
        clipped = Sprite::createWithTexture(quadrants(64));
        clip->addChild(clipped);
        stage->addChild(clip);

        // A scroll view's scissor around a tall column.
        RefPtr<Node> column = Node::create();
        column->setContentSize({60, 200});
        column->addChild(ColorLayer::create({90, 0, 90, 255}, 60, 200).get());
        for (int i = 0; i < 4; ++i) {
            RefPtr<Sprite> s = Sprite::createWithTexture(quadrants(40));
            s->setPosition(30, 25 + 50 * i);
            column->addChild(s);
            if (i == 1) scrolled = s;
        }
        scroll = ScrollView::create({60, 80}, column.get());
        scroll->setPosition(170, 150);
        stage->addChild(scroll);

        // A picture drawn at run time, shown by a sprite.
        canvas = RenderTexture::create(48, 48);
        paint({255, 0, 0, 255});
        RefPtr<Sprite> shown = Sprite::createWithTexture(canvas->getTexture());
        shown->setPosition(60, 190);
        stage->addChild(shown);
    }

    void paint(Color4B colour) {
        canvas->beginWithClear(0, 0, 0, 0);
        RefPtr<ColorLayer> fill = ColorLayer::create(colour, 24, 24);
        fill->setPosition(12, 12);
        canvas->visitNode(fill.get());
        canvas->end();
    }

    Image draw() {
        Renderer& r = renderer();
        r.beginFrame({float(kSize), float(kSize)}, {float(kSize), float(kSize)});
        stage->visit(r, Affine::identity(), DrawState{});
        r.endFrame();
        Image img;
        img.rgba = r.readPixels(img.width, img.height);
        return img;
    }

    // Pixels that differ between two frames read back the same way.
    static int differing(const Image& a, const Image& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
            if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2])
                ++n;
        return n;
    }

    RefPtr<Node> stage;
    RefPtr<Sprite> mover, veil, disc, clipped, scrolled;
    RefPtr<ClippingNode> clip;
    RefPtr<ScrollView> scroll;
    RefPtr<RenderTexture> canvas;
    RefPtr<Node> extra;
    RefPtr<Node> burst;
};

TEST_F(PartialRedrawTest, EveryFrameEqualsTheWholeFrame) {
    struct Step {
        const char* what;
        std::function<void(PartialRedrawTest&)> change;
        bool partial;  // the frame should draw less than the whole
    };
    const long whole = long(kSize) * kSize;
    const std::vector<Step> steps = {
        {"nothing changed", [](auto&) {}, true},
        {"a sprite moved by a pixel", [](auto& t) { t.mover->setPosition(41, 40); }, true},
        {"a sprite moved by less than a pixel", [](auto& t) { t.mover->setPosition(41.3f, 40.6f); }, true},
        {"a sprite over it faded", [](auto& t) { t.veil->setOpacity(60); }, true},
        {"a sprite faded out to nothing", [](auto& t) { t.veil->setOpacity(0); }, true},
        {"and came back", [](auto& t) { t.veil->setOpacity(200); }, true},
        {"a sprite recoloured",
         [](auto& t) {
             t.mover->setColor({255, 128, 128});
         },
         true},
        {"a sprite went to the front", [](auto& t) { t.mover->setZOrder(5); }, true},
        {"a node added",
         [](auto& t) {
             t.extra = Sprite::createWithTexture(solid(20, 20, {0, 255, 255, 255}));
             t.extra->setPosition(120, 30);
             t.stage->addChild(t.extra);
         },
         true},
        {"a node removed", [](auto& t) { t.extra->removeFromParent(); }, true},
        {"a node added beneath the others and another far away moved",
         [](auto& t) {
             t.extra = Sprite::createWithTexture(solid(20, 20, {0, 255, 255, 255}));
             t.extra->setPosition(50, 50);
             t.extra->setZOrder(-1);
             t.stage->addChild(t.extra);
             t.disc->setPosition(-10, 5);
         },
         true},
        {"it went again", [](auto& t) { t.extra->removeFromParent(); }, true},
        {"a burst of twenty sparks early in the order, in one corner",
         [](auto& t) {
             for (int i = 0; i < 20; ++i) {
                 RefPtr<Sprite> spark = Sprite::createWithTexture(solid(6, 6, {255, 200, 40, 255}));
                 spark->setPosition(12.0f + float(i % 5) * 7, 240.0f - float(i / 5) * 7);
                 t.burst->addChild(spark);
             }
         },
         true},
        {"the sparks gone", [](auto& t) { t.burst->removeAllChildren(); }, true},
        {"the clipped picture moved inside its stencil", [](auto& t) { t.clipped->setPosition(9, -7); },
         true},
        {"the stencil moved", [](auto& t) { t.disc->setPosition(-12, 5); }, true},
        {"the clipping turned inverted", [](auto& t) { t.clip->setInverted(true); }, true},
        {"the scroll view's content scrolled",
         [](auto& t) {
             t.scroll->setContentOffset({0, -37});
         },
         true},
        {"a picture in the scroll view changed, its neighbours not",
         [](auto& t) {
             t.scrolled->setColor({128, 255, 128});
         },
         true},
        {"the scroll view moved", [](auto& t) { t.scroll->setPosition(150, 140); }, true},
        {"the picture drawn at run time changed",
         [](auto& t) {
             t.paint({0, 0, 255, 255});
         },
         true},
        {"two things far apart changed",
         [](auto& t) {
             t.mover->setPosition(30, 30);
             t.scroll->setContentOffset({0, -60});
         },
         true},
        {"a sprite left the frame", [](auto& t) { t.mover->setPosition(-100, 40); }, true},
    };
    draw();  // the first frame is drawn whole
    EXPECT_EQ(renderer().drawnPixelsLastFrame(), whole);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*this);
        Image kept = draw();
        long drawn = renderer().drawnPixelsLastFrame();
        renderer().forgetLastFrame();
        Image full = draw();
        ASSERT_EQ(renderer().drawnPixelsLastFrame(), whole) << "the reference is drawn whole";
        EXPECT_EQ(differing(kept, full), 0);
        if (step.partial) {
            EXPECT_LT(drawn, whole / 2) << "only the part that changed is drawn";
        }
    }
    // Nothing changed since the last frame: nothing is drawn.
    draw();
    EXPECT_EQ(renderer().drawnPixelsLastFrame(), 0);
    EXPECT_EQ(renderer().drawnRectsLastFrame(), 0);
}

TEST_F(PartialRedrawTest, FramesThatCannotTrustTheLastOneAreDrawnWhole) {
    const long whole = long(kSize) * kSize;
    draw();
    mover->setPosition(44, 40);
    draw();
    ASSERT_LT(renderer().drawnPixelsLastFrame(), whole);

    // Drawn into the frame outside a frame: the last record no longer says what the frame holds.
    renderer().clear(1, 0, 0, 1);
    Image afterClear = draw();
    EXPECT_EQ(renderer().drawnPixelsLastFrame(), whole);
    expectPixel(afterClear, 250, 250, 40, 40, 60, 0);

    // A new frame size.
    renderer().beginFrame({float(kSize), float(kSize)}, {float(kSize) * 2, float(kSize) * 2});
    stage->visit(renderer(), Affine::identity(), DrawState{});
    renderer().endFrame();
    EXPECT_EQ(renderer().drawnPixelsLastFrame(), whole * 4);
    draw();
    EXPECT_EQ(renderer().drawnPixelsLastFrame(), whole);

    // A window that does not keep its back buffer across a present.
    renderer().setFrameKept(false);
    draw();
    renderer().markPresented();
    draw();
    EXPECT_EQ(renderer().drawnPixelsLastFrame(), whole);
    renderer().setFrameKept(true);
    draw();
    EXPECT_EQ(renderer().drawnPixelsLastFrame(), whole) << "the first kept frame";
    draw();
    EXPECT_EQ(renderer().drawnPixelsLastFrame(), 0);
}

// A level's backdrop (its ground with the cells on it, one opaque picture) composed again only where its
// cells changed, and the frame drawn again only where that part shows. Each step is compared with the
// same stage given a fresh backdrop, composed whole: a part too small leaves a cell's old pixels in the
// picture or on the frame, a part misplaced (turned over, say) leaves them elsewhere.
TEST_F(PartialRedrawTest, ABackdropComposedInPartEqualsOneComposedWhole) {
    RefPtr<Node> board = Node::create();
    RefPtr<ColorLayer> ground = ColorLayer::create({60, 70, 80, 255}, kSize, kSize);
    board->addChild(ground.get(), -1);
    RefPtr<Texture> cellPicture = solid(24, 24, {200, 200, 255, 160});
    std::vector<RefPtr<Sprite>> cells;
    // Low on the frame and to its left, so a part turned over or mirrored lands on other cells.
    const float places[][2] = {{30, 30}, {54, 30}, {78, 30}, {30, 54}, {90, 40}, {200, 220}};
    for (const auto& p : places) {
        cells.push_back(Sprite::createWithTexture(cellPicture));
        cells.back()->setPosition(p[0], p[1]);
        board->addChild(cells.back(), 0);
    }
    RefPtr<Sprite> piece = Sprite::createWithTexture(solid(10, 10, {255, 255, 0, 255}));
    piece->setPosition(54, 30);
    board->addChild(piece, 1000);
    stage = board;
    stage->onEnter();
    auto freshBackdrop = [&] { board->keepChildrenBelowAsBackdrop(1000, nullptr); };
    freshBackdrop();
    draw();
    draw();  // still for a frame: the next change composes the backdrop, not draws the cells directly

    struct Step {
        const char* what;
        std::function<void()> change;
        bool partial;  // composed and drawn again only around the change
    };
    RefPtr<Sprite> layer, added;
    const std::vector<Step> steps = {
        {"a cell recoloured",
         [&] {
             cells[1]->setColor({255, 120, 120});
         },
         true},
        {"a cell moved a little", [&] { cells[0]->setPosition(27.5f, 33); }, true},
        {"a cell moved over its neighbour", [&] { cells[2]->setPosition(66, 36); }, true},
        {"a ground layer laid on a cell",
         [&] {
             layer = Sprite::createWithTexture(solid(20, 20, {120, 60, 0, 200}));
             layer->setPosition(12, 12);
             cells[3]->addChild(layer);
         },
         true},
        {"the ground layer washed away", [&] { layer->setOpacity(0); }, true},
        {"a cell cleared", [&] { cells[4]->removeFromParent(); }, true},
        {"a cell falling frame after frame, drawn directly, then still",
         [&] {
             for (int i = 1; i <= 3; ++i) {
                 cells[3]->setPosition(30, 54 + 10.0f * i);
                 draw();
             }
             cells[3]->setPosition(30, 90);
         },
         false},  // the frame turns from the picture to the cells drawn directly and back: whole
        {"a cell added",
         [&] {
             added = Sprite::createWithTexture(cellPicture);
             added->setPosition(120, 30);
             board->addChild(added, 0);
         },
         true},
        {"two cells far apart changed",
         [&] {
             cells[1]->setColor({255, 255, 255});
             cells[5]->setColor({0, 0, 0});
         },
         false},  // one part around both: most of the frame
        {"two overlapping cells swapped in the drawing order",
         [&] {
             board->reorderChild(cells[2], -1);
             board->reorderChild(cells[2], 0);
         },
         false},
        {"the ground recoloured",
         [&] {
             ground->setColor({20, 90, 30});
         },
         false},
    };
    const long whole = long(kSize) * kSize;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        draw();
        long drawn = renderer().drawnPixelsLastFrame();
        // Cells that were still moving are composed once still.
        Image kept = draw();
        drawn = std::max(drawn, renderer().drawnPixelsLastFrame());
        freshBackdrop();
        renderer().forgetLastFrame();
        Image full = draw();
        draw();
        EXPECT_EQ(differing(kept, full), 0);
        if (step.partial) {
            EXPECT_LT(drawn, whole / 4) << "only around the change";
        }
    }
    stage->onExit();
}

// Pictures joining the shared page while the frame shows others from it: only the new pictures' cells of
// the page changed, so the frame draws again only where a new one shows, and every sprite still shows
// its own picture.
TEST_F(PartialRedrawTest, PicturesJoiningTheSharedPageRedrawOnlyWhereTheyShow) {
    TextureCache::ScopedAtlas atlas(true);
    TextureCache& cache = TextureCache::instance();
    auto picture = [&](const std::string& key, int size, Rgba colour) {
        cache.addTexture(key, solid(size, size, colour));
        return cache.find(key);
    };
    RefPtr<Node> board = Node::create();
    board->addChild(ColorLayer::create({30, 30, 50, 255}, kSize, kSize).get());
    for (int i = 0; i < 6; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(
            picture("piece" + std::to_string(i), 20, {uint8_t(40 * i), 200, 90, 255}));
        s->setPosition(30.0f + 36.0f * float(i), 200);
        board->addChild(s);
    }
    stage = board;
    draw();
    draw();
    const long whole = long(kSize) * kSize;
    ASSERT_EQ(renderer().drawnPixelsLastFrame(), 0);

    // Three pictures join the page in one frame (a label's new glyphs, say); one of them is shown.
    picture("glyph a", 12, {255, 255, 255, 255});
    picture("glyph b", 12, {255, 0, 0, 255});
    RefPtr<Sprite> shown = Sprite::createWithTexture(picture("glyph c", 12, {0, 0, 255, 255}));
    shown->setPosition(40, 60);
    board->addChild(shown);
    Image kept = draw();
    long drawn = renderer().drawnPixelsLastFrame();
    renderer().forgetLastFrame();
    Image full = draw();
    EXPECT_EQ(differing(kept, full), 0);
    EXPECT_LT(drawn, whole / 16) << "only around the new sprite";
    expectPixel(kept, 40, 60, 0, 0, 255, 0);
}

// A render target drawn again after the frame already showed it: the frame's earlier draw must show the
// picture as it was then, not as it ends up.
TEST_F(PartialRedrawTest, APictureRedrawnWithinTheFrameShowsBothVersions) {
    struct Repaint : Node {
        PartialRedrawTest* test = nullptr;
        void visit(Renderer& r, const Affine& t, const DrawState& s) override {
            test->paint({0, 255, 0, 255});
            Node::visit(r, t, s);
        }
    };
    RefPtr<Sprite> second = Sprite::createWithTexture(canvas->getTexture());
    second->setPosition(200, 220);
    auto repaint = RefPtr<Repaint>::adopt(new Repaint());
    repaint->test = this;
    repaint->addChild(second);
    stage->addChild(repaint.get());
    draw();
    paint({255, 0, 0, 255});
    Image img = draw();
    expectPixel(img, 60, 190, 255, 0, 0, 0);   // the first sprite drew the red picture
    expectPixel(img, 200, 220, 0, 255, 0, 0);  // the second, after the repaint, the green one
}

}  // namespace
}  // namespace goldentest
