// Swaps through the real board and swap mode: slide-back without a run, accepted swaps, refused
// partners, and the pairs that fire without a run.

#include "tests/game/MatchFixture.h"

namespace {

// No run stands and no line of two is completed by the swaps used below unless a case says so.
const std::vector<std::string> kCalm = {"ABCDE", "CDEAB", "EABCD", "BCDEA", "DEABC"};

}  // namespace

class SwapTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        level_.spawn = R"({"A":1,"B":1,"C":1,"D":1,"E":1})";
    }
    Level level_;
};

TEST_F(SwapTest, SwapWithoutRunSlidesOutAndBackAndChangesNothing) {
    level_.pieces = kCalm;
    build(level_);
    ASSERT_TRUE(settle());
    drainSounds();
    const auto before = kinds();
    engine::RefPtr<vimo_Object> a = at(0, 0), b = at(0, 1);
    const engine::Vec2 posA = a->getPosition(), posB = b->getPosition();

    swap(0, 0, 0, 1);
    EXPECT_EQ(kinds(), before) << "the exchange is undone in the matrix at once";
    EXPECT_EQ(count(drainSounds(), "error"), 1);
    EXPECT_FALSE(mode()->getCanTouch());

    frames(12);  // 0.2 s: out at the partner's place
    EXPECT_NEAR(a->getPositionX(), posB.x, 0.5f);
    EXPECT_NEAR(b->getPositionX(), posA.x, 0.5f);
    // A second swap while the pieces slide is ignored.
    swap(2, 0, 2, 1);
    EXPECT_EQ(kinds(), before);

    frames(12);  // 0.4 s: back home
    EXPECT_NEAR(a->getPositionX(), posA.x, 0.5f);
    EXPECT_NEAR(b->getPositionX(), posB.x, 0.5f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(kinds(), before);
    EXPECT_EQ(at(0, 0), a.get());
    EXPECT_EQ(count(drainSounds(), "elimate"), 0);
}

TEST_F(SwapTest, SwapWithRunExchangesMovesAndRemovesTheRun) {
    // Row 1 holds A A C; the A below the C moves up and makes A A A.
    level_.pieces = {"BCDEB", "AACDE", "CDADB", "DEBCD", "EBCDE"};
    build(level_);
    ASSERT_TRUE(settle());
    drainSounds();
    engine::RefPtr<vimo_Object> up = at(2, 2), down = at(1, 2);
    engine::RefPtr<vimo_Object> left = at(1, 0), mid = at(1, 1);
    const engine::Vec2 upperCell = centre(1, 2), lowerCell = centre(2, 2);

    swap(2, 2, 1, 2);
    EXPECT_EQ(at(1, 2), up.get()) << "an accepted swap stays exchanged";
    EXPECT_EQ(at(2, 2), down.get());
    EXPECT_EQ(up->getRow(), 1);
    EXPECT_EQ(down->getRow(), 2);
    EXPECT_EQ(count(drainSounds(), "error"), 0);
    frames(12);
    EXPECT_NEAR(up->getPositionY(), upperCell.y, 0.5f);
    EXPECT_NEAR(down->getPositionY(), lowerCell.y, 0.5f);
    frames(3);
    for (vimo_Object* p : {left.get(), mid.get(), up.get()}) {
        EXPECT_TRUE(p->getIsRemoveing() || p->getIsRmoved());
        EXPECT_EQ(p->getScore(), 10);
    }
    EXPECT_FALSE(down->getIsRemoveing());
    ASSERT_TRUE(settle());
}

struct RefusedSwap {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> overlays;
    std::vector<std::string> tiles;
    int r1, c1, r2, c2;
    bool disableFirst;
};

class RefusedSwapTest : public SwapTest, public ::testing::WithParamInterface<RefusedSwap> {};

TEST_P(RefusedSwapTest, NothingIsExchangedOrCounted) {
    const RefusedSwap& c = GetParam();
    level_.pieces = c.pieces;
    level_.overlays = c.overlays;
    level_.tiles = c.tiles;
    build(level_);
    ASSERT_TRUE(settle());
    if (c.disableFirst) at(c.r1, c.c1)->setEnabled(false);
    drainSounds();
    const auto before = kinds();
    swap(c.r1, c.c1, c.r2, c.c2);
    EXPECT_EQ(kinds(), before);
    EXPECT_EQ(count(drainSounds(), "error"), 0) << "a refused partner is no slide-back";
    ASSERT_TRUE(settle());
    EXPECT_EQ(kinds(), before);
}

// Each would make A A A if the exchange were allowed.
INSTANTIATE_TEST_SUITE_P(
    Partners, RefusedSwapTest,
    ::testing::Values(
        RefusedSwap{
            "OntoEmptyCell", {"AA.DE", "CDAAB", "EABCD"}, {}, {"XXOXX", "XXXXX", "XXXXX"}, 1, 2, 0, 2, false},
        RefusedSwap{"OutsideTheBoard", {"BCDEA", "CDEAB", "EABCD"}, {}, {}, 0, 4, 0, 5, false},
        RefusedSwap{"OntoCagedPiece",
                    {"AABDE", "CDAAB", "EABCD"},
                    {"..C..", ".....", "....."},
                    {},
                    1,
                    2,
                    0,
                    2,
                    false},
        RefusedSwap{"FromDisabledPiece", {"AABDE", "CDAAB", "EABCD"}, {}, {}, 1, 2, 0, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwapTest, SpecialWithOrdinaryPieceStillNeedsARun) {
    level_.pieces = kCalm;
    build(level_);
    ASSERT_TRUE(settle());
    at(0, 0)->ChangeObjSkillType(SkillType::H);
    ASSERT_TRUE(settle());
    drainSounds();
    const auto before = kinds();
    swap(0, 0, 0, 1);
    EXPECT_EQ(count(drainSounds(), "error"), 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(kinds(), before);
    EXPECT_EQ(at(0, 0)->getObjSkillType(), SkillType::H);
}

TEST_F(SwapTest, ColourBallWithRemovablePieceFiresAfterTheDelayWithoutARun) {
    level_.pieces = {"NBCDE", "CDEAB", "EABCB", "BCDEA", "DEBBC"};
    build(level_);
    ASSERT_TRUE(settle());
    ASSERT_EQ(at(0, 0)->getObjSkillType(), SkillType::Caiqiu) << "a kind N piece is a colour ball";
    std::vector<engine::RefPtr<vimo_Object>> blues;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (at(r, c)->getKindKey() == "B") blues.push_back(at(r, c));
    drainSounds();

    swap(0, 0, 0, 1);  // the ball onto the B at (0,1)
    EXPECT_EQ(count(drainSounds(), "error"), 0);
    EXPECT_TRUE(at(0, 0)->getActionByTag(600) == nullptr);
    EXPECT_TRUE(at(0, 1)->getActionByTag(600) != nullptr) << "the dragged ball carries the 0.2 s delay";
    frames(6);  // 0.1 s: nothing fired yet
    for (auto& p : blues) EXPECT_FALSE(p->getIsRemoveing());
    frames(7);  // past 0.2 s
    for (auto& p : blues) {
        EXPECT_TRUE(p->getIsRemoveing() || p->getIsRmoved());
        EXPECT_EQ(p->getScore(), 55);
    }
    EXPECT_EQ(count(drainSounds(), "caiqiu"), 1);
    ASSERT_TRUE(settle());
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_NE(at(r, c)->getObjSkillType(), SkillType::Caiqiu);
}

TEST_F(SwapTest, ColourBallWithUnremovablePieceSlidesBack) {
    level_.pieces = {"NLCDE", "CDEAB", "EABCD"};
    build(level_);
    ASSERT_TRUE(settle());
    drainSounds();
    swap(0, 0, 0, 1);
    EXPECT_EQ(count(drainSounds(), "error"), 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(0, 0)->getKindKey(), "N");
    EXPECT_EQ(at(0, 1)->getKindKey(), "L");
}

// A drag reaches the neighbour at the same share of a cell on every screen shape, so a swap dragged over
// the same frames starts on the same frame on a tall phone, a tablet or a landscape screen.
TEST_F(SwapTest, DragReachesTheNeighbourAtTheSameShareOfACellOnEveryShape) {
    const engine::Size shapes[] = {{720, 1280}, {360, 780}, {1080, 2400}, {768, 1024}, {1280, 720}};
    constexpr int kSteps = 48;  // finger positions across one cell
    int reference = -1;
    for (const engine::Size& shape : shapes) {
        TearDown();
        SetUp();
        engine::Director::instance().setFrameSize(shape);
        level_.pieces = kCalm;
        build(level_);
        ASSERT_TRUE(settle());
        const engine::Vec2 from = centre(2, 2), to = centre(2, 3);
        map_->TouchBegan(touchAt(from));
        int reached = -1;
        for (int step = 1; step <= kSteps && reached < 0; ++step) {
            map_->TouchMoved(touchAt(from + (to - from) * (float(step) / kSteps)));
            if (!mode()->getCanTouch()) reached = step;
        }
        map_->TouchEnded(touchAt(to));
        const std::string name = std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height));
        ASSERT_GT(reached, 0) << name << ": the drag never reached the neighbour";
        if (reference < 0) {
            reference = reached;
            EXPECT_LT(reached, kSteps) << "the neighbour is reached before the finger is over its centre";
        } else {
            EXPECT_EQ(reached, reference) << name;
        }
        ASSERT_TRUE(settle()) << name;
    }
}

TEST_F(SwapTest, TouchOnGapBetweenPiecesHitsNothing) {
    level_.pieces = {"AB", "CD"};
    build(level_);
    ASSERT_TRUE(settle());
    // Cells are wider than the 80-point pieces on a 2-column board: the midpoint between two pieces is
    // in no piece's box.
    const engine::Vec2 gap = (centre(0, 0) + centre(0, 1)) * 0.5f;
    EXPECT_EQ(mode()->ObjOfPoint(gap), nullptr);
    EXPECT_EQ(mode()->ObjOfPoint(centre(0, 1)), at(0, 1));
}
