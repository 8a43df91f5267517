#include <algorithm>

#include "LevelFixture.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/Widget.h"
#include "tutorial/vimo_TutorialManager.h"

// Points, stars and collected targets through a running level layer (levels 801: stars at 300, 500 and
// 800; 805: collect two A pieces).
namespace leveltest {
namespace {

// The cast keeps comparisons with plain int literals free of mixed types.
int count(const std::vector<std::string>& list, const std::string& s) {
    return static_cast<int>(std::count(list.begin(), list.end(), s));
}

class LevelScore : public LevelTest {
protected:
    // A removed piece worth that many points, as the match engine marks it.
    engine::RefPtr<vimo_Object> pieceWorth(int points, const std::string& key = "A") {
        auto piece = vimo_Object::create(2, 2, key, false);
        piece->setPosition(centre(2, 2));
        piece->setScore(points);
        return piece;
    }
    void removePiece(int points, const std::string& key = "A") {
        layer_->RemoveObj(pieceWorth(points, key).get());
    }
};

// Runs the whole removal with zero points, so a bar that moved or a star that lit on any removal
// would show.
TEST_F(LevelScore, PieceWorthNothingChangesNeitherScoreNorBar) {
    play(801);
    removePiece(0);
    EXPECT_EQ(layer_->getScore(), 0);
    EXPECT_EQ(layer_->getBarPercent(), 0.0f);
}

TEST_F(LevelScore, AChangeThatJumpsOverTheFirstWindowLightsNothing) {
    play(801);
    // Up to the first star score the bar climbs 33 percent over 300 points: 170 * 33 / 300 = 18.7
    // and 250 * 33 / 300 = 27.5. Neither value falls inside the first window, so passing it
    // between two pieces earns nothing.
    removePiece(170);
    removePiece(80);  // 170 -> 250: from 18.7 % to 27.5 %, over the window 20..26
    EXPECT_EQ(layer_->getScore(), 250);
    EXPECT_EQ(layer_->getStars(), 0);
    EXPECT_FALSE(layer_->isStarLit(0));

    removePiece(170);  // 420: 53.3 %, inside the second window
    // The star count is the number of the highest window reached, not how many stars are lit: it
    // is 2 here while the first star is still dark.
    EXPECT_EQ(layer_->getStars(), 2);
    EXPECT_TRUE(layer_->isStarLit(1));
    EXPECT_FALSE(layer_->isStarLit(0)) << "a piece's points light only the window they land in";
}

TEST_F(LevelScore, FixedPointsLightTheStarsBelowTheirWindow) {
    play(801);
    // The same 420 points as in the test above, but added as a fixed amount, which also lights the
    // star that was passed over.
    layer_->showScore(420, nullptr);
    EXPECT_EQ(layer_->getStars(), 2);
    EXPECT_TRUE(layer_->isStarLit(0));
    EXPECT_TRUE(layer_->isStarLit(1));
    layer_->showScore(380, nullptr);  // 800: the third star score
    // Reaching the third star score exactly stops the bar just short of 100; only a higher score
    // takes it beyond, as the next test shows.
    EXPECT_EQ(layer_->getBarPercent(), 99.9f);
    EXPECT_EQ(layer_->getStars(), 3);
    EXPECT_TRUE(layer_->isStarLit(2));
}

TEST_F(LevelScore, LandingAgainInALitWindowKeepsTheStars) {
    play(801);
    removePiece(200);  // 22 %: first star
    EXPECT_EQ(layer_->getStars(), 1);
    removePiece(10);  // 23.1 %: same window
    EXPECT_EQ(layer_->getStars(), 1);
    removePiece(700);  // 910: beyond the third star score
    EXPECT_EQ(layer_->getStars(), 3);
    EXPECT_GT(layer_->getBarPercent(), 100.0f);
}

TEST_F(LevelScore, RingShowsTheWholePercentUntilTheThirdStarFillsIt) {
    play(801);
    ASSERT_NE(layer_->getScoreBar(), nullptr) << "the top panel was not built";
    removePiece(170);  // 18.7 %
    // The fraction is cut off, not rounded: 18.7 shows as 18, and 96.6 further down as 96.
    EXPECT_EQ(layer_->getScoreBar()->getPercentage(), 18.0f);
    removePiece(560);  // 730: 92.1 %, the third window
    EXPECT_EQ(layer_->getStars(), 3);
    EXPECT_EQ(layer_->getScoreBar()->getPercentage(), 100.0f) << "the third star fills the ring";
    removePiece(40);  // 770: 96.6 %, the ring follows again
    EXPECT_EQ(layer_->getScoreBar()->getPercentage(), 96.0f);
    removePiece(100);  // 870: beyond 100 %, the ring keeps its last value
    EXPECT_EQ(layer_->getScoreBar()->getPercentage(), 96.0f);
}

TEST_F(LevelScore, FloatingPointsRiseInThePiecesColourAndGo) {
    play(801);
    auto piece = pieceWorth(25);
    const size_t before = layer_->getChildrenCount();
    // The new label is found by comparing the children before and after the call. These raw
    // pointers are only compared, never followed, so they need not stay alive.
    std::vector<engine::Node*> old;
    for (const auto& child : layer_->getChildren()) old.push_back(child.get());
    layer_->showScore(piece);
    ASSERT_EQ(layer_->getChildrenCount(), before + 1);
    engine::Node* label = nullptr;
    for (const auto& child : layer_->getChildren())
        if (std::find(old.begin(), old.end(), child.get()) == old.end()) label = child.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTag(), vimo_HappyLayer::kIconCountTag);
    EXPECT_EQ(label->getColor(), piece->getScoreColor());
    EXPECT_EQ(label->getPosition(), piece->getPosition());
    seconds(0.4f);
    // The label has risen 50 points after 0.4 seconds and is gone by 0.75. It must be read before
    // the second wait, as the raw pointer does not keep it alive.
    EXPECT_NEAR(label->getPositionY(), piece->getPositionY() + 50, 0.5f);
    seconds(0.35f);
    EXPECT_EQ(layer_->getChildrenCount(), before);
}

// Two counters are at work: gettargetNowNum2 goes up when a copy leaves and gettargetNowNum when
// it lands. The objective goes by the first, so the level can count as won while copies are still
// in the air; the icon's label goes by the second.
TEST_F(LevelScore, CollectTargetCountsCopiesWhenLaunchedAndLabelsWhenTheyLand) {
    play(805);
    ASSERT_EQ(layer_->getPieceTargetIcons().size(), 1u);
    vimo_Object* icon = layer_->getPieceTargetIcons()[0];
    EXPECT_EQ(icon->gettargetNum(), 2);
    effects();

    removePiece(10);
    removePiece(10, "B");  // not a target kind: no copy
    EXPECT_EQ(icon->gettargetNowNum2(), 1);
    EXPECT_EQ(icon->gettargetNowNum(), 0);
    removePiece(10);
    EXPECT_EQ(icon->gettargetNowNum2(), 2);
    EXPECT_TRUE(layer_->isObjectiveMet()) << "met as soon as the last copy leaves";
    EXPECT_EQ(icon->gettargetNowNum(), 0) << "the copies are still flying";

    seconds(2);
    EXPECT_EQ(icon->gettargetNowNum(), 2);
    auto sounds = effects();
    // Two landings make two different sounds: the first copy gives collect, and the last one
    // needed gives complete in its place.
    EXPECT_EQ(count(sounds, "collect"), 1);
    EXPECT_EQ(count(sounds, "complete"), 1);
    ASSERT_NE(icon->getChildByTag(vimo_HappyLayer::kIconTickTag), nullptr);
    EXPECT_TRUE(icon->getChildByTag(vimo_HappyLayer::kIconTickTag)->isVisible());
    EXPECT_FALSE(icon->getChildByTag(vimo_HappyLayer::kIconCountTag)->isVisible());
}

TEST_F(LevelScore, OneMoreCopyAfterTheTargetIsMetLandsSilentlyAndThenNoneIsSent) {
    play(805);
    vimo_Object* icon = layer_->getPieceTargetIcons()[0];
    removePiece(10);
    removePiece(10);
    seconds(2);
    effects();
    removePiece(10);  // arrived == required still allows a copy
    EXPECT_EQ(icon->gettargetNowNum2(), 3);
    seconds(2);
    EXPECT_EQ(icon->gettargetNowNum(), 3);
    auto sounds = effects();
    EXPECT_EQ(count(sounds, "collect") + count(sounds, "complete"), 0);
    // Three copies have now landed against two required, so this piece sends none and the launch
    // counter stays at 3.
    removePiece(10);
    EXPECT_EQ(icon->gettargetNowNum2(), 3) << "past the target no copy leaves";
}

TEST_F(LevelScore, CopyFlightCarriesItsTagAndLeavesTheLayerOnArrival) {
    play(805);
    const size_t before = layer_->getChildrenCount();
    removePiece(10);
    // The copy is a child of the layer, not of the icon, so a landed copy that was not removed
    // would keep the count above its starting value.
    ASSERT_EQ(layer_->getChildrenCount(), before + 2) << "the floating points and the copy";
    bool flying = false;
    for (const auto& child : layer_->getChildren())
        if (child->getActionByTag(vimo_HappyLayer::kCopyFlightTag)) flying = true;
    EXPECT_TRUE(flying);
    seconds(2);
    EXPECT_EQ(layer_->getChildrenCount(), before);
}

struct FlightCase {
    const char* name;
    int col;  // the removed piece's column in row 2 (column 2 stands under the target icon)
    // The wait is 0.2 seconds per place in the run. Normally that is removeNum * 0.2, so 3 gives
    // 0.6. Left of the icon with removeNumType 1 it is (removeCount - removeNum) * 0.2, so 4 and 1
    // also give 0.6, while type 0 gives 0.2.
    int removeNum, removeNumType, removeCount;
    float extra;  // seconds added to the flight for the piece's place in its removal
};

class CopyFlight : public LevelScore, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(CopyFlight, LandsAfterTheDipDistanceAtTheBoardsSpeedPlusItsTurn) {
    const FlightCase& c = GetParam();
    play(805);
    vimo_Object* icon = layer_->getPieceTargetIcons()[0];
    // Built here and not with the helper, because the case chooses the column and the place in the
    // run.
    auto piece = vimo_Object::create(2, c.col, "A", false);
    const engine::Vec2 from = centre(2, c.col);
    piece->setPosition(from);
    piece->setRemoveNum(c.removeNum);
    piece->setRemoveNumType(c.removeNumType);
    piece->setRemoveCount(c.removeCount);
    engine::Node* box = layer_->getTargetBox();
    // The icon's position is relative to its box, so it is scaled and shifted by the box to
    // compare it with the cell's centre in the layer.
    const engine::Vec2 to(icon->getPositionX() * box->getScale() + box->getPositionX(),
                          icon->getPositionY() * box->getScale() + box->getPositionY());
    // The path is measured from a point 400 below the cell, at 1280 / 1.2, or about 1067 points
    // per second; 800 points would take 0.75 seconds. The checks lie 0.05 seconds, or three
    // frames, either side of the result to absorb the rounding to whole frames.
    const float flight = engine::Vec2(from.x, from.y - 400).distance(to) / (1280 / 1.2f) + c.extra;
    layer_->RemoveObj(piece);
    seconds(flight - 0.05f);
    EXPECT_EQ(icon->gettargetNowNum(), 0) << c.name << ": still flying";
    seconds(0.1f);
    EXPECT_EQ(icon->gettargetNowNum(), 1) << c.name << ": landed";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, CopyFlight,
    ::testing::Values(FlightCase{"first of its run", 2, 0, 0, 0, 0.0f},
                      FlightCase{"fourth of its run", 2, 3, 0, 0, 0.6f},
                      // Left of the icon, a piece of a run that counts from the other end waits for the rest.
                      FlightCase{"left, counted from the far end", 0, 1, 1, 4, 0.6f},
                      FlightCase{"left, counted from this end", 0, 1, 0, 4, 0.2f}),
    [](const auto& info) {
        // The test framework accepts only letters, digits and underscores in these names, so
        // spaces and commas are replaced. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(LevelScore, ClearedCellsFlyToTheirTargetAndTheRestSettleOnceItIsMet) {
    // Three ground cells for a target of two leave one over, and that one shows what happens to
    // the rest once the target is met.
    play(807);  // ground cells at (0,0), (0,1) and (4,4); clear two of them
    ASSERT_EQ(layer_->getCellTargetIcons().size(), 1u);
    vimo_LowGrid* icon = layer_->getCellTargetIcons()[0];
    EXPECT_EQ(icon->getKind().key(), "G");
    EXPECT_FLOAT_EQ(icon->getScale(), 0.6f) << "cell icons stand as small as piece icons";
    EXPECT_EQ(icon->gettargetNum(), 2);

    layer_->RemoveGrid(map_->getGrid(1, 1));  // a plain cell is no target
    EXPECT_EQ(icon->gettargetNowNum2(), 0);
    layer_->RemoveGrid(map_->getGrid(0, 0));
    EXPECT_EQ(icon->gettargetNowNum2(), 1);
    seconds(2);
    // Checked two seconds after the first clearing, so the leftover cell is known to wait for the
    // target and not simply for time to pass.
    EXPECT_EQ(map_->getGrid(4, 4)->getKind().key(), "G") << "the target is not met yet";
    EXPECT_FALSE(map_->getGrid(4, 4)->getIsRemoveing());

    layer_->RemoveGrid(map_->getGrid(0, 1));
    EXPECT_TRUE(layer_->isObjectiveMet());
    // The leftover cell starts to settle within two frames, long before the second copy can be
    // expected to land: meeting the target at launch is what triggers it.
    frames(2);
    EXPECT_TRUE(map_->getGrid(4, 4)->getIsRemoveing()) << "the ground cell left over starts settling";
    seconds(2);
    EXPECT_EQ(map_->getGrid(4, 4)->getKind().key(), "X") << "and returns to a plain cell";
    EXPECT_EQ(icon->gettargetNowNum(), 2);
}

// The tutorial's tap page cuts the goal out of its darkness: the area it is given must lie on the screen,
// over the top panel where the goal stands, for every kind of objective.
class LevelTargetArea : public LevelScore, public ::testing::WithParamInterface<int> {};

TEST_P(LevelTargetArea, LiesOnTheTopPanelInsideTheScreen) {
    play(GetParam());
    const engine::Rect area = vimo_TutorialManager::getInstance()->getTargetAreaRect();
    const engine::Size vs = engine::Director::instance().getVisibleSize();
    EXPECT_GT(area.size.width, 0);
    EXPECT_GE(area.minX(), 0);
    EXPECT_LE(area.maxX(), vs.width);
    EXPECT_GE(area.minY(), vs.height * 0.7f) << "the goal stands in the top panel";
    EXPECT_LE(area.maxY(), vs.height);
    if (GetParam() != 801) return;
    // The score objective's cut-out frames the whole goal, score and target, not just its middle digits.
    auto* layout = dynamic_cast<engine::ui::Widget*>(layer_->getTopPanel()->getParent());
    ASSERT_NE(layout, nullptr);
    auto* goal = engine::ui::seekWidgetByName(layout, "AtlasLabel_28");
    ASSERT_NE(goal, nullptr);
    const engine::Size size = goal->getContentSize();
    const engine::Vec2 lowLeft = goal->convertToWorldSpace({0, 0});
    const engine::Vec2 topRight = goal->convertToWorldSpace({size.width, size.height});
    EXPECT_LE(area.minX(), lowLeft.x);
    EXPECT_GE(area.maxX(), topRight.x);
    EXPECT_LE(area.minY(), lowLeft.y);
    EXPECT_GE(area.maxY(), topRight.y);
}

// The top panel is drawn at its design size on every screen and only moves to the screen's top middle,
// so the goal's cut-out keeps its size and its place on the panel on a tablet or a landscape screen:
// scaled with the screen's width it lit half the panel on a tablet and the whole panel and the first
// row of the board in landscape.
TEST_P(LevelTargetArea, KeepsItsSizeAndPlaceOnThePanelOnWiderScreens) {
    auto measure = [this](engine::Size frame) {
        engine::Director::instance().setFrameSize(frame);
        play(GetParam());
        const engine::Rect area = vimo_TutorialManager::getInstance()->getTargetAreaRect();
        engine::ui::Widget* top = layer_->getTopPanel();
        // the panel widens to the screen: its middle is where its parts stand
        const engine::Vec2 panel = top->convertToWorldSpace({top->getContentSize().width / 2, 0});
        return engine::Rect(area.origin - panel, area.size);
    };
    const engine::Rect phone = measure({720, 1280});
    ASSERT_GT(phone.size.width, 0);
    for (engine::Size frame : {engine::Size(960, 1280), engine::Size(768, 1024), engine::Size(1280, 720)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + "x" +
                     std::to_string(static_cast<int>(frame.height)));
        TearDown();
        SetUp();
        const engine::Rect wider = measure(frame);
        EXPECT_NEAR(wider.size.width, phone.size.width, 0.5f);
        EXPECT_NEAR(wider.size.height, phone.size.height, 0.5f);
        EXPECT_NEAR(wider.origin.x, phone.origin.x, 0.5f);
        EXPECT_NEAR(wider.origin.y, phone.origin.y, 0.5f);
    }
}

// Level 3 collects two kinds: the cut-out frames both icons with their counts, and little else (it lit
// 300 points from the first icon's unscaled corner: bare plate and sky, the second count at its edge).
TEST_F(LevelScore, CollectCutOutFramesEveryTargetWithItsCount) {
    play(3);
    const engine::Rect area = vimo_TutorialManager::getInstance()->getTargetAreaRect();
    const auto& icons = layer_->getPieceTargetIcons();
    ASSERT_EQ(icons.size(), 2u);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (engine::Node* icon : icons) {
        // a piece is drawn centred on its position, as on the board; its count label from its own box
        engine::Node* count = icon->getChildByTag(vimo_TargetTracker::kIconCountTag);
        ASSERT_NE(count, nullptr);
        const engine::Size is = icon->getContentSize();
        const engine::Size cs = count->getContentSize();
        const std::pair<engine::Vec2, engine::Vec2> boxes[] = {
            {icon->convertToWorldSpace({-is.width / 2, -is.height / 2}),
             icon->convertToWorldSpace({is.width / 2, is.height / 2})},
            {count->convertToWorldSpace({0, 0}), count->convertToWorldSpace({cs.width, cs.height})}};
        for (const auto& [a, b] : boxes) {
            EXPECT_LE(area.minX(), a.x);
            EXPECT_GE(area.maxX(), b.x);
            EXPECT_LE(area.minY(), a.y);
            EXPECT_GE(area.maxY(), b.y);
            left = std::min(left, a.x), right = std::max(right, b.x);
            bottom = std::min(bottom, a.y), top = std::max(top, b.y);
        }
    }
    constexpr float kRoom = 24;
    EXPECT_GE(area.minX(), left - kRoom);
    EXPECT_LE(area.maxX(), right + kRoom);
    EXPECT_GE(area.minY(), bottom - kRoom);
    EXPECT_LE(area.maxY(), top + kRoom);
}

INSTANTIATE_TEST_SUITE_P(Objectives, LevelTargetArea, ::testing::Values(801, 805, 807), [](const auto& info) {
    // Gives readable test names; the parameter left over, 807, is the level with cells to clear. A
    // further level would need a name of its own, as names within a suite must differ.
    return info.param == 801 ? "Score" : info.param == 805 ? "Collect" : "Clear";
});

}  // namespace
}  // namespace leveltest
