// What the tutorial puts on the screen: the areas, arrows and panel of a tap page, the hint panel of a
// board step and its before-and-after pictures.
#include <cmath>

#include "TutorialFixture.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace tutorialtest {
namespace {

// The expected and actual rectangles are worked out along different float paths, such as a world
// conversion against the page's own sums, so a 0.01 point difference in each component is
// tolerated.
bool sameRect(engine::Rect a, engine::Rect b) {
    return std::fabs(a.origin.x - b.origin.x) < 0.01f && std::fabs(a.origin.y - b.origin.y) < 0.01f &&
           std::fabs(a.size.width - b.size.width) < 0.01f && std::fabs(a.size.height - b.size.height) < 0.01f;
}

std::string describe(const std::vector<engine::Rect>& rects) {
    std::string s;
    for (const auto& r : rects)
        s += "(" + std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + " " +
             std::to_string(r.size.width) + "x" + std::to_string(r.size.height) + ") ";
    return s;
}

// Which rectangles a tap page clears and how many arrows point at them, by area list.
TEST_F(TutorialTest, TapPageAreasFollowTheirNames) {
    // A case can't hold its rectangles, since they exist only once the level runs with its page
    // up. It names them here instead, one entry per expected cut-out in order, and the switch
    // below turns each name into a rectangle. Cut-outs and arrows are counted apart: "Time" gives
    // two equal cut-outs but one arrow.
    enum Want { Move, Target, Time, Piece, Zero };
    struct Case {
        const char* areas;
        int level;
        const char* extra;
        std::vector<Want> cutOuts;
        int arrows;
    };
    const Case cases[] = {
        {"Move", 801, "", {Move}, 1},
        {"Target,Move", 801, "", {Target, Move}, 2},
        {"", 801, "", {}, 0},
        {"Time", 801, "", {Time, Time}, 1},
        {"Bomb", 801, "", {Zero}, 0},    // no bomb on the board: no arrow, nothing cleared
        {"Clock", 802, "", {Piece}, 1},  // the time charge at (3, 4)
        {"Grid", 801, ", \"GridCoord\": [3, 4]", {Piece}, 1},
        {"Grid", 801, "", {}, 0},                            // no cell named: nothing to repeat
        {"Move,Grid,move", 801, "", {Move, Move, Move}, 1},  // unknown names repeat the previous area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.areas + "\" on level " + std::to_string(c.level));
        // The script must be in place before play(), because giveScript() rewrites the index and
        // drops the manager instance, so that the next one starts with the new script. Each call
        // starts from the shipped index, so only this case's level is added to it.
        giveScript(c.level, script({tapStep("\"tut_swap\"", c.areas, c.extra)}));
        play(c.level);
        ASSERT_NE(page(), nullptr);
        vimo_TutorialManager* t = tutorial();
        // Both the "Clock" and the "Grid" cases point at cell (3, 4). The piece is read in every
        // case, so both fixture levels need one there.
        vimo_Object* piece = map_->getObj(3, 4);
        const engine::Size ps = piece->getContentSize();
        const engine::Vec2 at = map_->convertToWorldSpace(piece->getPosition());
        const bool grid = std::string(c.extra).find("GridCoord") != std::string::npos;
        // A piece's position is its centre, so half its size is taken off to reach the corner. A
        // cell named by GridCoord is cleared one point narrower and lower with the same origin: an
        // 80x80 piece centred on (200, 300) gives (160, 260) with 79x79 for "Grid", but 80x80 for
        // "Clock".
        const engine::Rect pieceRect(at.x - ps.width / 2, at.y - ps.height / 2, ps.width - (grid ? 1 : 0),
                                     ps.height - (grid ? 1 : 0));
        std::vector<engine::Rect> want;
        for (Want w : c.cutOuts) {
            switch (w) {
                case Move:
                    want.push_back(t->getMoveAreaRect());
                    break;
                case Target:
                    want.push_back(t->getTargetAreaRect());
                    break;
                case Time:
                    want.push_back(t->getTimeAreaRect());
                    break;
                case Piece:
                    want.push_back(pieceRect);
                    break;
                case Zero:
                    want.push_back({});
                    break;
            }
        }
        const auto& got = page()->getCutOuts();
        // The loop below indexes both lists by the same position, so a different count has to end
        // the test here.
        ASSERT_EQ(got.size(), want.size()) << describe(got);
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(sameRect(got[i], want[i]))
                << i << ": " << describe(got) << " want " << describe(want);
        EXPECT_EQ(page()->getArrowCount(), c.arrows);
        // The game, page and piece pointers belong to this pass; the next one must fetch them
        // again from the new game.
        fresh();
    }
}

TEST_F(TutorialTest, TapPageStandsOverEverythingWithItsPanelWhereTheScriptSays) {
    giveScript(801, script({tapStep("\"tut_swap\"", "Move")}));
    // startLevel() stops at the frame in which play begins, so the arrow is still at its resting
    // point when it is checked below. Running on for longer first would leave it somewhere in its
    // bob.
    startLevel(801);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->touchPriority(), vimo_GuideLayer::kTouchPriority);
    engine::Node* panel = page()->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), engine::Size(600, 300));
    EXPECT_EQ(panel->getPosition(), engine::Vec2(360, 640));
    EXPECT_EQ(panel->getZOrder(), vimo_GuideLayer::kPanelZ);
    // The text keeps inside the panel's rim, and a "Tap to go on" cue stands under it, inside the panel.
    const engine::Size text = page()->getLabel()->getDimensions();
    const engine::Vec2 textAt = page()->getLabel()->getPosition();
    EXPECT_LE(text.width, 600 - 2 * 20);
    EXPECT_GE(textAt.x - text.width / 2, 20);
    EXPECT_LE(textAt.y + text.height / 2, 300 - 20);
    engine::Node* cue = panel->getChildByName("tapCue");
    ASSERT_NE(cue, nullptr);
    // The cue's upper edge may reach less than one point into the text's box; its lower edge has
    // to stay above the panel's bottom.
    EXPECT_LT(cue->getPositionY() + cue->getContentSize().height / 2, textAt.y - text.height / 2 + 1);
    EXPECT_GT(cue->getPositionY() - cue->getContentSize().height / 2, 0);
    ASSERT_NE(page()->getDarkness(), nullptr);
    EXPECT_EQ(page()->getDarkness()->getPosition(), engine::Vec2(360, 640));
    EXPECT_EQ(page()->getDarkness()->getZOrder(), vimo_GuideLayer::kDarknessZ);

    // The arrow stands 30 points under the area's middle and bobs 10 points up and back.
    const engine::Rect move = tutorial()->getMoveAreaRect();
    engine::Node* arrow = nullptr;
    // The arrow is picked out by its rotation of -90 degrees. The script names just one area, so
    // there is one arrow to find.
    for (const auto& child : page()->getChildren())
        if (child->getRotation() == -90) arrow = child.get();
    ASSERT_NE(arrow, nullptr);
    const engine::Vec2 rest(move.midX(), move.minY() - 30);
    EXPECT_EQ(arrow->getPosition(), rest);
    // Half a second takes the arrow to the top of its bob and another half brings it back, so a
    // full cycle lasts one second.
    seconds(0.5f);
    EXPECT_NEAR(arrow->getPositionY(), rest.y + 10, 0.5f);
    seconds(0.5f);
    EXPECT_NEAR(arrow->getPositionY(), rest.y, 0.5f);
}

// The board keeps its size on a tablet or a landscape screen, and so does the step's hint panel; a tap page
// stretched with the screen's width spanned three boards in landscape, its text on one long line.
TEST_F(TutorialTest, TapPageKeepsItsPanelToTheBoardOnWiderScreens) {
    for (engine::Size frame : {engine::Size(960, 1280), engine::Size(1280, 720)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + "x" +
                     std::to_string(static_cast<int>(frame.height)));
        // Each pass starts with its own new game. The frame size is set after SetUp() and before
        // the level opens, so that the level and its tap page are laid out for that screen.
        TearDown();
        SetUp();
        engine::Director::instance().setFrameSize(frame);
        giveScript(801, script({tapStep("\"tut_swap\"", "Move")}));
        startLevel(801);
        ASSERT_NE(page(), nullptr);
        engine::Node* panel = page()->getPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getContentSize(), engine::Size(600, 300));
        // The visible width depends on the frame, so the script's posX of 360 is no longer the
        // middle: on a visible width of 960 the panel would belong at 480.
        const engine::Size vs = engine::Director::instance().getVisibleSize();
        EXPECT_FLOAT_EQ(panel->getPositionX(), vs.width / 2) << "over the board in the middle of the screen";
    }
}

TEST_F(TutorialTest, EmptyTapPageClosesOnTheFirstTap) {
    // An empty key list still opens a page, with an empty label, and that page counts as the last
    // one. As no step follows it, the same tap also ends the tutorial.
    giveScript(801, script({tapStep("")}));
    play(801);
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(page()->isLastPage());
    EXPECT_EQ(page()->getLabel()->getString(), "");
    tap({360, 640});
    EXPECT_EQ(page(), nullptr);
    EXPECT_TRUE(tutorial()->isTutorialEnd());
}

// The hint panel grows by 32 points for every 20 bytes of text beyond 44.
TEST_F(TutorialTest, HintPanelGrowsWithItsText) {
    struct Case {
        size_t bytes;
        float extra;
    };
    // Only full steps of 20 bytes count: 63 bytes are 19 over the limit and add nothing, 64 are 20
    // over and add 32, 84 are 40 over and add 64.
    const Case cases[] = {{10, 0}, {44, 0}, {63, 0}, {64, 32}, {84, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The hint's text is looked up by key, so the key is put into the text table first.
        // SetUp() destroys that table's instance, which is why every pass loads the line again.
        UINameUtil::sharedUINameUtil()->loadFromContent("test_hint," + std::string(c.bytes, 'a') + "\n");
        giveScript(801, script({boardStep("\"xx11x\"", R"({"tutorialText": "test_hint",
                                        "panelPos": {"posX": 360, "posY": 320}})")}));
        play(801);
        engine::Node* panel = hintPanel();
        ASSERT_NE(panel, nullptr);
        const rapidjson::Document& style = tutorial()->getStyleDocument();
        EXPECT_EQ(panel->getContentSize(),
                  engine::Size(style["panelWidth"].GetFloat(), style["panelHeight"].GetFloat() + c.extra));
        EXPECT_EQ(panel->getPosition(), engine::Vec2(360, 320));
        // The anchor stays at 0.3 of the height whatever the text, so a taller panel grows mostly
        // upwards: of 64 extra points, 19.2 go below the position and 44.8 above it.
        EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.5f, 0.3f));
        fresh();
    }
}

// Pointers to children the panel owns, usable only while the panel stands. One stays null if its
// child isn't found, so callers check all three before use.
struct Pictures {
    engine::NineSlice* left = nullptr;
    engine::NineSlice* right = nullptr;
    engine::Sprite* arrow = nullptr;
};

Pictures picturesOf(engine::Node* panel) {
    Pictures p;
    for (const auto& child : panel->getChildren()) {
        // The boxes carry no names and are told apart by anchor: the left one is anchored at x 0
        // and placed by its left edge, any other counts as the right one, which the tests place by
        // its right edge.
        if (auto* box = dynamic_cast<engine::NineSlice*>(child.get())) {
            (box->getAnchorPoint().x == 0 ? p.left : p.right) = box;
        } else if (auto* s = dynamic_cast<engine::Sprite*>(child.get())) {
            p.arrow = s;
        }
    }
    return p;
}

TEST_F(TutorialTest, HintPicturesLayTheirGridsOutInBoxesBesideAnArrow) {
    // Each string is one row and each character one cell. The left picture has 2 rows (lhengCnt)
    // of 3 columns (lshuCnt), the right one a single cell.
    const std::string hint = R"({"tutorialText": "tut_swap", "panelPos": {"posX": 360, "posY": 320},
        "picInfo": {"left": {"bottom": ["s?s", " s "], "middle": ["AB?", "  C"], "top": ["x  ", "   "]},
                    "right": {"middle": ["C"]},
                    "lhengCnt": 2, "lshuCnt": 3, "rhengCnt": 1, "rshuCnt": 1}})";
    giveScript(801, script({boardStep("\"xx11x\"", hint)}));
    play(801);
    engine::Node* panel = hintPanel();
    ASSERT_NE(panel, nullptr);
    const float h = tutorial()->getStyleDocument()["boxHeight"].GetFloat();
    const Pictures p = picturesOf(panel);
    ASSERT_TRUE(p.left && p.right && p.arrow);
    // A box is always h high and its width follows from columns over rows: 3 columns in 2 rows
    // make h * 3 / 2, a single cell makes a square.
    EXPECT_EQ(p.left->getContentSize(), engine::Size(h * 3 / 2, h));
    EXPECT_EQ(p.right->getContentSize(), engine::Size(h, h));

    // Boxes centred as a group with the arrow between them, 20 points above the panel's bottom.
    const float width = panel->getContentSize().width;
    const float arrowW = p.arrow->getContentSize().width;
    // The group is both boxes, 1.2 arrow widths and 40 points of spacing; the rest of the width is
    // split evenly. With h 100, an arrow 50 wide and a panel of 600, the group takes 150 + 100 +
    // 60 + 40 = 350 and the margin is 125.
    const float margin = (width - (h * 3 / 2 + h + arrowW * 1.2f + 40)) / 2;
    EXPECT_NEAR(p.left->getPositionX(), margin, 0.01f);
    EXPECT_NEAR(p.right->getPositionX(), width - margin, 0.01f);
    EXPECT_EQ(p.left->getPositionY(), 20);
    // The middle between the left box's right edge and the right box's left edge. With the numbers
    // above these are 275 and 375, so the arrow's centre belongs at 325.
    const float gapMiddle = (p.left->getPositionX() + h * 1.5f + p.right->getPositionX() - h) / 2;
    EXPECT_NEAR(p.arrow->getPositionX() + arrowW / 2, gapMiddle, 0.01f);
    EXPECT_NEAR(p.arrow->getPositionY() + p.arrow->getContentSize().height / 2, h / 2 + 20, 0.01f);

    // The left grid: cells of side h / 2; characters without a picture draw nothing.
    ASSERT_EQ(p.left->getChildrenCount(), 1u);
    engine::Node* grid = p.left->getChildren()[0].get();
    // The box height is shared by the 2 rows, so a cell's side is h / 2, and 3 columns of it fill
    // the box's width exactly.
    const float s = h / 2;
    EXPECT_EQ(grid->getContentSize(), engine::Size(3 * s, 2 * s));
    EXPECT_EQ(grid->getPosition(), engine::Vec2(h * 3 / 4, h / 2));
    EXPECT_EQ(grid->getChildrenCount(), 3u) << "A, B and C; '?' and ' ' have no picture";
    engine::Node* a = grid->getChildByTag(0);
    // A cell's tag is row * columns + column, so A is 0, B is 1 and C, in row 1 and column 2, is
    // 5.
    engine::Node* c = grid->getChildByTag(1 * 3 + 2);
    ASSERT_TRUE(a && grid->getChildByTag(1) && c);
    EXPECT_EQ(a->getPosition(), engine::Vec2(s / 2, s * 1.5f)) << "row 0 is the top row";
    EXPECT_EQ(c->getPosition(), engine::Vec2(s * 2.5f, s / 2));
    EXPECT_NEAR(a->getScaleY() * a->getContentSize().height, s, 0.01f);
    // "bottom" and "top" pictures join the main picture of their cell, behind and in front of it.
    ASSERT_EQ(a->getChildrenCount(), 2u);
    EXPECT_EQ(a->getChildren()[0]->getZOrder(), -1);
    EXPECT_EQ(a->getChildren()[1]->getZOrder(), 0);
    EXPECT_EQ(c->getChildrenCount(), 0u) << "the 's' under an empty cell (1, 1) is dropped, none under C";
    EXPECT_EQ(grid->getChildByTag(1)->getChildrenCount(), 0u) << "'?' under B has no picture";
}

// A count far beyond the board once numbered the picture's cells past int; such a script is refused whole.
TEST_F(TutorialTest, AHintPictureCountBeyondTheBoardPlaysNoStepAndIsLoggedOnce) {
    // With 2147483647 columns, the second cell of the right picture's second row would be numbered
    // 1 * 2147483647 + 1, one more than a 32-bit int holds. That is why the right picture has a
    // second row with several characters.
    const std::string hint = R"({"tutorialText": "tut_swap", "panelPos": {"posX": 360, "posY": 320},
        "picInfo": {"left": {"middle": ["AB"]}, "right": {"middle": ["B", "CCCCCCCCCCCCCCCC"]},
                    "lhengCnt": 1, "lshuCnt": 2, "rhengCnt": 2, "rshuCnt": 2147483647}})";
    giveScript(801, script({boardStep("\"xx11x\"", hint)}));
    play(801);
    // The board rows of this step are valid by themselves, yet no hand appears either: a bad count
    // drops the step as a whole, not just its pictures.
    EXPECT_EQ(hintPanel(), nullptr);
    EXPECT_EQ(hand(), nullptr);
    // Each matching line adds one, so a message repeated in the log would fail the test just as a
    // missing one would.
    int lines = 0;
    for (const auto& line : log_)
        lines +=
            line.find("tutorial_0801.json: step 1: \"rshuCnt\" is not a count of 1..9") != std::string::npos;
    EXPECT_EQ(lines, 1) << ::testing::PrintToString(log_);
}

TEST_F(TutorialTest, HintPanelWidensForPicturesWiderThanIt) {
    const std::string hint = R"({"tutorialText": "tut_swap", "panelPos": {"posX": 360, "posY": 320},
        "picInfo": {"left": {"middle": ["AAAAAAAA"]}, "right": {"middle": ["B"]},
                    "lhengCnt": 1, "lshuCnt": 8, "rhengCnt": 1, "rshuCnt": 1}})";
    giveScript(801, script({boardStep("\"xx11x\"", hint)}));
    play(801);
    engine::Node* panel = hintPanel();
    ASSERT_NE(panel, nullptr);
    const float h = tutorial()->getStyleDocument()["boxHeight"].GetFloat();
    const Pictures p = picturesOf(panel);
    ASSERT_TRUE(p.left && p.right && p.arrow);
    // Eight columns in one row make a box 8 * h wide. With h 100 and an arrow 50 wide the total is
    // 800 + 100 + 60 + 40 = 1000, so the panel becomes 1020 wide, the left box starts at 20 and
    // the right one ends at 1000, which leaves 20 points free at either side.
    const float total = 8 * h + h + p.arrow->getContentSize().width * 1.2f + 40;
    EXPECT_NEAR(panel->getContentSize().width, total + 20, 0.01f);
    EXPECT_EQ(p.left->getPositionX(), 20);
    EXPECT_NEAR(p.right->getPositionX(), total, 0.01f);
}

}  // namespace
}  // namespace tutorialtest
