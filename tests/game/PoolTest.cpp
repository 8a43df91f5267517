/*
 * Checks how the shared armature pool lends out, takes back and reuses the looks of pieces and the
 * effects played when a piece is removed. Looks and effects each have a main list and a changed
 * list, the latter for armatures whose movement still has to end. Playing frames moves a finished
 * armature back to the main list and clears its use flag, after which a new piece can get it. The
 * tests compare addresses, since reuse means the very same object, and they stop at chosen moments
 * of the removal.
 */
#include <algorithm>
#include <set>

#include "BoardFixture.h"
#include "engine/base/Ref.h"

using boardtest::BoardTest;
using boardtest::LevelPlan;

namespace {

// One row with a tile under each piece: "ABC" gives the tiles "XXX". D is the sole kind that
// refills, and no row passed in here contains it, so a refill does not ask for the looks under
// test.
LevelPlan rowOf(const std::string& pieces) {
    LevelPlan plan;
    plan.tiles = {std::string(pieces.size(), 'X')};
    plan.pieces = {pieces};
    plan.spawn = {{"D", 1}};
    return plan;
}

vimo_MyArmaturePool* pool() {
    return vimo_MyArmaturePool::SharedArmaturePool();
}

template <typename T>
bool listed(const std::vector<T*>& list, const T* item) {
    // Compares addresses without reading the objects, so it says nothing about whether an item is
    // in use.
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Columns 0 and 3 of "ABCAB" both hold an A, so two looks of one key finish together. Each must
// come back by itself, neither lost nor handed out twice.
TEST_F(BoardTest, TwoPiecesRemovedInOneFrameLeaveTwoLooksForTheNextTwo) {
    vimo_Map* map = buildBoard(1, rowOf("ABCAB"));
    frames(1);
    vimo_MyArmature* first = map->getObj(0, 0)->getArmature();
    vimo_MyArmature* second = map->getObj(0, 3)->getArmature();
    ASSERT_NE(first, second);
    map->getObj(0, 0)->RemoveObj(SkillType::Normal);
    map->getObj(0, 3)->RemoveObj(SkillType::Normal);
    poolFrames(24);  // past "RemoveEnd": the looks wait for their movement to end
    EXPECT_TRUE(listed(pool()->getChangedArmatures(), first));
    EXPECT_TRUE(listed(pool()->getChangedArmatures(), second));
    // Two red looks exist but both are still finishing, so a request by key must find nothing to
    // lend.
    EXPECT_EQ(pool()->getMyArmatureByKey("vimo_red"), nullptr);
    poolFrames(12);
    EXPECT_TRUE(pool()->getChangedArmatures().empty());
    EXPECT_FALSE(first->getIsUse());
    EXPECT_FALSE(second->getIsUse());
    EXPECT_EQ(first->getParent(), nullptr);

    // Taken once both looks are back, so the first two new pieces must leave this number as it is
    // and the third must raise it by one.
    const size_t pooled = pool()->getPieceArmatures().size();
    auto a = vimo_Object::create(0, 0, "A", false);
    auto b = vimo_Object::create(0, 0, "A", false);
    // Sets are compared because the order of lending does not matter; two equal pointers would
    // shrink the left set to one element and fail.
    EXPECT_EQ((std::set<vimo_MyArmature*>{a->getArmature(), b->getArmature()}),
              (std::set<vimo_MyArmature*>{first, second}));
    EXPECT_TRUE(first->getIsUse());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getTag(), vimo_Object::kLookTag);
    EXPECT_EQ(pool()->getPieceArmatures().size(), pooled);
    auto c = vimo_Object::create(0, 0, "A", false);
    EXPECT_EQ(pool()->getPieceArmatures().size(), pooled + 1);
    EXPECT_NE(c->getArmature(), first);
    EXPECT_NE(c->getArmature(), second);
}

TEST_F(BoardTest, AColourBallAlwaysGetsAFreshLook) {
    writeLevel(1, rowOf("A"));
    loadLevelData(1);
    struct Case {
        const char* code;
        bool reused;
    };
    // N is the colour ball and A the ordinary piece that serves as the control: the same steps
    // must give a new look for N and the old one for A.
    for (const Case c : {Case{"N", false}, Case{"A", true}}) {
        SCOPED_TRACE(c.code);
        auto gone = vimo_Object::create(0, 0, c.code, false);
        vimo_MyArmature* look = gone->getArmature();
        gone->RemoveGameObj();
        // The piece was never added to a board, so its look counts as finished and a single update
        // frees it without playing any frames.
        pool()->upstate();
        ASSERT_FALSE(look->getIsUse());
        auto next = vimo_Object::create(0, 0, c.code, false);
        EXPECT_EQ(next->getArmature() == look, c.reused);
        EXPECT_EQ(look->getIsUse(), c.reused);
    }
}

TEST_F(BoardTest, ARemovedPieceStaysVisibleUntilItsRemovalEnds) {
    vimo_Map* map = buildBoard(1, rowOf("ABC"));
    frames(1);
    // The board lets go of the piece at the end of its removal; this reference keeps it alive for
    // the parent check after that.
    engine::RefPtr<vimo_Object> piece = map->getObj(0, 1);
    piece->RemoveObj(SkillType::Normal);
    engine::Node* holder = map->getChildByTag(vimo_Map::kRemoveHolderTag);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* effect = dynamic_cast<vimo_MyArmature*>(holder->getChildren()[0].get());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->getIsRemove());
    EXPECT_EQ(effect->getKey(), "vimo_blue");
    EXPECT_EQ(effect->getPosition(), piece->getPosition());
    EXPECT_EQ(effect->getCurrentMovement(), "vimo_blue_Remove");
    // The effect now stands in the piece's place, so the piece's own look must be hidden or both
    // would be drawn.
    EXPECT_FALSE(piece->getArmature()->isVisible());

    poolFrames(24);  // 0.4 s: the cell is empty, the node still on the board
    EXPECT_EQ(map->getObj(0, 1), nullptr);
    EXPECT_EQ(piece->getParent(), map);
    EXPECT_EQ(piece->getZOrder(), vimo_Object::kRemovedZ);
    EXPECT_TRUE(listed(pool()->getRemoveChangedArmatures(), effect));
    EXPECT_EQ(map->getChildByTag(vimo_Map::kRemoveHolderTag), holder);

    poolFrames(12);  // 0.6 s: both movements have ended
    EXPECT_EQ(piece->getParent(), nullptr);
    EXPECT_EQ(map->getChildByTag(vimo_Map::kRemoveHolderTag), nullptr);
    EXPECT_TRUE(listed(pool()->getRemoveArmatures(), effect));
    EXPECT_FALSE(effect->getIsUse());
    EXPECT_FALSE(effect->isVisible());

    // The next removal of that kind plays the same effect again.
    auto other = vimo_Object::create(0, 1, "B", false);
    // The piece is placed by hand and showRemove called directly, so the effect is tested without
    // removing a piece from the grid.
    other->SetMapLayer(map);
    map->addChild(other.get(), vimo_Map::kPieceZ);
    map->showRemove(other.get());
    // The first holder has left the board, so the new one is looked up by tag instead of through
    // the old pointer.
    EXPECT_EQ(effect->getParent(), map->getChildByTag(vimo_Map::kRemoveHolderTag));
    EXPECT_TRUE(effect->getIsUse());
    EXPECT_TRUE(effect->isVisible());
}

TEST_F(BoardTest, AfterLeavingALevelNewLooksAreBuiltButFinishingOnesComeBack) {
    vimo_Map* map = buildBoard(1, rowOf("ABC"));
    frames(1);
    vimo_MyArmature* finishing = map->getObj(0, 0)->getArmature();
    map->getObj(0, 0)->RemoveObj(SkillType::Normal);
    poolFrames(24);  // "RemoveEnd" passed, the removal movements still play
    ASSERT_TRUE(listed(pool()->getChangedArmatures(), finishing));
    ASSERT_EQ(pool()->getRemoveChangedArmatures().size(), 1u);

    // Both steps are needed to leave the level: one takes the board off the stage, the other drops
    // the fixture's reference. The local map pointer must not be used again until the next board
    // is built.
    map_->removeFromParent(true);
    map_.reset();
    // Emptying clears the main lists but leaves the changed ones, so armatures that are still
    // finishing survive it.
    pool()->deleteArmature();
    EXPECT_TRUE(pool()->getPieceArmatures().empty());
    EXPECT_TRUE(pool()->getRemoveArmatures().empty());
    EXPECT_EQ(pool()->getChangedArmatures().size(), 1u);
    EXPECT_EQ(pool()->getRemoveChangedArmatures().size(), 1u);

    poolFrames(1);  // off the stage they count as finished and become free
    EXPECT_TRUE(pool()->getChangedArmatures().empty());
    ASSERT_EQ(pool()->getPieceArmatures().size(), 1u);
    EXPECT_EQ(pool()->getPieceArmatures()[0], finishing);
    EXPECT_EQ(pool()->getRemoveArmatures().size(), 1u);

    map = buildBoard(2, rowOf("BAC"));
    EXPECT_EQ(map->getObj(0, 1)->getArmature(), finishing);
    EXPECT_EQ(pool()->getPieceArmatures().size(), 3u);  // two new looks beside the one that came back
}

// Leaving a level and emptying the pool releases every board object: only what the pool keeps on
// purpose (looks still finishing) stays alive.
TEST_F(BoardTest, LeavingALevelReleasesEveryBoardObject) {
    LevelPlan plan;
    plan.tiles = {"XXXX", "XOWX", "XXGX"};
    plan.pieces = {"ABCD", "B|.|A#B|C", "CDAB"};
    plan.overlays = {"I...", "...D", ".C.."};
    // Plays the level, optionally stops in the middle of removing a piece, an overlay and a low
    // grid, then leaves and empties the pool.
    auto playAndLeave = [&](int level, bool removeOne) {
        buildBoard(level, plan);
        frames(3);
        if (removeOne) {
            map_->getObj(0, 1)->RemoveObj(SkillType::Normal);
            map_->getAppend(2, 1)->RemoveAppend();
            map_->getGrid(1, 2)->RemoveLowGrid();
            poolFrames(24);
        }
        map_->removeFromParent(true);
        map_.reset();
        engine::Director::instance().drawFrame(boardtest::kFrame);
        pool()->deleteArmature();
    };
    playAndLeave(1, false);  // warms the picture and animation caches
    const int64_t baseline = engine::Ref::liveObjects();
    ASSERT_TRUE(pool()->getChangedArmatures().empty());

    playAndLeave(1, true);
    // Counts whole node trees, because a kept look keeps its child nodes alive too and each of
    // them adds to the live objects.
    int64_t kept = 0;
    for (vimo_MyArmature* a : pool()->getChangedArmatures())
        kept += static_cast<int64_t>(a->countNodesInTree());
    for (vimo_MyArmature* a : pool()->getRemoveChangedArmatures())
        kept += static_cast<int64_t>(a->countNodesInTree());
    EXPECT_GT(kept, 0);
    EXPECT_EQ(engine::Ref::liveObjects(), baseline + kept);

    // The frame has to come first: it moves the finishing looks to the main lists, which the
    // second emptying then releases.
    poolFrames(1);
    pool()->deleteArmature();
    EXPECT_EQ(engine::Ref::liveObjects(), baseline);
}
