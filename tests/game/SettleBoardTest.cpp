// When the board counts as still: a ground layer or an overlay that is still breaking holds the refill
// and the run scan back, so the swap mode must not take a touch then either. Through the real board and
// swap mode, with ground and cage looks whose breaking outlasts the removal of the pieces on them.

#include "engine/armature/ArmatureDataManager.h"
#include "tests/game/MatchFixture.h"

namespace {

// The run (4,0) (4,1) (4,2) is made by moving the piece at (3,2) down; the C moving up is not in a run.
const std::vector<std::string> kBoard = {"BCDEBC", "DEBCDE", "BCDEBC", "DEACDE", "AACEDB"};

struct BreakCase {
    const char* name;
    std::vector<std::string> tiles;  // empty: all plain
    std::vector<std::string> overlays;
};

const std::vector<BreakCase> kBreakCases = {
    {"GroundUnderTheRun", {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "GGGXXX"}, {}},
    {"TwoLayerGroundUnderTheRun", {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "XWXXXX"}, {}},
    // The cage keeps its piece; the two cells beside it stand empty while it breaks.
    {"CageOnTheRun", {}, {"......", "......", "......", "......", "C....."}},
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace

class SettleBoardTest : public MatchFixture, public ::testing::WithParamInterface<BreakCase> {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // Other suites load looks of the same names (with other timings) from their own files.
        engine::ArmatureDataManager::instance().removeAll();
        writeBreakingLooks();
    }

    // Ground and cage looks whose breaking plays 0.5 s and ends without a frame event: the layer is
    // gone only when the movement ends, well after the 0.3 s removal of the piece on it.
    void writeBreakingLooks() {
        auto looks = [](std::initializer_list<const char*> names) {
            std::ostringstream json;
            json << R"({"armatures":[)";
            bool first = true;
            for (const char* n : names) {
                json
                    << (first ? "" : ",") << R"({"name":")" << n
                    << R"(","bones":[{"name":"body","parent":"","z":0,"image":"match/piece.png","x":0,"y":0}],)"
                    << R"("movements":[{"name":")" << n
                    << R"(_Static","duration":1.0,"loop":true,"tracks":[],"events":[]},)"
                    << R"({"name":")" << n
                    << R"(_Remove","duration":0.5,"loop":false,"tracks":[],"events":[]}]})";
                first = false;
            }
            json << "]}";
            return json.str();
        };
        write("ground.ExportJson", looks({"vimo_ground1", "vimo_ground2", "vimo_redground"}));
        write("cage.ExportJson", looks({"vimo_cage"}));
    }

    bool anyLayerBreaking() const {
        for (int r = 0; r < map_->getRows(); ++r) {
            for (int c = 0; c < map_->getCols(); ++c) {
                if (vimo_LowGrid* g = map_->getGrid(r, c); g && g->getIsRemoveing()) return true;
                if (vimo_Append* a = map_->getAppend(r, c); a && a->getIsRemoveing()) return true;
            }
        }
        return false;
    }

    // An empty cell with a piece somewhere above it in its column: a gap the refill has not closed.
    bool gapStands() const {
        for (int c = 0; c < map_->getCols(); ++c) {
            bool pieceAbove = false;
            for (int r = 0; r < map_->getRows(); ++r) {
                if (at(r, c))
                    pieceAbove = true;
                else if (pieceAbove)
                    return true;
            }
        }
        return false;
    }

    Level levelOf(const BreakCase& c) const {
        Level level;
        level.pieces = kBoard;
        level.tiles = c.tiles;
        level.overlays = c.overlays;
        return level;
    }
};

TEST_P(SettleBoardTest, NoTouchIsTakenWhileALayerBreaksOverAGap) {
    build(levelOf(GetParam()));
    ASSERT_TRUE(settle());
    swap(3, 2, 4, 2);

    int breakingOverGap = 0;
    for (int i = 0; i < 120; ++i) {
        frame();
        if (!anyLayerBreaking()) continue;
        EXPECT_FALSE(mode()->getCanTouch()) << "frame " << i << ": the swap mode takes a touch while a "
                                            << "layer breaks\n"
                                            << describe();
        if (gapStands()) ++breakingOverGap;
    }
    // The case must really show the half-settled board: pieces gone, the gap standing, the layer breaking.
    EXPECT_GT(breakingOverGap, 5);
    EXPECT_TRUE(settle());
    EXPECT_FALSE(gapStands());
}

TEST_P(SettleBoardTest, SwapDuringTheBreakIsRefusedAndTheSameSwapLaterIsTaken) {
    // Away from the break, exchanging the E at (0,4) with the B below it makes row 0 end in B B B.
    Level level = levelOf(GetParam());
    level.pieces[0] = "BCDBEB";
    level.pieces[1] = "DEBCBE";
    build(level);
    ASSERT_TRUE(settle());
    ASSERT_EQ(kinds()[0], "BCDBEB");
    swap(3, 2, 4, 2);

    // Wait until the run's pieces are gone and only the layer still breaks.
    int i = 0;
    for (; i < 120 && !(anyLayerBreaking() && gapStands()); ++i) frame();
    ASSERT_TRUE(anyLayerBreaking() && gapStands()) << describe();
    frame();
    ASSERT_TRUE(anyLayerBreaking()) << "the case needs the layer to break for more than a frame";

    const auto before = kinds();
    EXPECT_FALSE(map_->TouchBegan(touchAt(centre(0, 4)))) << "a touch on a breaking board is refused";
    map_->TouchMoved(touchAt(centre(1, 4)));
    map_->TouchEnded(touchAt(centre(1, 4)));
    EXPECT_EQ(kinds()[0], before[0]);
    EXPECT_EQ(kinds()[1], before[1]);

    ASSERT_TRUE(settle());
    ASSERT_EQ(kinds()[0].substr(3), "BEB") << "the refill left row 0's right end as it was";
    ASSERT_EQ(at(1, 4)->getKindKey(), "B");
    drainSounds();
    swap(0, 4, 1, 4);
    EXPECT_EQ(kinds()[0].substr(3), "BBB") << "the same swap on the still board is taken";
    EXPECT_TRUE(settle());
}

INSTANTIATE_TEST_SUITE_P(Breaks, SettleBoardTest, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });
