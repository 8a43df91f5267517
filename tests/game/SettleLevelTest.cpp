// A level whose objective is met takes no further swap while it waits for its half-second state check:
// the moves left belong to the end bonus. Through the real game scene, board and level layer.

#include <fstream>

#include "board/vimo_LowGrid.h"
#include "level/vimo_CreateSkill.h"
#include "tests/game/LevelFixture.h"

namespace leveltest {
namespace {

constexpr int kLevel = 850;

// The board of the level fixtures; the swap (2,2)-(2,3) makes A A A, worth 30 points, which meets the
// score objective of 30. No A is ever dealt again, so nothing else scores with A.
const char* kLevelFile = R"({"board":{"visibleSize":{"width":5,"height":5},
"tiles":[["X","X","X","X","X"],["X","X","X","X","X"],["X","X","X","X","X"],["X","X","X","X","X"],
["X","X","X","X","X"]],
"pieces":[["D","F","B","E","D"],["E","D","F","D","E"],["A","A","C","A","F"],["E","B","D","B","F"],
["E","C","F","F","C"]],
"subjoin":[["@","@","@","@","@"],["@","@","@","@","@"],["@","@","@","@","@"],["@","@","@","@","@"],
["@","@","@","@","@"]]},
"Objective":{"levelTpye":1,"levelCondition":10,"targetType":1,"target":30},
"gemSpawnChance":{"B":1,"C":1,"D":1,"E":1,"F":1},"ActionChance":{"B":0,"T":0},
"levelMasteryScore1":30,"levelMasteryScore2":60,"levelMasteryScore3":90})";

}  // namespace

class SettleLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        std::ofstream(root_ / "vimo_GuankaData" / (std::to_string(kLevel) + ".json"), std::ios::binary)
            << kLevelFile;
    }

    bool playing() const { return layer_->getPhase() == vimo_HappyLayer::Phase::Playing; }
};

TEST_F(SettleLevelTest, MetObjectiveOnAStillBoardTakesNoSwapBeforeTheStateCheckEndsPlay) {
    play(kLevel);
    ASSERT_TRUE(settle());
    ASSERT_EQ(layer_->getMovesLeft(), 10);
    swap(2, 2, 2, 3);
    ASSERT_EQ(layer_->getMovesLeft(), 9);

    // Still after the run has gone, while the level is still in play: the state check has not come round
    // yet. Still means two checks in a row with a board update between them, because in the frame a
    // swap or a removal ends nothing moves yet and the refill or the scan only follows in the next.
    int stillChecks = 0;
    for (int i = 0; i < 600 && playing() && stillChecks < 2; ++i) {
        frames(1);
        stillChecks = !layer_->isMove() && layer_->getScore() > 0 ? stillChecks + 1 : 0;
    }
    ASSERT_TRUE(playing()) << "the state check ended play on the very frame the board came to rest; the "
                              "case needs the wait between the two";
    ASSERT_TRUE(layer_->isObjectiveMet()) << "score " << layer_->getScore();

    EXPECT_FALSE(vimo_ScriptGame::isIdle()) << "a script waits for the level to end, not for a swap";
    // The F at (3,4) moved down would make F F F in row 4 (E C F F C), a swap any still board takes.
    ASSERT_EQ(kindAt(3, 4), "F");
    ASSERT_EQ(kindAt(4, 4), "C");
    EXPECT_FALSE(map_->TouchBegan(touchAt(3, 4))) << "the board refuses the finger";
    swap(3, 4, 4, 4);
    EXPECT_EQ(layer_->getMovesLeft(), 9) << "the move is kept for the end bonus";
    EXPECT_EQ(kindAt(3, 4), "F");
    EXPECT_EQ(kindAt(4, 4), "C");

    seconds(0.6f);
    EXPECT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Completed);
    EXPECT_TRUE(vimo_ScriptGame::isIdle()) << "a level out of play lets a script go on";
}

TEST_F(SettleLevelTest, UnmetObjectiveStillTakesTheNextSwapAtOnce) {
    // The same level with an objective far away: the gate must not hold an ordinary still board.
    std::string file = kLevelFile;
    file.replace(file.find(R"("target":30)"), 11, R"("target":9000)");
    std::ofstream(root_ / "vimo_GuankaData" / (std::to_string(kLevel) + ".json"), std::ios::binary) << file;
    play(kLevel);
    ASSERT_TRUE(settle());
    swap(2, 2, 2, 3);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(playing());
    // The same swap as above: row 4 below the run still reads E C F F C.
    ASSERT_EQ(kindAt(3, 4), "F");
    ASSERT_EQ(kindAt(4, 4), "C");
    swap(3, 4, 4, 4);
    EXPECT_EQ(layer_->getMovesLeft(), 8);
}

// A prop dropped on a still board plays its blow (or sends its stars) before anything on the board moves:
// a script that asks for a still board waits until the struck pieces have gone and the board is still
// again.
class PropOnItsWayKeepsAScriptWaitingUntilItHasStruck
    : public SettleLevelTest,
      public ::testing::WithParamInterface<PropsSpriteType> {};

TEST_P(PropOnItsWayKeepsAScriptWaitingUntilItHasStruck, EachCase) {
    const PropsSpriteType type = GetParam();
    std::string file = kLevelFile;
    file.replace(file.find(R"("target":30)"), 11, R"("target":9000)");
    std::ofstream(root_ / "vimo_GuankaData" / (std::to_string(kLevel) + ".json"), std::ios::binary) << file;
    engine::Settings::instance().setInt("PRO_" + std::to_string(static_cast<int>(type)) + "_CONT", 1);
    play(kLevel);
    ASSERT_TRUE(settle());
    // Picked up from its button and let go where its aim (20 points below the finger, shifted by a
    // quarter of the button's width and half its height) falls in the middle of the cell.
    vimo_CreateSkill* button = map_->getPropButton(type);
    ASSERT_NE(button, nullptr);
    const engine::Vec2 from = button->getParent()->convertToWorldSpace(button->getPosition());
    const engine::Size b = button->getContentSize();
    vimo_LowGrid* cell = map_->getGrid(3, 1);
    const engine::Size c = cell->getContentSize();
    const engine::Vec2 to =
        map_->convertToWorldSpace(cell->getPosition() + engine::Vec2{c.width / 2, c.height / 2} -
                                  engine::Vec2{b.width / 4, b.height / 2} + engine::Vec2{0, 20});
    engine::Director& d = engine::Director::instance();
    d.queueTouchBegan(from);
    frames(1);
    d.queueTouchMoved(to);
    frames(1);
    d.queueTouchEnded(to);
    frames(1);
    ASSERT_EQ(engine::Settings::instance().getInt("PRO_" + std::to_string(static_cast<int>(type)) + "_CONT"),
              0)
        << "the prop was not used";
    engine::RefPtr<vimo_Object> target = map_->getPropTarget();
    ASSERT_NE(target, nullptr);
    const int row = target->getRow(), col = target->getCol();
    ASSERT_EQ(map_->getObj(row, col), target.get()) << "struck at once";
    ASSERT_TRUE(settle());
    EXPECT_NE(map_->getObj(row, col), target.get()) << "still before the prop struck";
    EXPECT_FALSE(map_->isPropUnderWay());
}

INSTANTIATE_TEST_SUITE_P(SettleLevelTest, PropOnItsWayKeepsAScriptWaitingUntilItHasStruck,
                         ::testing::ValuesIn(std::vector<PropsSpriteType>{PropsSpriteType::Danxiao,
                                                                          PropsSpriteType::Tongsexiao}));

}  // namespace leveltest
