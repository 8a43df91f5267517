/*
 * Plays the timed level through a piped session, opens the pause screen with the back key and
 * leaves it by one of two ways: resuming, or going to the map. The state is judged from dumps
 * taken before and after waits, through the dialog tags, the music list and the seconds left. Both
 * helpers treat a missing list as empty, so they can be used on a dump from any screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSession.h"

// Scripted sessions of the pause screen over fixture level 903 (20 seconds, a score to reach).
namespace {

using e2e::GameSession;
using e2e::intOf;
using e2e::levelOf;
using e2e::textOf;

// Keeps the order of the dump, so comparing with a one-element vector also shows that no other
// dialog is open.
std::vector<int> dialogsOf(const rapidjson::Document& d) {
    std::vector<int> tags;
    if (!d.HasMember("dialogs") || !d["dialogs"].IsArray()) return tags;
    for (const auto& t : d["dialogs"].GetArray())
        if (t.IsInt()) tags.push_back(t.GetInt());
    return tags;
}

bool holdsMusic(const rapidjson::Document& d, int id) {
    if (!d.HasMember("music") || !d["music"].IsArray()) return false;
    for (const auto& m : d["music"].GetArray())
        if (m.IsInt() && m.GetInt() == id) return true;
    return false;
}

TEST(PauseSession, BackKeyPausesAndResumeContinuesTheClock) {
    GameSession game(903, "pause_resume");
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    // The clock of this level starts with the first move. Without the swap the seconds would stand
    // still anyway and the pause would prove nothing.
    game.send("swap 2 2 2 3");
    game.send("idle 20");
    game.send("key back");
    game.send("wait 0.5");
    auto paused = game.dump();
    ASSERT_NE(levelOf(paused), nullptr) << game.errors();
    EXPECT_EQ(dialogsOf(paused), std::vector<int>{4003});
    // This reading serves twice: it must be unchanged after 3 s of pause, and undercut once play
    // has gone on for 3 s.
    const int seconds = intOf(levelOf(paused), "seconds");
    game.send("wait 3");
    auto stillPaused = game.dump();
    EXPECT_EQ(intOf(levelOf(stillPaused), "seconds"), seconds) << "the clock stands while paused";

    game.send("tap-widget btn_resume");
    game.send("wait 1");
    auto resumed = game.dump();
    // The pause dialog has to be gone, not merely covered, before the clock is checked again.
    EXPECT_TRUE(dialogsOf(resumed).empty());
    EXPECT_EQ(textOf(levelOf(resumed), "phase"), "playing");
    EXPECT_TRUE(holdsMusic(resumed, 102));
    game.send("wait 2");
    auto later = game.dump();
    EXPECT_LT(intOf(levelOf(later), "seconds"), seconds) << "the clock runs again";
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

// Leaves without making a move, so the level is given up from the pause screen and not lost by its
// clock.
TEST(PauseSession, MenuLeavesForTheMapWithoutRecordingALoss) {
    GameSession game(903, "pause_menu");
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    game.send("key back");
    game.send("wait 0.5");
    game.send("tap-widget btn_menu");
    game.send("wait 3");
    auto map = game.dump();
    EXPECT_EQ(textOf(&map, "screen"), "map") << game.errors();
    EXPECT_TRUE(holdsMusic(map, 101));
    // -9999 is what intOf answers for an absent member, so this passes only if the key was not
    // written; a stored 0 would fail.
    EXPECT_EQ(intOf(&map["settings"], "LEVEL_903_LOSE_TIMES"), -9999) << "no lose count is stored";
    EXPECT_EQ(game.quit(), 0) << game.errors();
}

}  // namespace
