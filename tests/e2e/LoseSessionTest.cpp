#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSession.h"

// Scripted sessions that lose fixture level 905 (one move, 5000 points to reach; the 5 x 5 board of
// the other sessions) through the real executable, to the revive offer, the lose screen and back out.
namespace {

using e2e::GameSession;
using e2e::intOf;
using e2e::levelOf;
using e2e::textOf;

std::vector<int> dialogsOf(const rapidjson::Document& d) {
    std::vector<int> tags;
    if (!d.HasMember("dialogs") || !d["dialogs"].IsArray()) return tags;
    for (const auto& t : d["dialogs"].GetArray())
        if (t.IsInt()) tags.push_back(t.GetInt());
    return tags;
}

bool holds(const rapidjson::Document& d, const char* member, const std::string& name) {
    if (!d.HasMember(member) || !d[member].IsArray()) return false;
    for (const auto& s : d[member].GetArray())
        if (s.IsString() && name == s.GetString()) return true;
    return false;
}

void spendTheOnlyMove(GameSession& game) {
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    game.send("swap 2 2 2 3");
    game.send("idle 20");
    game.send("wait 2");
}

TEST(LoseSession, RefusedReviveLeadsToTheLoseScreenAndRetryToTheMap) {
    GameSession game(905, "lose_refused");
    spendTheOnlyMove(game);
    auto lost = game.dump();
    ASSERT_NE(levelOf(lost), nullptr) << game.errors();
    EXPECT_EQ(textOf(levelOf(lost), "phase"), "lost");
    EXPECT_EQ(intOf(levelOf(lost), "moves"), 0);
    // The desktop host has a video ready; with seed 1 the draw offers the revive.
    EXPECT_EQ(dialogsOf(lost), std::vector<int>{88821});

    game.send("tap-widget btn_close");
    game.send("wait 1.5");
    auto loseScreen = game.dump();
    EXPECT_EQ(dialogsOf(loseScreen), std::vector<int>{4002});
    EXPECT_TRUE(holds(loseScreen, "sounds", "lose"));
    EXPECT_EQ(textOf(levelOf(loseScreen), "phase"), "lost");

    game.send("tap-widget btn_restart");
    game.send("wait 1");
    auto loading = game.dump();
    EXPECT_EQ(textOf(&loading, "screen"), "loading");
    EXPECT_TRUE(holds(loading, "sounds", "btnClick"));
    game.send("wait 3");
    // Past the first five levels a retry goes by the map, which offers the gift box.
    auto map = game.dump();
    EXPECT_EQ(textOf(&map, "screen"), "map");
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

TEST(LoseSession, BoughtReviveResumesPlayWithThreeMoves) {
    GameSession game(905, "lose_revived");
    spendTheOnlyMove(game);
    auto lost = game.dump();
    ASSERT_EQ(dialogsOf(lost), std::vector<int>{88821}) << game.errors();
    const int score = intOf(levelOf(lost), "score");

    game.send("tap-widget reborn_btn_buy");
    game.send("wait 1.5");
    auto revived = game.dump();
    EXPECT_TRUE(dialogsOf(revived).empty());
    EXPECT_EQ(textOf(levelOf(revived), "phase"), "playing");
    EXPECT_EQ(intOf(levelOf(revived), "moves"), 3);
    EXPECT_EQ(intOf(levelOf(revived), "score"), score);
    EXPECT_EQ(intOf(&revived["settings"], "USER_GOLD"), 40) << "50 coins on the first run, 10 for the revive";
    EXPECT_EQ(intOf(&revived["settings"], "GAME_RESURRECTION"), 1);
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

}  // namespace
