#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSession.h"

// A collect level (902: three "A" in five moves) played through the real executable to its win: the
// swap (2,2)-(2,3) collects the three, four moves are left for the end bonus, and since 902 lies above
// the first rating level the rate prompt stands before the win screen.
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

// Booleans read as 1 or 0, so one helper serves both kinds; -9999 stands for a setting that is
// absent or of another type.
int settingOf(const rapidjson::Document& d, const char* key) {
    if (!d.HasMember("settings") || !d["settings"].HasMember(key)) return -9999;
    const auto& v = d["settings"][key];
    if (v.IsInt()) return v.GetInt();
    if (v.IsBool()) return v.GetBool() ? 1 : 0;
    return -9999;
}

int countOf(const rapidjson::Document& d, const char* list, const std::string& name) {
    int n = 0;
    if (!d.HasMember(list) || !d[list].IsArray()) return 0;
    // The type check comes first, so GetString is not called on an entry that is no string; the
    // result adds 0 or 1.
    for (const auto& s : d[list].GetArray()) n += s.IsString() && name == s.GetString();
    return n;
}

TEST(WinSession, CollectLevelWonWithMovesLeftEndsOnTheWinScreenAndLeavesThroughTheLoadingScreen) {
    GameSession game(902, "win_collect");
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    game.send("swap 2 2 2 3");
    game.send("idle 10");
    auto met = game.dump();
    ASSERT_NE(levelOf(met), nullptr) << game.errors();
    // Ten frames after the swap the goal is met but the bonus has not spent the moves: one of five
    // is used, four remain. Later the phase is "won" and the count is 0.
    EXPECT_EQ(textOf(levelOf(met), "phase"), "completed");
    EXPECT_EQ(intOf(levelOf(met), "moves"), 4);

    // Announcement, four stars, the clean-up of their specials: well within half a minute.
    game.send("wait 30");
    auto result = game.dump();
    const auto* level = levelOf(result);
    ASSERT_NE(level, nullptr) << game.errors();
    EXPECT_EQ(textOf(level, "phase"), "won");
    EXPECT_EQ(intOf(level, "moves"), 0);
    EXPECT_EQ(countOf(result, "sounds", "shock"), 4) << "one per star";
    EXPECT_EQ(dialogsOf(result), std::vector<int>{123456}) << "the rate prompt comes first";
    EXPECT_EQ(settingOf(result, "LEVEL_SCORE_902"), intOf(level, "score"));
    EXPECT_EQ(settingOf(result, "LEVEL_STAR_902"), intOf(level, "stars"));
    EXPECT_EQ(settingOf(result, "UNLOCK_LEVEL"), 902);
    EXPECT_EQ(settingOf(result, "IS_FUHUO"), 0);

    game.send("tap-widget btn_close");
    game.send("wait 1");
    auto win = game.dump();
    // Comparing the whole list also proves that the rate prompt is gone.
    EXPECT_EQ(dialogsOf(win), std::vector<int>{4001});
    EXPECT_EQ(settingOf(win, "HAVE_RATE_LEVEL"), 12);

    game.send("wait 3");
    game.send("tap-widget btn_next");
    game.send("wait 1");
    auto after = game.dump();
    EXPECT_EQ(textOf(&after, "screen"), "loading");
    EXPECT_EQ(countOf(after, "sounds", "btnClick"), 1);
    // A level above five goes on by the level map, which offers the gift box first.
    game.send("wait 2");
    auto map = game.dump();
    EXPECT_EQ(textOf(&map, "screen"), "map");
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

// Once the objective is met the top panel's pause button does nothing, but the back key opens the pause
// screen over the end bonus. Leaving from there keeps the win with the points the player saw land: the
// next level opens and the score and stars are stored, whichever way out is taken.
struct LeavingDuringTheEndBonusCase {
    const char* button;
    const char* name;
};
class LeavingDuringTheEndBonus : public ::testing::TestWithParam<LeavingDuringTheEndBonusCase> {};

TEST_P(LeavingDuringTheEndBonus, KeepsTheWin) {
    const auto& c = GetParam();
    GameSession game(902, std::string("win_leave_") + c.name);
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    game.send("swap 2 2 2 3");
    game.send("idle 10");
    game.send("wait 3.2");
    game.send("tap-widget btn_paused");
    game.send("wait 0.5");
    auto bonus = game.dump();
    ASSERT_NE(levelOf(bonus), nullptr) << game.errors();
    ASSERT_EQ(textOf(levelOf(bonus), "phase"), "completed");
    ASSERT_EQ(intOf(levelOf(bonus), "moves"), 0) << "the stars have left the counter";
    EXPECT_TRUE(dialogsOf(bonus).empty()) << "the pause button is inert during the end bonus";

    game.send("key back");
    game.send("wait 0.5");
    auto paused = game.dump();
    ASSERT_EQ(dialogsOf(paused), std::vector<int>{4003}) << game.errors();
    const int score = intOf(levelOf(paused), "score");
    const int stars = intOf(levelOf(paused), "stars");
    ASSERT_GE(score, 1200) << "stars of the bonus had landed";

    game.send(std::string("tap-widget ") + c.button);
    game.send("wait 3");
    auto map = game.dump();
    EXPECT_EQ(textOf(&map, "screen"), "map") << game.errors();
    EXPECT_EQ(settingOf(map, "UNLOCK_LEVEL"), 902);
    EXPECT_EQ(settingOf(map, "LEVEL_SCORE_902"), score);
    EXPECT_EQ(settingOf(map, "LEVEL_HIGH_SCORE_902"), score);
    EXPECT_EQ(settingOf(map, "LEVEL_STAR_902"), stars);
    EXPECT_EQ(settingOf(map, "LEVEL_902_LOSE_TIMES"), -9999) << "no loss is recorded";
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

INSTANTIATE_TEST_SUITE_P(WinSession, LeavingDuringTheEndBonus,
                         ::testing::Values(LeavingDuringTheEndBonusCase{"btn_menu", "Menu"},
                                           LeavingDuringTheEndBonusCase{"btn_restart", "Retry"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries of "host" are objects with a "call" member, not plain strings, so countOf cannot count
// them.
int hostCallsNamed(const rapidjson::Document& d, const std::string& name) {
    int n = 0;
    if (!d.HasMember("host") || !d["host"].IsArray()) return 0;
    for (const auto& c : d["host"].GetArray()) n += c.HasMember("call") && name == c["call"].GetString();
    return n;
}

TEST(WinSession, RatingFromThePromptThenTheMenuButtonLeadsBackToTheLevelMap) {
    GameSession game(901, "win_rate_menu");
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    game.send("swap 2 2 2 3");
    game.send("wait 20");
    auto result = game.dump();
    ASSERT_NE(levelOf(result), nullptr) << game.errors();
    // Fatal checks, because the taps below need the rate prompt to be open.
    ASSERT_EQ(textOf(levelOf(result), "phase"), "won");
    ASSERT_EQ(dialogsOf(result), std::vector<int>{123456});

    game.send("tap-widget btn_rate");
    game.send("wait 0.5");
    auto rated = game.dump();
    EXPECT_EQ(hostCallsNamed(rated, "callViewInMarket"), 1);
    EXPECT_EQ(dialogsOf(rated), std::vector<int>{123456}) << "the prompt waits a second";
    // 0.5 and 0.7 make 1.2 seconds since the tap, just past the second for which the prompt stays.
    game.send("wait 0.7");
    auto win = game.dump();
    EXPECT_EQ(dialogsOf(win), std::vector<int>{4001});
    EXPECT_EQ(settingOf(win, "HAVE_RATE"), 1);

    game.send("wait 3");
    game.send("tap-widget btn_menu");
    // Short enough to catch the loading screen, which has given way to the map two seconds later.
    game.send("wait 0.6");
    auto leaving = game.dump();
    EXPECT_EQ(textOf(&leaving, "screen"), "loading");
    game.send("wait 2");
    auto map = game.dump();
    EXPECT_EQ(textOf(&map, "screen"), "map");
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

}  // namespace
