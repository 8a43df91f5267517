#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSession.h"

// Scripted sessions of boards that once held play up or paid twice, through the real executable.
namespace {

using e2e::GameSession;
using e2e::intOf;
using e2e::levelOf;
using e2e::pieceAt;
using e2e::textOf;

std::vector<std::string> boardOf(const rapidjson::Document& d, int rows, int cols) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) out.push_back(pieceAt(d, r, c));
    return out;
}

int soundCount(const rapidjson::Document& d, const std::string& name) {
    if (!d.HasMember("sounds") || !d["sounds"].IsArray()) return -1;
    int n = 0;
    for (const auto& s : d["sounds"].GetArray()) n += s.IsString() && name == s.GetString();
    return n;
}

// Level 914: a colour ball in the corner whose only movable neighbour is a cake, beside a stone; the
// rest of the board holds no move.
//   N L D E B / S E B C D / B C D E B / D E B C D / B C D E B
TEST(BoardSession, ColourBallBesideOnlyACakeGetsTheBoardDealtAgain) {
    GameSession game(914, "ball_and_cake");
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    auto start = game.dump();
    ASSERT_NE(levelOf(start), nullptr) << game.errors();
    EXPECT_EQ(pieceAt(start, 0, 0), "N:Caiqiu");
    EXPECT_EQ(pieceAt(start, 0, 1), "L");
    const std::vector<std::string> given = {"N:Caiqiu", "L", "D", "E", "B", "S", "E", "B", "C",
                                            "D",        "B", "C", "D", "E", "B", "D", "E", "B",
                                            "C",        "D", "B", "C", "D", "E", "B"};

    game.send("wait 3");
    game.send("idle 20");
    auto later = game.dump();
    const auto* level = levelOf(later);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(textOf(level, "phase"), "playing");
    EXPECT_EQ(intOf(level, "moves"), 20) << "a deal costs no move";
    EXPECT_NE(boardOf(later, 5, 5), given) << "the board was left without a move";
    EXPECT_EQ(pieceAt(later, 0, 0), "N:Caiqiu") << "the ball is not dealt";
    EXPECT_EQ(pieceAt(later, 0, 1), "L") << "nor the cake";
    EXPECT_EQ(pieceAt(later, 1, 0), "S") << "nor the stone";

    // The pair itself is still no swap.
    game.send("swap 0 0 0 1");
    game.send("idle 20");
    auto refused = game.dump();
    EXPECT_EQ(soundCount(refused, "error"), 1);
    EXPECT_EQ(intOf(levelOf(refused), "moves"), 20);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

// `idle` answers a still board: one about to be dealt again is not, so the first dump already shows the
// deal.
TEST(BoardSession, IdleWaitsForTheDealOfABoardWithoutAMove) {
    GameSession game(914, "idle_deal");
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    auto d = game.dump();
    ASSERT_NE(levelOf(d), nullptr) << game.errors();
    const std::vector<std::string> given = {"N:Caiqiu", "L", "D", "E", "B", "S", "E", "B", "C",
                                            "D",        "B", "C", "D", "E", "B", "D", "E", "B",
                                            "C",        "D", "B", "C", "D", "E", "B"};
    EXPECT_NE(boardOf(d, 5, 5), given);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

// Level 915 (60 seconds): a colour ball beside an A piece at the bottom, and A pieces with charges:
// a bomb at (0, 5), time charges at (0, 3) and (2, 4). The swap (4, 0)-(4, 1) makes four A in column 1,
// which leaves a row special of A beside the ball; swapping the two makes every A a row special as the
// ball's beams land, and each charge goes off then, and only then.
TEST(BoardSession, ChargesOnPiecesTheColourBallTurnsIntoSpecialsGoOffOnce) {
    GameSession game(915, "charges_once");
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    game.send("swap 4 0 4 1");
    game.send("idle 20");
    auto ready = game.dump();
    ASSERT_NE(levelOf(ready), nullptr) << game.errors();
    ASSERT_EQ(pieceAt(ready, 5, 1), "A:H");
    ASSERT_EQ(pieceAt(ready, 5, 2), "N:Caiqiu");
    EXPECT_EQ(pieceAt(ready, 0, 5), "A#B");
    EXPECT_EQ(pieceAt(ready, 0, 3), "A#T");
    EXPECT_EQ(pieceAt(ready, 2, 4), "A#T");
    const int secondsBefore = intOf(levelOf(ready), "seconds");
    const double timeBefore = ready["time"].GetDouble();

    game.send("swap 5 1 5 2");
    game.send("idle 20");
    game.send("wait 1");
    auto after = game.dump();
    const auto* level = levelOf(after);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(soundCount(after, "skillBomb"), 1) << "one bomb charge, one blast";
    // Each time charge adds 2 seconds at once and 2 more when its bubble reaches the clock.
    EXPECT_EQ(soundCount(after, "addTime"), 4) << "two time charges, 8 seconds";
    const double elapsed = after["time"].GetDouble() - timeBefore;
    const int expected = secondsBefore + 8 - static_cast<int>(elapsed);
    EXPECT_NEAR(intOf(level, "seconds"), expected, 1) << "after " << elapsed << " s";
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

}  // namespace
