#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameSession.h"

// Scripted sessions of short fixture levels through the real executable, headless on the virtual clock.
// The fixture boards (levels 901..905, 5 x 5) share one layout:
//   row 0: D F B E D
//   row 1: E D F D E
//   row 2: A A C A F      swap (2,2)-(2,3) makes A A A; after the fall column 0 holds E E E (a cascade)
//   row 3: E B D B F      (F#T, a time charge, in levels 904 and 905)
//   row 4: E C F F C      swap (4,3)-(4,4) makes F F F in column 4
namespace {

using e2e::GameSession;
using e2e::intOf;
using e2e::levelOf;
using e2e::textOf;

// Runs the loading hand-over and the objective panel until the level takes swaps.
void reachPlay(GameSession& game) {
    ASSERT_TRUE(game.started());
    game.send("idle 20");
}

TEST(LevelSession, ScoreLevelMetByTheCascadeOfTheLastMoveIsCompletedWithNoMovesLeft) {
    GameSession game(901, "score_cascade");
    reachPlay(game);
    auto before = game.dump();
    const auto* level = levelOf(before);
    ASSERT_NE(level, nullptr) << game.errors();
    EXPECT_EQ(textOf(level, "phase"), "playing");
    EXPECT_EQ(textOf(level, "budget"), "moves");
    EXPECT_EQ(textOf(level, "objective"), "score");
    EXPECT_EQ(intOf(level, "moves"), 1);
    EXPECT_EQ(intOf(level, "targetScore"), 60);

    game.send("swap 2 2 2 3");
    game.send("idle 20");
    game.send("wait 1");
    auto after = game.dump();
    level = levelOf(after);
    ASSERT_NE(level, nullptr);
    // The run alone is worth 30; only the cascade below it reaches 60.
    EXPECT_GE(intOf(level, "score"), 60);
    EXPECT_EQ(intOf(level, "moves"), 0);
    EXPECT_EQ(textOf(level, "phase"), "completed");
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST(LevelSession, CollectLevelCountsLaunchedCopiesBeforeTheyLand) {
    GameSession game(902, "collect");
    reachPlay(game);
    auto start = game.dump();
    const auto* level = levelOf(start);
    ASSERT_NE(level, nullptr) << game.errors();
    ASSERT_TRUE((*level)["targets"].IsArray());
    ASSERT_EQ((*level)["targets"].Size(), 1u);
    EXPECT_EQ(std::string((*level)["targets"][0]["key"].GetString()), "A");
    EXPECT_EQ((*level)["targets"][0]["required"].GetInt(), 3);
    EXPECT_EQ((*level)["targets"][0]["launched"].GetInt(), 0);

    game.send("swap 2 2 2 3");
    bool sawInFlight = false;
    int launched = 0, arrived = 0;
    std::string phase;
    for (int i = 0; i < 60; ++i) {
        game.send("wait 0.05");
        auto d = game.dump();
        level = levelOf(d);
        ASSERT_NE(level, nullptr);
        const auto& target = (*level)["targets"][0];
        launched = target["launched"].GetInt();
        arrived = target["arrived"].GetInt();
        phase = textOf(level, "phase");
        EXPECT_LE(arrived, launched) << "a copy cannot land before it was sent";
        if (launched == 3 && arrived < 3) sawInFlight = true;
    }
    EXPECT_TRUE(sawInFlight) << "the three copies are counted when they leave the board";
    EXPECT_EQ(launched, 3);
    EXPECT_EQ(arrived, 3);
    EXPECT_EQ(phase, "completed");
    EXPECT_EQ(intOf(levelOf(game.dump()), "moves"), 4);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST(LevelSession, TimedLevelKeepsItsFullTimeUntilTheFirstMove) {
    GameSession game(903, "timed_wait");
    reachPlay(game);
    game.send("wait 6");
    auto waited = game.dump();
    const auto* level = levelOf(waited);
    ASSERT_NE(level, nullptr) << game.errors();
    EXPECT_EQ(textOf(level, "budget"), "seconds");
    EXPECT_EQ(intOf(level, "seconds"), 20);
    EXPECT_EQ(textOf(level, "phase"), "playing");

    game.send("swap 2 2 2 3");
    game.send("wait 3.2");
    auto played = game.dump();
    level = levelOf(played);
    // 3.2 s after the first move the one-second clock has ticked three or four times.
    const int seconds = intOf(level, "seconds");
    EXPECT_GE(seconds, 16);
    EXPECT_LE(seconds, 17);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST(LevelSession, TimeChargeWithOneSecondLeftAddsTwoAtOnceAndTwoWhenItsBubbleArrives) {
    GameSession game(904, "add_time");
    reachPlay(game);
    // The first move starts the clock of 3 s.
    game.send("swap 2 2 2 3");
    game.send("idle 5");
    int seconds = -1;
    for (int i = 0; i < 80 && seconds != 1; ++i) {
        game.send("wait 0.05");
        seconds = intOf(levelOf(game.dump()), "seconds");
    }
    ASSERT_EQ(seconds, 1) << "the clock should reach its last second" << game.errors();

    game.send("swap 4 3 4 4");
    std::vector<int> series{seconds};
    for (int i = 0; i < 30; ++i) {
        game.send("wait 0.05");
        auto d = game.dump();
        series.push_back(intOf(levelOf(d), "seconds"));
        EXPECT_EQ(textOf(levelOf(d), "phase"), "playing");
    }
    int raises = 0;
    for (size_t i = 1; i < series.size(); ++i) {
        const int step = series[i] - series[i - 1];
        EXPECT_TRUE(step == 0 || step == -1 || step == 2) << "step " << step << " at sample " << i;
        if (step == 2) ++raises;
    }
    EXPECT_EQ(raises, 2) << "one charge: 2 seconds at once, 2 on the bubble's arrival";
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST(LevelSession, MovesLevelTakesNoSwapAtZeroMovesEvenWithSecondsFromATimeCharge) {
    GameSession game(905, "moves_budget");
    reachPlay(game);
    // The only move removes the time charge: the seconds counter grows in a moves level.
    game.send("swap 4 3 4 4");
    game.send("idle 10");
    auto spent = game.dump();
    const auto* level = levelOf(spent);
    ASSERT_NE(level, nullptr) << game.errors();
    EXPECT_EQ(intOf(level, "moves"), 0);
    EXPECT_GT(intOf(level, "seconds"), 0);

    game.send("swap 2 2 2 3");
    game.send("wait 1");
    auto after = game.dump();
    level = levelOf(after);
    EXPECT_EQ(intOf(level, "moves"), 0) << "a refused swap counts no move";
    const std::vector<std::string> row2 = {e2e::pieceAt(after, 2, 0), e2e::pieceAt(after, 2, 1),
                                           e2e::pieceAt(after, 2, 2), e2e::pieceAt(after, 2, 3)};
    EXPECT_EQ(row2, (std::vector<std::string>{"A", "A", "C", "A"})) << "the pieces did not swap";
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST(LevelSession, PauseButtonFreezesTheLevelAndThePauseScreensResumeUnfreezesIt) {
    GameSession game(902, "pause");
    reachPlay(game);
    game.send("tap-widget btn_paused");
    game.send("swap 2 2 2 3");
    game.send("wait 1");
    auto frozen = game.dump();
    const auto* level = levelOf(frozen);
    ASSERT_NE(level, nullptr) << game.errors();
    EXPECT_EQ(intOf(level, "moves"), 5) << "a frozen level takes no swap";
    EXPECT_EQ(e2e::pieceAt(frozen, 2, 2), "C");

    // The pause screen now stands over the frozen level; its resume button unfreezes it.
    game.send("tap-widget btn_resume");
    game.send("wait 1");
    game.send("swap 2 2 2 3");
    game.send("idle 10");
    EXPECT_EQ(intOf(levelOf(game.dump()), "moves"), 4);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST(LevelSession, SwapOffTheBoardEndsTheScriptWithItsLineNumber) {
    const auto script = std::filesystem::path(VIMO_BUILD_DIR) / "e2e_data" / "off_board.txt";
    std::filesystem::create_directories(script.parent_path());
    std::ofstream(script) << "idle 20\n# a 5 x 5 board has no row 7\nswap 7 0 7 1\nquit\n";
    const std::string err = (std::filesystem::path(VIMO_BUILD_DIR) / "e2e_data" / "off_board.err").string();
    const std::string cmd = std::string("'") + VIMO_EXE + "' --headless --seed 1 --level 901 --assets '" +
                            e2e::levelAssets().string() + "' --data-dir '" +
                            e2e::freshDataDir("off_board").string() + "' --script '" + script.string() +
                            "' 2>'" + err + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("line 3"), std::string::npos) << all;
    EXPECT_NE(all.find("not on the board"), std::string::npos) << all;
}

}  // namespace
