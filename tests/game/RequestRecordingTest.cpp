// A game in a window with no script keeps no record of what it asks of the sound, the host and the
// analytics: only a script's dump reads and empties those records, so without one they would grow for
// as long as the game runs (a thousand sound requests a minute of play).
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/base/RequestRecording.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"

namespace leveltest {
namespace {

struct Records {
    size_t effects = 0, music = 0, host = 0, analytics = 0;
};

class RequestRecordingTest : public LevelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        drain();
        engine::RequestRecording::setEnabled(GetParam());
    }
    void TearDown() override {
        engine::RequestRecording::setEnabled(true);
        LevelTest::TearDown();
    }
    static Records drain() {
        Records r;
        r.effects = vimo_EarController::shareSoundController()->drainRequestedEffects().size();
        r.music = vimo_EarController::shareSoundController()->drainRequestedMusic().size();
        r.host = OpJni::drainHostCalls().size();
        r.analytics = umeng::MobClickCpp::drainCalls().size();
        return r;
    }
};

// A level played for a while through the real frame loop: the level music, a swap's sounds, the host's
// "into_level" event and the analytics' level start.
TEST_P(RequestRecordingTest, PlayKeepsRecordsOnlyWhileAScriptIsThereToReadThem) {
    // The loading screen reports the level's start; this level is opened straight.
    umeng::MobClickCpp::startLevel("1");
    play(1);
    swap(2, 0, 2, 1);
    seconds(3);
    const Records r = drain();
    if (GetParam()) {
        EXPECT_GT(r.effects, 0u);
        EXPECT_GT(r.music, 0u);
        EXPECT_GT(r.host, 0u);
        EXPECT_GT(r.analytics, 0u);
    } else {
        EXPECT_EQ(r.effects, 0u);
        EXPECT_EQ(r.music, 0u);
        EXPECT_EQ(r.host, 0u);
        EXPECT_EQ(r.analytics, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(ScriptAttached, RequestRecordingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Recorded" : "NotRecorded"; });

}  // namespace
}  // namespace leveltest
