/*
 * Checks single pieces and their removal on small boards: which kind and charge a new piece gets,
 * how it looks, and what becomes of its cell when it is removed or turned into a special. Each
 * test describes a level in a LevelPlan, writes and loads it, and then creates pieces directly or
 * takes them from a built board. Random choices are made repeatable by seeding the C library's
 * generator, which the game and the tests share. Refills are limited to kind C where a test must
 * tell a refill from a piece that was left behind.
 */
#include <cstdlib>
#include <set>

#include "BoardFixture.h"
#include "board/vimo_Enums.h"
#include "match/vimo_RemoveLogic.h"
#include "tests/support/CaseName.h"

using boardtest::BoardTest;
using boardtest::LevelPlan;

namespace {

// Makes one tile per character, so it suits plain one-letter pieces only; a code such as \"C#B\"
// would be given three tiles.
LevelPlan oneRow(const std::string& pieces) {
    LevelPlan plan;
    plan.tiles = {std::string(pieces.size(), 'X')};
    plan.pieces = {pieces};
    return plan;
}

// The same draw the game makes: lrand48() scaled to [0, 1), times the range, truncated.
int nextDraw(int range) {
    // The divisor is 2 to the power 31, one above the largest lrand48() value, so the result stays
    // below the range. A raw value of 1073741824 gives 0.5, and with a range of 100 the draw is
    // 50.
    return static_cast<int>(static_cast<double>(lrand48()) / 2147483648.0 * range);
}

}  // namespace

TEST_F(BoardTest, RandomKindNeverDrawsAZeroWeightAndDrawsEqualWeightsAlike) {
    struct Case {
        std::map<std::string, int> spawn;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {{{"A", 0}, {"B", 1}, {"C", 1}}, {"B", "C"}},
        {{{"A", 1}, {"B", 1}}, {"A", "B"}},
        {{{"A", 1}, {"B", 0}, {"C", 0}}, {"A"}},
        {{{"A", 5}, {"D", 0}, {"E", 5}}, {"A", "E"}},
    };
    for (const Case& c : cases) {
        LevelPlan plan = oneRow("A");
        plan.spawn = c.spawn;
        writeLevel(1, plan);
        loadLevelData(1);
        std::map<std::string, int> counts;
        srand48(11);
        // The code \"@\" asks for a random kind from the level's spawn weights. Charges are
        // switched off, as only the kind matters here.
        for (int i = 0; i < 400; ++i) counts[vimo_Object::create(0, 0, "@", false)->getKindKey()]++;
        std::set<std::string> drawn;
        for (const auto& [key, n] : counts) drawn.insert(key);
        // Comparing whole sets checks both sides: no kind of weight zero turned up, and every kind
        // with a weight did.
        EXPECT_EQ(drawn, c.expected);
        // Equal weights come out about equally often (each half of 400 draws within a wide margin).
        if (c.expected.size() == 2) {
            // Each of two equal kinds should come about 200 times in 400, so 140 leaves wide room
            // for chance.
            for (const auto& key : c.expected) EXPECT_GT(counts[key], 140) << key;
        }
    }
}

TEST_F(BoardTest, RandomChargeWeightsGrowWithLossesUpToTen) {
    struct Case {
        const char* name;
        std::map<std::string, int> actions;
        int losses;
        bool completed;
        int bombBelow;  // a draw r below this gives the bomb
        int timeBelow;  // else below this gives the time charge
    };
    // The thresholds add up over bomb and time charge. A weight of 3 with 2 losses becomes 5, and
    // 15 is cut to 10. A bomb weight of 0 is not raised by 3 losses while a time weight of 4
    // becomes 7. Two weights of 8 give the bomb draws 0 to 7 and the time charge 8 to 15. Once the
    // objective is reached, even 50 counts as nothing.
    const Case cases[] = {
        {"capped at ten", {{"B", 15}}, 0, false, 10, 10},
        {"three with two losses", {{"B", 3}}, 2, false, 5, 5},
        {"zero stays zero", {{"B", 0}, {"T", 4}}, 3, false, 0, 7},
        {"both charges", {{"B", 8}, {"T", 8}}, 0, false, 8, 16},
        {"objective reached", {{"B", 50}}, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlan plan = oneRow("A");
        plan.actions = c.actions;
        writeLevel(3, plan);
        loadLevelData(3);
        // Losses are kept per level, so the number here must match the level written and loaded
        // above.
        UserData::sharedUserData()->setLevelLoseTimes(3, c.losses);
        UserData::sharedUserData()->setisGameCompleted(c.completed);
        srand48(99);
        std::vector<int> draws;
        // The draws are taken in advance and the generator is then seeded alike, so piece i meets
        // draw i. This holds only while creating a piece of a fixed kind uses one random number;
        // one more would shift all later comparisons.
        for (int i = 0; i < 300; ++i) draws.push_back(nextDraw(100));
        srand48(99);
        int bombs = 0;
        for (int i = 0; i < 300; ++i) {
            auto piece = vimo_Object::create(0, 0, "A", true);
            const int r = draws[static_cast<size_t>(i)];
            const ActionType expected = r < c.bombBelow   ? ActionType::Zhadan
                                        : r < c.timeBelow ? ActionType::Jiashi
                                                          : ActionType::None;
            ASSERT_EQ(piece->getObjActionType(), expected) << "draw " << i << " r=" << r;
            if (expected == ActionType::Zhadan) ++bombs;
            EXPECT_EQ(piece->getActionArmature() != nullptr, expected != ActionType::None);
        }
        // Guards against an empty success: with a bomb weight above zero, at least one of the 300
        // draws must really have given a bomb.
        if (c.bombBelow > 0) {
            EXPECT_GT(bombs, 0);
        }
    }
    // The flag lives in the shared player data and would switch off random charges for whatever
    // runs next.
    UserData::sharedUserData()->setisGameCompleted(false);
}

TEST_F(BoardTest, ChargesFromTheLevelCodeEvenWithoutRandomCharges) {
    LevelPlan plan = oneRow("A");
    plan.actions = {{"T", 100}};
    writeLevel(1, plan);
    loadLevelData(1);
    struct Case {
        const char* code;
        bool allowAction;
        ActionType expected;
        float chargeScale;
    };
    // A charge written after the # is honoured even when random charges are not allowed, as the
    // second row shows. The scale is compared only for rows that expect a charge, so the 0 in the
    // others has no meaning.
    const Case cases[] = {
        {"C#B", true, ActionType::Zhadan, 1.0f},   // kind C draws no random charge
        {"C#T", false, ActionType::Jiashi, 0.5f},  // the time charge is shown at half size
        {"A#B", true, ActionType::Zhadan, 1.0f},   // a given charge is not replaced by a drawn one
        {"C", true, ActionType::None, 0},         {"A", false, ActionType::None, 0},
        {"A#", false, ActionType::None, 0},  // too short to name a charge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto piece = vimo_Object::create(2, 3, c.code, c.allowAction);
        EXPECT_EQ(piece->getRow(), 2);
        EXPECT_EQ(piece->getCol(), 3);
        EXPECT_EQ(piece->getObjActionType(), c.expected);
        if (c.expected != ActionType::None) {
            ASSERT_NE(piece->getActionArmature(), nullptr);
            EXPECT_EQ(piece->getActionArmature()->getTag(), vimo_Object::kActionTag);
            EXPECT_FLOAT_EQ(piece->getActionArmature()->getScale(), c.chargeScale);
        }
    }
    // The charge part is cut off the kind key, so a charged piece still counts as its plain kind.
    EXPECT_EQ(vimo_Object::create(0, 0, "C#B", false)->getKindKey(), "C");
}

TEST_F(BoardTest, ScoreLabelColourFromTheKind) {
    writeLevel(1, oneRow("A"));
    loadLevelData(1);
    struct Case {
        const char* code;
        engine::Color3B colour;
    };
    const Case cases[] = {
        {"A", {255, 64, 64}},    // three parts
        {"B", {255, 255, 255}},  // empty column: white
        {"C", {255, 255, 255}},  // two parts: white
    };
    for (const Case& c : cases)
        EXPECT_EQ(vimo_Object::create(0, 0, c.code, false)->getScoreColor(), c.colour) << c.code;
}

TEST_F(BoardTest, PieceLooksAndSpecialMarkers) {
    writeLevel(1, oneRow("A"));
    loadLevelData(1);
    auto piece = vimo_Object::create(0, 0, "B", false);
    ASSERT_NE(piece->getArmature(), nullptr);
    EXPECT_EQ(piece->getArmature()->getKey(), "vimo_blue");
    EXPECT_EQ(piece->getArmature()->getTag(), vimo_Object::kLookTag);
    EXPECT_EQ(piece->getArmature()->getCurrentMovement(), "vimo_blue_Static");
    EXPECT_FLOAT_EQ(piece->getArmature()->getScale(), 0.95f);
    EXPECT_EQ(piece->getSkillArmature(), nullptr);

    // Becoming a special does three things at once: the piece is left out of the match check,
    // counts as selected, and gets a second armature on top of its own look.
    piece->ChangeObjSkillType(SkillType::H);
    EXPECT_EQ(piece->getObjSkillType(), SkillType::H);
    EXPECT_TRUE(piece->getIgnoreCheck());
    EXPECT_TRUE(piece->getIsSelect());
    ASSERT_NE(piece->getSkillArmature(), nullptr);
    EXPECT_EQ(piece->getSkillArmature()->getCurrentMovement(), "vimo_skillAnimation_H");
    EXPECT_EQ(piece->getArmature()->getCurrentMovement(), "vimo_blue_SelectMe");
    // A special is marked as moving like any other piece but keeps its selected look; the plain
    // piece further down does switch to its falling movement.
    piece->MoveDownAnimation();
    EXPECT_TRUE(piece->getIsMoveing());
    EXPECT_EQ(piece->getArmature()->getCurrentMovement(), "vimo_blue_SelectMe");

    // For this type the marker is hidden, not removed: it stays a child under its tag, and the
    // getter still returns it.
    piece->ChangeObjSkillType(SkillType::Caiqiu);
    EXPECT_FALSE(piece->getSkillArmature()->isVisible());
    EXPECT_EQ(piece->getChildByTag(vimo_Object::kSkillTag), piece->getSkillArmature());

    auto plain = vimo_Object::create(0, 0, "A", false);
    plain->MoveDownAnimation();
    EXPECT_EQ(plain->getArmature()->getCurrentMovement(), "vimo_red_MoveDown");
    plain->MoveDownEndAnimation();
    EXPECT_FALSE(plain->getIsMoveing());
    EXPECT_EQ(plain->getArmature()->getCurrentMovement(), "vimo_red_MoveEnd");
    plain->UnSelectMe();
    EXPECT_EQ(plain->getArmature()->getCurrentMovement(), "vimo_red_UnSelectMe");
}

TEST_F(BoardTest, LayeredKindIsReplacedByItsNextLayer) {
    LevelPlan plan = oneRow("AJB");
    // Only C can be spawned, so the K expected below must come from the layered piece and not from
    // a refill.
    plan.spawn = {{"C", 1}};
    vimo_Map* map = buildBoard(1, plan);
    frames(2);
    // Holding a reference keeps the old piece alive after the board lets it go, so the new piece
    // cannot be given the same address and the comparison below stays meaningful.
    engine::RefPtr<vimo_Object> crate = map->getObj(0, 1);
    crate->RemoveObj(SkillType::Normal);
    seconds(0.4f);
    ASSERT_NE(map->getObj(0, 1), nullptr);
    EXPECT_EQ(keyAt(map, 0, 1), "K");
    EXPECT_NE(map->getObj(0, 1), crate.get());
    EXPECT_TRUE(map->getObj(0, 1)->getIgnoreCheck() || !map->getObj(0, 1)->getIsRemoveing());
}

// The special a run leaves in its anchor: a row special keeps the piece's kind, the colour ball of a run
// of five is a kind of its own.
struct LeftSpecialCase {
    const char* name;
    SkillType special;
    const char* keyAfter;
};
class SpecialLeftByARun : public BoardTest, public ::testing::WithParamInterface<LeftSpecialCase> {};

// The argument of RemoveObj names the special to leave behind. The anchor is a B and refills are
// C, so a B or an N found in the cell afterwards was put there by the removal itself.
TEST_P(SpecialLeftByARun, TakesTheAnchorsCell) {
    const auto& c = GetParam();
    LevelPlan plan = oneRow("ABA");
    plan.spawn = {{"C", 1}};
    vimo_Map* map = buildBoard(1, plan);
    frames(2);
    map->getObj(0, 1)->RemoveObj(c.special);
    seconds(0.4f);
    ASSERT_NE(map->getObj(0, 1), nullptr);
    EXPECT_EQ(keyAt(map, 0, 1), c.keyAfter);
    EXPECT_EQ(map->getObj(0, 1)->getObjSkillType(), c.special);
}

INSTANTIATE_TEST_SUITE_P(
    BoardTest, SpecialLeftByARun,
    ::testing::Values(LeftSpecialCase{"RunOfFiveAnchorLeavesAColourBall", SkillType::Caiqiu, "N"},
                      LeftSpecialCase{"RowSpecialLeftByARunKeepsTheKind", SkillType::H, "B"}),
    testsupport::NamedCase());

TEST_F(BoardTest, ARemovalStartsOnceAndClearsTheSwapSelection) {
    LevelPlan plan = oneRow("ABA");
    plan.spawn = {{"C", 1}};
    vimo_Map* map = buildBoard(1, plan);
    frames(2);
    vimo_Object* piece = map->getObj(0, 1);
    // Marks the piece as the first of a swap, so that the clearing by its removal can be seen.
    map->getRemoveLogic()->setFirstObj(piece);
    piece->RemoveObj(SkillType::Normal);
    EXPECT_TRUE(piece->getIsRemoveing());
    EXPECT_EQ(map->getRemoveLogic()->getFirstObj(), nullptr);
    // The counter tells a started removal from a mere request: it stands at 1 after the first call
    // and stays there after the second. No frame runs in between, so the piece is still in the
    // middle of its removal.
    EXPECT_EQ(piece->getRemoveCalls(), 1);
    piece->RemoveObj(SkillType::H);  // a second request while removing changes nothing
    EXPECT_EQ(piece->getnextSkill(), SkillType::Normal);
    EXPECT_EQ(piece->getRemoveCalls(), 1);
}

TEST_F(BoardTest, BecomingASpecialSetsTheBombChargeOffAtOnce) {
    LevelPlan plan;
    plan.tiles = {"XXX", "XXX", "XXX"};
    // A row with bars holds one code per cell, which is needed as soon as a code is longer than
    // one letter: \"C|A#B|B\" is three cells with the bomb in the middle.
    plan.pieces = {"ABC", "C|A#B|B", "BCA"};
    vimo_Map* map = buildBoard(1, plan);
    vimo_Object* bomb = map->getObj(1, 1);
    ASSERT_EQ(bomb->getObjActionType(), ActionType::Zhadan);
    // No frame is run after this call, so the marks checked below must be set within the call and
    // not by a later update.
    bomb->ChangeObjSkillType(SkillType::V);
    // Every neighbour in the 3 x 3 square is marked with the bomb's score; the new special itself is
    // left out of this check.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            vimo_Object* p = map->getObj(r, c);
            if (p == bomb) {
                EXPECT_FALSE(p->getIsNeedRemove());
                continue;
            }
            EXPECT_TRUE(p->getIsNeedRemove()) << r << "," << c;
            EXPECT_EQ(p->getScore(), 35);
        }
}

TEST_F(BoardTest, BecomingASpecialSetsTheTimeChargeOffAtOnce) {
    LevelPlan plan;
    plan.tiles = {"XXX", "XXX", "XXX"};
    plan.pieces = {"ABC", "C|A#T|B", "BCA"};
    vimo_Map* map = buildBoard(1, plan);
    vimo_Object* clock = map->getObj(1, 1);
    ASSERT_EQ(clock->getObjActionType(), ActionType::Jiashi);
    ASSERT_NE(clock->getActionArmature(), nullptr);
    EXPECT_EQ(clock->getActionArmature()->getCurrentMovement(), "vimo_jiashi_Static");
    clock->ChangeObjSkillType(SkillType::H);
    // The charge's own armature shows that it went off, since a time charge leaves no mark on the
    // board.
    EXPECT_EQ(clock->getActionArmature()->getCurrentMovement(), "vimo_jiashi_Remove");
    // A time charge removes no piece.
    for (auto& p : map->objMatrix) EXPECT_FALSE(p->getIsNeedRemove());
}

TEST_F(BoardTest, APieceTakenByAColourBallPlaysItsOwnRemovalInFront) {
    struct Case {
        const char* row;
        int col;
        bool ownRemoval;  // "%s_Remove2" on the piece instead of the board's removal effect
    };
    // The ordinary piece B plays its removal itself, while the ball N, taken in the same way, is
    // hidden and leaves the picture to an effect held by the board.
    const Case cases[] = {{"ABA", 1, true}, {"ANA", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Takes the board of the previous round out of the scene before the next one is built.
        if (map_) map_->removeFromParent(true);
        LevelPlan plan = oneRow(c.row);
        plan.spawn = {{"C", 1}};
        vimo_Map* map = buildBoard(1, plan);
        frames(2);
        engine::RefPtr<vimo_Object> piece = map->getObj(0, c.col);
        piece->setcaiqiuxiaochu(5);
        piece->RemoveObj(SkillType::Normal);
        // Movement names are the kind's animation name plus a suffix, so the B row expects
        // \"vimo_blue_Remove2\".
        const std::string look = piece->getKind()[OBJ::kAnimationName];
        EXPECT_EQ(map->getChildByTag(vimo_Map::kRemoveHolderTag) != nullptr, !c.ownRemoval);
        EXPECT_EQ(piece->getArmature()->getCurrentMovement(), look + (c.ownRemoval ? "_Remove2" : "_Remove"));
        EXPECT_EQ(piece->getArmature()->isVisible(), c.ownRemoval);
        if (c.ownRemoval) {
            EXPECT_EQ(piece->getZOrder(), vimo_Object::kRemovingZ);
        }
        seconds(0.4f);
        // Passes for a new piece as well as for an empty cell; it only requires that the old piece
        // has left the board.
        EXPECT_NE(map->getObj(0, c.col), piece.get());
    }
}
