#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameSession.h"

// A script's `idle` through the real executable on a level with ground layers: it returns only on a
// board that has really settled, and a swap sent right after it is taken.
namespace {

using e2e::GameSession;
using e2e::intOf;
using e2e::levelOf;

constexpr int kGroundLevel = 950;

// The board of the level fixtures with two-layer ground under row 2: the swap (2,2)-(2,3) makes A A A
// on it, and each of the three cells loses a layer; the swap (4,3)-(4,4) then makes F F F in column 4.
void writeGroundLevel() {
    const char* file = R"({"board":{"visibleSize":{"width":5,"height":5},
"tiles":[["X","X","X","X","X"],["X","X","X","X","X"],["W","W","W","X","X"],["X","X","X","X","X"],
["X","X","X","X","X"]],
"pieces":[["D","F","B","E","D"],["E","D","F","D","E"],["A","A","C","A","F"],["E","B","D","B","F"],
["E","C","F","F","C"]],
"subjoin":[["@","@","@","@","@"],["@","@","@","@","@"],["@","@","@","@","@"],["@","@","@","@","@"],
["@","@","@","@","@"]]},
"Objective":{"levelTpye":1,"levelCondition":10,"targetType":1,"target":50000},
"gemSpawnChance":{"B":1,"C":1,"D":1,"E":1},"ActionChance":{"B":0,"T":0},
"levelMasteryScore1":100,"levelMasteryScore2":200,"levelMasteryScore3":300})";
    std::ofstream(e2e::levelAssets() / "vimo_GuankaData" / (std::to_string(kGroundLevel) + ".json"),
                  std::ios::binary)
        << file;
}

// The first empty cell with a piece above it in its column ("" when every column is closed).
std::string gapOf(const rapidjson::Document& d) {
    const auto& pieces = d["board"]["pieces"];
    for (rapidjson::SizeType c = 0; c < pieces[0].Size(); ++c) {
        bool pieceAbove = false;
        for (rapidjson::SizeType r = 0; r < pieces.Size(); ++r) {
            if (!pieces[r][c].IsNull())
                pieceAbove = true;
            else if (pieceAbove)
                return std::string("(")
                    .append(std::to_string(r))
                    .append(",")
                    .append(std::to_string(c))
                    .append(")");
        }
    }
    return "";
}

TEST(SettleSession, IdleAfterAGroundBreakReturnsOnAClosedBoardAndTheNextSwapIsTaken) {
    writeGroundLevel();
    GameSession game(kGroundLevel, "settle_ground");
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    game.send("swap 2 2 2 3");
    game.send("idle 10");
    auto settled = game.dump();
    ASSERT_NE(levelOf(settled), nullptr) << game.errors();
    EXPECT_EQ(intOf(levelOf(settled), "moves"), 9);
    EXPECT_EQ(gapOf(settled), "") << "idle returned with a gap standing under a piece";
    EXPECT_NE(std::string(settled["board"]["cells"][2][1].GetString()), "W") << "the ground was struck";

    game.send("swap 4 3 4 4");
    game.send("idle 10");
    EXPECT_EQ(intOf(levelOf(game.dump()), "moves"), 8) << "the swap sent right after idle was taken";
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

}  // namespace
