#include <map>
#include <set>
#include <utility>

#include "BoardFixture.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/MotionStreak.h"
#include "engine/ui/Panel.h"
#include "level/vimo_CreateSkill.h"
#include "tests/support/CaseName.h"

using boardtest::BoardTest;
using boardtest::LevelPlan;

namespace {

using Cells = std::set<std::pair<int, int>>;

// No run anywhere, but one move (the "A" of (1, 2) up), so that the board is never reshuffled.
LevelPlan diagonalBoard() {
    LevelPlan plan;
    plan.tiles = {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"};
    plan.pieces = {"AABDA", "BCADB", "CDABC", "DABCD", "ABCDA"};
    plan.spawn = {{"E", 1}};
    return plan;
}

engine::Touch touchAt(engine::Vec2 p) {
    engine::Touch t;
    t.location = t.previousLocation = t.startLocation = p;
    return t;
}

Cells column(int col, int rows) {
    Cells out;
    for (int r = 0; r < rows; ++r) out.insert({r, col});
    return out;
}

Cells ofKind(const LevelPlan& plan, char key) {
    Cells out;
    for (int r = 0; r < static_cast<int>(plan.pieces.size()); ++r)
        for (int c = 0; c < static_cast<int>(plan.pieces[r].size()); ++c)
            if (plan.pieces[r][c] == key) out.insert({r, c});
    return out;
}

Cells square(int row, int col, int rows, int cols) {
    Cells out;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c)
            if (r >= 0 && r < rows && c >= 0 && c < cols) out.insert({r, c});
    return out;
}

class PropTest : public BoardTest {
protected:
    vimo_Map* build(const LevelPlan& plan) {
        vimo_Map* map = buildBoard(1, plan);
        frames(2);
        return map;
    }

    // Picks the prop up from its button; true when the drag started.
    bool pickUp(vimo_Map* map, PropsSpriteType type) {
        vimo_CreateSkill* button = map->getPropButton(type);
        const engine::Vec2 centre = button->getParent()->convertToWorldSpace(button->getPosition());
        return map->TouchBegan(touchAt(centre)) && map->getDragIcon() != nullptr;
    }

    // A finger position whose aim (20 points lower, shifted by a quarter of the button's width and half its
    // height) lands in the middle of the cell's hit rectangle, which starts at the cell's centre.
    static engine::Vec2 fingerOver(vimo_Map* map, PropsSpriteType type, int row, int col) {
        const engine::Size button = map->getPropButton(type)->getContentSize();
        const engine::Size cell = map->getGrid(row, col)->getContentSize();
        return map->getGrid(row, col)->getPosition() + engine::Vec2{cell.width * 0.5f, cell.height * 0.5f} -
               engine::Vec2{button.width * 0.25f, button.height * 0.5f} + engine::Vec2{0, 20};
    }

    // Drags the prop from its button and lets it go over the cell; true when the drag started.
    bool dropOn(vimo_Map* map, PropsSpriteType type, int row, int col) {
        if (!pickUp(map, type)) return false;
        const engine::Vec2 finger = fingerOver(map, type, row, col);
        map->TouchMoved(touchAt(finger));
        map->TouchEnded(touchAt(finger));
        return true;
    }

    // Runs engine frames only (actions, armatures, the pool), without the swap mode's removal step, so that
    // the pieces a prop struck stay marked and can be read.
    void effectSeconds(float s) { poolFrames(static_cast<int>(s * 60.0f + 0.5f)); }

    static Cells struck(vimo_Map* map) {
        Cells out;
        for (int r = 0; r < map->getRows(); ++r)
            for (int c = 0; c < map->getCols(); ++c)
                if (vimo_Object* p = map->getObj(r, c); p && (p->getIsNeedRemove() || p->getIsRemoveing()))
                    out.insert({r, c});
        return out;
    }

    static Cells lit(vimo_Map* map) {
        Cells out;
        for (int r = 0; r < map->getRows(); ++r)
            for (int c = 0; c < map->getCols(); ++c)
                if (vimo_Object* p = map->getObj(r, c); p && p->getHighlight()) out.insert({r, c});
        return out;
    }

    static int count(PropsSpriteType type) {
        return engine::Settings::instance().getInt("PRO_" + std::to_string(static_cast<int>(type)) + "_CONT");
    }

    static void giveEach(int n) {
        for (int t = 1; t <= 4; ++t)
            engine::Settings::instance().setInt("PRO_" + std::to_string(t) + "_CONT", n);
    }
};

}  // namespace

struct EachPropLightsAndStrikesItsPiecesAndUsesOneCase {
    const char* name;
    PropsSpriteType type;
    int row, col;
    Cells hit;
};
// Every A of the diagonal board: what the colour bottle strikes there.
const Cells allA = ofKind(diagonalBoard(), 'A');
const EachPropLightsAndStrikesItsPiecesAndUsesOneCase kEachPropLightsAndStrikesItsPiecesAndUsesOne[] = {
    {"one piece", PropsSpriteType::Danxiao, 2, 2, {{2, 2}}},
    {"square in the middle", PropsSpriteType::Fanwei, 2, 2, square(2, 2, 5, 5)},
    {"square in a corner", PropsSpriteType::Fanwei, 0, 0, square(0, 0, 5, 5)},
    {"column", PropsSpriteType::Shuxiao, 1, 3, column(3, 5)},
    {"colour", PropsSpriteType::Tongsexiao, 2, 2, allA},
};
class EachPropLightsAndStrikesItsPiecesAndUsesOne
    : public PropTest,
      public ::testing::WithParamInterface<EachPropLightsAndStrikesItsPiecesAndUsesOneCase> {};

TEST_P(EachPropLightsAndStrikesItsPiecesAndUsesOne, EachCase) {
    const auto& c = GetParam();
    giveEach(2);
    vimo_Map* map = build(diagonalBoard());
    ASSERT_TRUE(pickUp(map, c.type));
    const engine::Vec2 finger = fingerOver(map, c.type, c.row, c.col);
    map->TouchMoved(touchAt(finger));
    EXPECT_EQ(lit(map), c.hit);
    EXPECT_EQ(count(c.type), 2) << "aiming uses nothing";

    map->TouchEnded(touchAt(finger));
    EXPECT_EQ(count(c.type), 1);
    EXPECT_EQ(map->getPropButton(c.type)->getCountLabel()->getString(), "1");
    EXPECT_EQ(map->getPropTarget(), map->getObj(c.row, c.col));
    EXPECT_TRUE(lit(map).empty());
    effectSeconds(4.0f);
    EXPECT_EQ(struck(map), c.hit);
    // Nothing else was used.
    for (int t = 1; t <= 4; ++t)
        if (t != static_cast<int>(c.type)) {
            EXPECT_EQ(count(static_cast<PropsSpriteType>(t)), 2);
        }
}

INSTANTIATE_TEST_SUITE_P(PropTest, EachPropLightsAndStrikesItsPiecesAndUsesOne,
                         ::testing::ValuesIn(kEachPropLightsAndStrikesItsPiecesAndUsesOne),
                         testsupport::NamedCase());

TEST_F(PropTest, AStruckCornerLeavesTheBoardAndIsRefilled) {
    giveEach(1);
    LevelPlan plan;
    // A move stays after the corner is refilled: (2, 2) up makes a row of four.
    plan.tiles = {"XXXX", "XXXX", "XXXX"};
    plan.pieces = {"ABCA", "BCDB", "DDCD"};
    plan.spawn = {{"E", 1}};
    vimo_Map* map = build(plan);
    std::vector<engine::RefPtr<vimo_Object>> before;
    for (auto& p : map->objMatrix) before.push_back(p);
    ASSERT_TRUE(pickUp(map, PropsSpriteType::Fanwei));
    const engine::Vec2 finger = fingerOver(map, PropsSpriteType::Fanwei, 0, 0);
    map->TouchMoved(touchAt(finger));
    map->TouchEnded(touchAt(finger));
    seconds(4.0f);
    // The four pieces of the corner square are gone, the other five stay where they were.
    std::string keys;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) keys += boardtest::BoardTest::keyAt(map, r, c);
    EXPECT_EQ(keys, "EECAEEDBDDCD");
    int kept = 0;
    for (auto& p : before)
        for (auto& now : map->objMatrix) kept += now == p;
    EXPECT_EQ(kept, 8);
    EXPECT_EQ(count(PropsSpriteType::Fanwei), 0);
    // The last prop turned its badge into the plus sign.
    EXPECT_TRUE(map->getPropButton(PropsSpriteType::Fanwei)->getPlusSign()->isVisible());
}

struct DroppedPropCase {
    const char* name;
    std::vector<std::string> tiles, pieces;
    int row, col;  // -1: far above the board
};
const std::vector<std::string> kPlainTiles = {"XXX", "XXX", "XXX"};
const DroppedPropCase kDroppedPropCases[] = {
    {"above the board", kPlainTiles, {"AAB", "BCA", "CAB"}, -1, -1},
    {"on a colour ball", kPlainTiles, {"AAB", "BNA", "CAB"}, 1, 1},
    {"on a stone", kPlainTiles, {"AAB", "BSA", "CAB"}, 1, 1},
    {"on a hole", {"XXX", "XOX", "XXX"}, {"AAB", "B A", "CAB"}, 1, 1},
};
// Each place with each of the four props.
class APropDroppedWhereItCannotActUsesNothing
    : public PropTest,
      public ::testing::WithParamInterface<std::tuple<DroppedPropCase, int>> {};

TEST_P(APropDroppedWhereItCannotActUsesNothing, EachCase) {
    const DroppedPropCase& c = std::get<0>(GetParam());
    const auto type = static_cast<PropsSpriteType>(std::get<1>(GetParam()));
    giveEach(1);
    LevelPlan plan;
    plan.tiles = c.tiles;
    plan.pieces = c.pieces;
    vimo_Map* map = build(plan);
    ASSERT_TRUE(pickUp(map, type));
    const engine::Vec2 finger = c.row < 0 ? engine::Vec2{360, 1270} : fingerOver(map, type, c.row, c.col);
    // Aiming at a real target first, then moving away, leaves nothing lit.
    map->TouchMoved(touchAt(fingerOver(map, type, 0, 0)));
    EXPECT_FALSE(lit(map).empty());
    map->TouchMoved(touchAt(finger));
    EXPECT_TRUE(lit(map).empty());
    map->TouchEnded(touchAt(finger));
    EXPECT_EQ(count(type), 1);
    EXPECT_EQ(map->getPropTarget(), nullptr);
    EXPECT_EQ(map->getDragIcon(), nullptr);
    effectSeconds(4.0f);
    EXPECT_TRUE(struck(map).empty());
}

INSTANTIATE_TEST_SUITE_P(PropTest, APropDroppedWhereItCannotActUsesNothing,
                         ::testing::Combine(::testing::ValuesIn(kDroppedPropCases), ::testing::Range(1, 5)),
                         [](const auto& info) {
                             return testsupport::caseName(std::get<0>(info.param).name) + "_prop" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The rocket's armature, on the board or in the board's effect frame.
static engine::Node* rocketOf(vimo_Map* map) {
    if (engine::Node* n = map->getChildByName("vimo_daoju_shuxiao")) return n;
    for (const auto& child : map->getChildren())
        if (engine::Node* n = child->getChildByName("vimo_daoju_shuxiao")) return n;
    return nullptr;
}

struct TheColumnRocketStartsFromTheColumnsLowestPieceCase {
    const char* name;
    std::vector<std::string> tiles, pieces;
    int expectedRow;  // the row whose centre the effect starts on
};
// A row of plain cells.
const std::string nine = "XXX";
const TheColumnRocketStartsFromTheColumnsLowestPieceCase kTheColumnRocketStartsFromTheColumnsLowestPiece[] = {
    // A full column of nine rows starts one cell below the middle row.
    {"nine rows",
     std::vector<std::string>(9, nine),
     {"AAB", "BCA", "CAB", "ABC", "BCA", "CAB", "ABC", "BCA", "CAB"},
     5},
    // With five rows the lowest piece is in row 4: three cells above the middle row.
    {"five rows", std::vector<std::string>(5, nine), {"AAB", "BCA", "CAB", "ABC", "BCA"}, 1},
};
class TheColumnRocketStartsFromTheColumnsLowestPiece
    : public PropTest,
      public ::testing::WithParamInterface<TheColumnRocketStartsFromTheColumnsLowestPieceCase> {};

TEST_P(TheColumnRocketStartsFromTheColumnsLowestPiece, EachCase) {
    const auto& c = GetParam();
    giveEach(1);
    LevelPlan plan;
    plan.tiles = c.tiles;
    plan.pieces = c.pieces;
    vimo_Map* map = build(plan);
    ASSERT_TRUE(pickUp(map, PropsSpriteType::Shuxiao));
    const engine::Vec2 finger = fingerOver(map, PropsSpriteType::Shuxiao, 0, 1);
    map->TouchMoved(touchAt(finger));
    map->TouchEnded(touchAt(finger));
    // The rocket flies inside the board's frame, which keeps it off the top panel and the props bar.
    engine::Node* effect = rocketOf(map);
    ASSERT_NE(effect, nullptr);
    const engine::Vec2 at =
        map->convertToNodeSpace(effect->getParent()->convertToWorldSpace(effect->getPosition()));
    EXPECT_NEAR(at.x, map->positionOfItem(4, 1).x, 0.01);
    EXPECT_NEAR(at.y, map->positionOfItem(c.expectedRow, 1).y, 0.01);
    auto* frame = dynamic_cast<engine::ui::Panel*>(effect->getParent());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isClippingEnabled());
    EXPECT_EQ(frame->getZOrder(), vimo_Map::kEffectZ);
    const float cell = map->getCellSize();
    EXPECT_LE(frame->getPositionY() + frame->getContentSize().height,
              map->positionOfItem(0, 1).y + cell + 0.01);
    EXPECT_GE(frame->getPositionY(),
              map->positionOfItem(static_cast<int>(c.pieces.size()) - 1, 1).y - cell - 0.01);
    effectSeconds(2.0f);
    EXPECT_EQ(rocketOf(map), nullptr);
    EXPECT_EQ(struck(map), column(1, static_cast<int>(c.pieces.size())));
}

INSTANTIATE_TEST_SUITE_P(PropTest, TheColumnRocketStartsFromTheColumnsLowestPiece,
                         ::testing::ValuesIn(kTheColumnRocketStartsFromTheColumnsLowestPiece),
                         testsupport::NamedCase());

TEST_F(PropTest, TheColourPropSendsOneStarPerPieceAndStrikesEachAfterItsStar) {
    giveEach(1);
    vimo_Map* map = build(diagonalBoard());
    ASSERT_TRUE(dropOn(map, PropsSpriteType::Tongsexiao, 2, 2));
    engine::Node* effect = map->getChildByTag(vimo_Map::kColourPropEffectTag);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition(), map->positionOfItem(4, 4));

    // Before the "fly" event (0.55 s into the effect) no star is out.
    effectSeconds(0.5f);
    EXPECT_EQ(map->getTrailCount(), 0u);
    effectSeconds(0.1f);
    EXPECT_EQ(map->getTrailCount(), ofKind(diagonalBoard(), 'A').size());
    EXPECT_TRUE(struck(map).empty());

    // The star to the piece farthest from the origin arrives last; until 0.6 s after it rests there, that
    // piece still stands.
    const engine::Vec2 origin = map->positionOfItem(4, 4) + engine::Vec2{0, 140};
    const float farthest = origin.distance(map->positionOfItem(0, 0)) / 400.0f;
    effectSeconds(farthest * 1.2f + 0.5f);
    EXPECT_FALSE(map->getObj(0, 0)->getIsNeedRemove());
    EXPECT_TRUE(map->getObj(4, 4)->getIsNeedRemove()) << "a nearer piece goes first";
    effectSeconds(0.2f);
    EXPECT_TRUE(map->getObj(0, 0)->getIsNeedRemove());
    EXPECT_NE(map->getObj(0, 0)->getChildByTag(vimo_Map::kTrailHolderTag), nullptr);

    // The effect leaves after the longest flight, and the finished stars' trails are dropped.
    EXPECT_EQ(map->getChildByTag(vimo_Map::kColourPropEffectTag), nullptr);
    frames(1);
    EXPECT_EQ(map->getTrailCount(), 0u);
    // Their streaks fade and leave the board.
    frames(30);
    int streaks = 0;
    for (const auto& child : map->getChildren())
        streaks += dynamic_cast<engine::MotionStreak*>(child.get()) != nullptr;
    EXPECT_EQ(streaks, 0);
}

// The stars fly in cells of the board: each piece the colour bottle takes is struck on the same frame on
// every screen shape as on the 720 x 1280 screen.
TEST_F(PropTest, TheColourPropStrikesOnTheSameFramesOnEveryScreenShape) {
    const engine::Size shapes[] = {{720, 1280}, {360, 780}, {1080, 2400}, {768, 1024}, {1280, 720}};
    std::map<std::pair<int, int>, int> reference;
    for (const engine::Size& shape : shapes) {
        TearDown();
        SetUp();
        engine::Director::instance().setFrameSize(shape);
        giveEach(1);
        vimo_Map* map = build(diagonalBoard());
        ASSERT_TRUE(dropOn(map, PropsSpriteType::Tongsexiao, 2, 2));
        std::map<std::pair<int, int>, int> struckAt;
        for (int f = 1; f < 300; ++f) {
            poolFrames(1);
            for (const auto& cell : struck(map)) struckAt.emplace(cell, f);
        }
        const std::string name = std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height));
        EXPECT_EQ(struckAt.size(), allA.size()) << name;
        if (reference.empty()) {
            reference = struckAt;
        } else {
            EXPECT_EQ(struckAt, reference) << name;
        }
    }
}

TEST_F(PropTest, TheSinglePieceHammerStrikesAfterItsBlow) {
    giveEach(1);
    vimo_Map* map = build(diagonalBoard());
    ASSERT_TRUE(pickUp(map, PropsSpriteType::Danxiao));
    const engine::Vec2 finger = fingerOver(map, PropsSpriteType::Danxiao, 3, 1);
    map->TouchMoved(touchAt(finger));
    map->TouchEnded(touchAt(finger));
    engine::Node* effect = map->getChildByName("vimo_daoju_danxiao");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition(), map->positionOfItem(3, 1));
    effectSeconds(0.85f);
    EXPECT_TRUE(struck(map).empty());
    effectSeconds(0.1f);
    EXPECT_EQ(struck(map), (Cells{{3, 1}}));
    EXPECT_EQ(map->getChildByName("vimo_daoju_danxiao"), nullptr);
}

TEST_F(PropTest, LeavingALevelWhileStarsFlyReleasesEveryObject) {
    auto playAndLeave = [&] {
        giveEach(1);
        vimo_Map* map = build(diagonalBoard());
        ASSERT_TRUE(dropOn(map, PropsSpriteType::Tongsexiao, 2, 2));
        // A hammer blow is pending as well.
        effectSeconds(0.3f);
        map->daojuDanxiao(map->getObj(4, 2), map->getGrid(4, 2));
        effectSeconds(0.7f);
        EXPECT_GT(map->getTrailCount(), 0u);
        EXPECT_NE(map->getObj(4, 4)->getChildByTag(vimo_Map::kTrailHolderTag), nullptr);
        EXPECT_TRUE(struck(map).empty());
        map_->removeFromParent(true);
        map_.reset();
        engine::Director::instance().drawFrame(boardtest::kFrame);
        vimo_MyArmaturePool::SharedArmaturePool()->deleteArmature();
    };
    playAndLeave();  // warms the picture and animation caches
    const int64_t baseline = engine::Ref::liveObjects();
    playAndLeave();
    EXPECT_EQ(engine::Ref::liveObjects(), baseline);
    // Nothing pending fires on the board that is gone.
    effectSeconds(3.0f);
    EXPECT_EQ(engine::Ref::liveObjects(), baseline);
}
