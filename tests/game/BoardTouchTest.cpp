/*
 * Calls the board's touch handlers directly with hand-made touches and checks how the prop buttons
 * answer them. Each test stores the stock of a prop in the settings first and builds the board
 * afterwards; the touch tests then run two frames before they ask for positions. A touch on a
 * button with stock left starts a drag, during which the map holds the button and an icon until
 * the touch ends. The last test sends one finger path with and without a prop, to keep dragging a
 * prop apart from swapping pieces.
 */
#include "BoardFixture.h"
#include "engine/scene/AtlasLabel.h"
#include "level/vimo_CreateSkill.h"
#include "tests/support/CaseName.h"

using boardtest::BoardTest;
using boardtest::LevelPlan;

namespace {

// Each row and column holds three different letters, so no run of equal pieces stands on the board
// at the start.
LevelPlan smallBoard() {
    LevelPlan plan;
    plan.tiles = {"XXX", "XXX", "XXX"};
    plan.pieces = {"ABC", "BCA", "CAB"};
    return plan;
}

// All three positions are the same point, so a touch carries no movement of its own; a drag exists
// only as a sequence of handler calls.
engine::Touch touchAt(engine::Vec2 p) {
    engine::Touch t;
    t.location = t.previousLocation = t.startLocation = p;
    return t;
}

}  // namespace

TEST_F(BoardTest, PropButtonsShowTheirCountOrAPlusSign) {
    // Only two stocks are stored, and the other two props are expected to show "0" and the plus
    // sign.
    engine::Settings::instance().setInt("PRO_1_CONT", 2);
    engine::Settings::instance().setInt("PRO_3_CONT", 1);
    vimo_Map* map = buildBoard(1, smallBoard());
    struct Case {
        PropsSpriteType type;
        bool badge;
        const char* count;
    };
    const Case cases[] = {{PropsSpriteType::Danxiao, true, "2"},
                          {PropsSpriteType::Fanwei, false, "0"},
                          {PropsSpriteType::Shuxiao, true, "1"},
                          {PropsSpriteType::Tongsexiao, false, "0"}};
    for (const Case& c : cases) {
        vimo_CreateSkill* button = map->getPropButton(c.type);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getBadge()->isVisible(), c.badge);
        EXPECT_EQ(button->getPlusSign()->isVisible(), !c.badge);
        EXPECT_EQ(button->getCountLabel()->getString(), c.count);
    }
    // Using the last one turns the badge into the plus sign and stores the count.
    vimo_CreateSkill* rocket = map->getPropButton(PropsSpriteType::Shuxiao);
    rocket->updatePropCnt(-1);
    EXPECT_EQ(engine::Settings::instance().getInt("PRO_3_CONT"), 0);
    EXPECT_FALSE(rocket->getBadge()->isVisible());
    EXPECT_TRUE(rocket->getPlusSign()->isVisible());
    EXPECT_EQ(rocket->getCountLabel()->getString(), "0");
    rocket->updatePropCnt(+1);
    EXPECT_TRUE(rocket->getBadge()->isVisible());
}

TEST_F(BoardTest, DraggingAPropShowsItsIconAboveTheFinger) {
    engine::Settings::instance().setInt("PRO_4_CONT", 3);
    vimo_Map* map = buildBoard(1, smallBoard());
    frames(2);
    vimo_CreateSkill* button = map->getPropButton(PropsSpriteType::Tongsexiao);
    // The button's position is relative to its parent, so the parent has to convert it; touches
    // are given in world coordinates.
    const engine::Vec2 centre = button->getParent()->convertToWorldSpace(button->getPosition());
    ASSERT_TRUE(map->TouchBegan(touchAt(centre)));
    ASSERT_NE(map->getDragIcon(), nullptr);
    EXPECT_EQ(map->getSelectedProp(), button);
    EXPECT_EQ(map->getDragIcon()->getTag(), vimo_Map::kDragIconTag);
    EXPECT_EQ(map->getDragIcon()->getZOrder(), vimo_Map::kEffectZ);
    EXPECT_EQ(map->getDragIcon()->getPosition(), centre + engine::Vec2(0, 50));
    EXPECT_EQ(button->getPicture()->getOpacity(), 100);

    const engine::Vec2 over = map->positionOfItem(1, 1);
    map->TouchMoved(touchAt(over));
    EXPECT_EQ(map->getDragIcon()->getPosition(), over + engine::Vec2(0, 50));
    engine::Node* icon = map->getDragIcon();
    map->TouchEnded(touchAt(over));
    EXPECT_EQ(map->getDragIcon(), nullptr);
    EXPECT_EQ(map->getSelectedProp(), nullptr);
    // The map must not only forget the icon but also take it out of its children.
    EXPECT_EQ(map->getChildByTag(vimo_Map::kDragIconTag), nullptr);
    EXPECT_EQ(button->getPicture()->getOpacity(), 255);
    (void)icon;
}

TEST_F(BoardTest, PropTouchRectanglesReachFiftyPointsAboveTheButton) {
    engine::Settings::instance().setInt("PRO_1_CONT", 1);
    vimo_Map* map = buildBoard(1, smallBoard());
    frames(2);
    vimo_CreateSkill* button = map->getPropButton(PropsSpriteType::Danxiao);
    const engine::Rect rect = map->propButtonRect(button);
    const engine::Size size = button->getContentSize();
    // On a button without a size, the height check below would say nothing about the button
    // itself.
    ASSERT_GT(size.height, 0);
    EXPECT_FLOAT_EQ(rect.size.height, size.height + 50);
    const float x = rect.midX();
    struct Case {
        float y;
        bool takesProp;
    };
    // For a button 80 high whose rectangle starts at 0, the rectangle ends at 130 and the touches
    // land at 1, 129 and 135. The stock is a single prop, so the release after the first touch
    // must not use it up, or the second would start no drag.
    const Case cases[] = {{rect.minY() + 1, true}, {rect.maxY() - 1, true}, {rect.maxY() + 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        map->TouchBegan(touchAt({x, c.y}));
        EXPECT_EQ(map->getDragIcon() != nullptr, c.takesProp);
        map->TouchEnded(touchAt({x, c.y}));
        frames(1);
    }
}

// A touch on a prop button starts no drag when none of the prop is left, or while the board is busy.
struct DeclinedPropTouchCase {
    const char* name;
    PropsSpriteType type;
    int stock;
    bool busy;
};
class APropTouchStartsNoDrag : public BoardTest,
                               public ::testing::WithParamInterface<DeclinedPropTouchCase> {};

TEST_P(APropTouchStartsNoDrag, EachCase) {
    const auto& c = GetParam();
    // The number of the enum value is part of the settings key, so Fanwei reads "PRO_2_CONT".
    engine::Settings::instance().setInt("PRO_" + std::to_string(static_cast<int>(c.type)) + "_CONT", c.stock);
    vimo_Map* map = buildBoard(1, smallBoard());
    frames(2);
    if (c.busy) {
        // Removing a piece sets the board in motion, and one frame later it has not come to rest.
        map->getObj(0, 0)->RemoveObj(SkillType::Normal);
        frames(1);
    }
    vimo_CreateSkill* button = map->getPropButton(c.type);
    const engine::Vec2 centre = button->getParent()->convertToWorldSpace(button->getPosition());
    EXPECT_FALSE(map->TouchBegan(touchAt(centre)));
    EXPECT_EQ(map->getDragIcon(), nullptr);
}

// Each case breaks one condition only: the first has an idle board and no stock, the second has
// stock and a busy board.
INSTANTIATE_TEST_SUITE_P(
    BoardTest, APropTouchStartsNoDrag,
    ::testing::Values(DeclinedPropTouchCase{"NoneLeft", PropsSpriteType::Fanwei, 0, false},
                      DeclinedPropTouchCase{"WhileTheBoardIsBusy", PropsSpriteType::Danxiao, 1, true}),
    testsupport::NamedCase());

TEST_F(BoardTest, APropDragSwapsNothingAndTheNextTouchSwapsAgain) {
    engine::Settings::instance().setInt("PRO_2_CONT", 1);
    LevelPlan plan;
    plan.tiles = {"XXXX", "XXXX", "XXXX"};
    plan.pieces = {"CDCD", "DCDC", "ABAA"};  // swapping (2,0) and (2,1) makes a run of three
    vimo_Map* map = buildBoard(1, plan);
    frames(2);
    // The swap starts once the finger leaves the piece's box towards its right neighbour.
    const engine::Vec2 start = map->positionOfItem(2, 0);
    const engine::Vec2 right = start + engine::Vec2(map->getObj(2, 0)->getContentSize().width, 0);
    // The gesture leaves out the first touch, so the caller decides whether it continues a prop
    // drag or a touch on a piece.
    auto swapGesture = [&]() {
        map->TouchMoved(touchAt(start));
        map->TouchMoved(touchAt(right));
        map->TouchEnded(touchAt(right));
    };
    vimo_CreateSkill* button = map->getPropButton(PropsSpriteType::Fanwei);
    const engine::Vec2 centre = button->getParent()->convertToWorldSpace(button->getPosition());
    ASSERT_TRUE(map->TouchBegan(touchAt(centre)));
    ASSERT_NE(map->getDragIcon(), nullptr);
    swapGesture();
    seconds(0.5f);
    // A swap would read "BA" here. The wait is longer than the 0.3 seconds after which the swap
    // below is visible.
    EXPECT_EQ(keyAt(map, 2, 0) + keyAt(map, 2, 1), "AB");

    // Without a prop the same gesture from the piece swaps it.
    ASSERT_TRUE(map->TouchBegan(touchAt(map->positionOfItem(2, 0))));
    swapGesture();
    seconds(0.3f);
    // ABAA has become BAAA, and the B in the first column lies outside the run of three.
    EXPECT_EQ(keyAt(map, 2, 0), "B");
}
