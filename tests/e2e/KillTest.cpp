#include <gtest/gtest.h>

#include <cstdlib>

#include "KillRig.h"

// Each real flow of the game, killed with SIGKILL at random moments of its events: the next start
// must find every event wholly stored or wholly absent, and the file never torn. VIMO_KILLS sets the
// kills per flow (the soak run, `make soak-kill`, asks for thousands).
namespace {

using killrig::Flow;

const std::vector<std::string> kLoseTheOnlyMove = {"idle 20", "@", "swap 2 2 2 3", "idle 20", "wait 2", "@"};

std::vector<std::string> then(std::vector<std::string> steps, const std::vector<std::string>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The first prop's button in the props bar, and a piece in the middle of the board.
const char* const kPropDown = "touch down 108 215";
const std::vector<std::string> kDragPropOntoBoard = {
    kPropDown,          "wait 0.1", "touch move 200 400", "wait 0.1", "touch move 360 640", "wait 0.1",
    "touch up 360 640", "idle 10"};

const Flow kFlows[] = {
    // 902: three "A" in five moves. The met objective stores the win (score, high score, stars, unlock
    // level, end state) before the end bonus starts, so a kill during the bonus keeps it; the final
    // result rewrites it with the bonus points and (from the rating level on) the prompt's mode.
    {"win_small_level",
     902,
     {},
     {"idle 20", "@", "swap 2 2 2 3", "idle 10", "@ UNLOCK_LEVEL=902", "wait 30", "@ IS_FUHUO=0"}},
    // 905: one move for 5000 points; the loss stores the end state, the score and the lose count.
    {"lose_level", 905, {}, kLoseTheOnlyMove},
    {"lose_and_revive_with_coins",
     905,
     {},
     then(kLoseTheOnlyMove, {"tap-widget reborn_btn_buy", "wait 1.5", "@"})},
    // No first prop left: its button opens the purchase, which takes coins and gives one.
    {"buy_prop",
     903,
     {{"PRO_1_CONT", 0}},
     {"idle 20", "@", kPropDown, "wait 0.1", "touch up 108 215", "wait 1", "@", "tap-widget reborn_btn_buy",
      "wait 1", "@"}},
    {"use_prop", 903, {}, then({"idle 20", "@"}, then(kDragPropOntoBoard, {"@"}))},
    // From the revive offer to the free coins and a video: the host pays 20 coins at once, which the
    // reward popup credits at its 1.0 s mark together with the cleared video flag; until then the
    // disk holds the press of the video button alone.
    {"video_reward",
     905,
     {},
     then(kLoseTheOnlyMove,
          {"tap-widget btn_coins", "wait 1", "tap-widget btn_free", "wait 0.5",
           "@ VIDEO_GET_COINS=1 USER_GOLD=50", "wait 1.5", "@ VIDEO_GET_COINS=0 USER_GOLD=70"})},
};

int killsPerFlow() {
    const char* text = std::getenv("VIMO_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 50;
}

class KillTest : public ::testing::TestWithParam<Flow> {};

TEST_P(KillTest, EveryEventIsStoredWhollyOrNotAtAll) {
    const Flow& flow = GetParam();
    killrig::Rig rig(flow, "");
    ASSERT_TRUE(rig.prepareSeed()) << flow.name << ": the seed store could not be made";
    const killrig::Reference ref = rig.reference();
    ASSERT_TRUE(ref.error.empty()) << flow.name << ": " << ref.error;
    ASSERT_GE(ref.moments.size(), 2u);
    ASSERT_GE(ref.keys.size(), 1u) << flow.name << " stores nothing";
    const killrig::Counts c = rig.killMany(ref, killsPerFlow(), 4, 12345);
    std::printf(
        "%s: kills %d, torn files %d, half-kept events %d, lost coins %d, undone events %d (events span %.0f "
        "ms)\n",
        flow.name, c.kills, c.tornFiles, c.halfKept, c.lostCoins, c.undone, ref.seconds * 1000);
    EXPECT_EQ(c.kills, killsPerFlow());
    EXPECT_EQ(c.tornFiles, 0);
    EXPECT_EQ(c.halfKept, 0) << (c.examples.empty() ? "" : c.examples.front());
    EXPECT_EQ(c.lostCoins, 0);
    EXPECT_EQ(c.undone, 0) << (c.examples.empty() ? "" : c.examples.front());
}

INSTANTIATE_TEST_SUITE_P(Flows, KillTest, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
