// The window opens its sound device after the first frame: the device's backend must go on with what the
// game asked of the silent one until then, or the menu's music would never start and volumes would reset.

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::AudioEngine;
using engine::SilentAudioEngine;

namespace {

// A device backend that writes down every call it gets, in order.
class CallLog : public AudioEngine {
public:
    // Keeps a reference, not a copy: the list belongs to the test body, so it must outlive every
    // call made to this backend.
    explicit CallLog(std::vector<std::string>& calls) : calls_(calls) {}
    void preloadEffect(const std::string& p) override { calls_.push_back("preload " + p); }
    void playEffect(const std::string& p) override { calls_.push_back("effect " + p); }
    void playMusic(const std::string& p, bool loop) override {
        calls_.push_back("music " + p + (loop ? " loop" : " once"));
    }
    void stopMusic() override { calls_.push_back("stop"); }
    void pauseMusic() override { calls_.push_back("pause"); }
    void resumeMusic() override { calls_.push_back("resume"); }
    bool isMusicPlaying() const override { return false; }
    void setEffectsVolume(float v) override {
        // Volumes are logged as whole tenths, cut off rather than rounded: 1.0 becomes "10" and
        // 0.5 becomes "5". This keeps the expected strings free of long decimals.
        calls_.push_back("effects volume " + std::to_string(int(v * 10)));
    }
    void setMusicVolume(float v) override { calls_.push_back("music volume " + std::to_string(int(v * 10))); }
    float getEffectsVolume() const override { return 0; }
    float getMusicVolume() const override { return 0; }

private:
    std::vector<std::string>& calls_;
};

// One scenario: askedBefore runs against the silent backend, and replayed is the complete list of
// calls the device must then receive, in order.
struct Case {
    const char* name;
    std::function<void(AudioEngine&)> askedBefore;
    std::vector<std::string> replayed;
};

class AudioTakeOverTest : public ::testing::TestWithParam<Case> {
protected:
    // The backend is shared by the whole process, so it is reset on both sides of a test.
    // Otherwise music or volumes asked for in one case would be replayed in the next.
    void SetUp() override { AudioEngine::install(nullptr); }
    void TearDown() override { AudioEngine::install(nullptr); }
};

TEST_P(AudioTakeOverTest, DeviceGoesOnWithWhatTheSilentBackendWasAsked) {
    GetParam().askedBefore(AudioEngine::instance());
    std::vector<std::string> calls;
    AudioEngine::takeOverFromSilent(std::make_unique<CallLog>(calls));
    // Compared before the click below adds its own entry. Whole lists are compared, so an extra,
    // missing or reordered call fails too.
    EXPECT_EQ(calls, GetParam().replayed);
    // The device is the backend from now on.
    AudioEngine::instance().playEffect("click.ogg");
    EXPECT_EQ(calls.back(), "effect click.ogg");
}

// Both volumes come first in each row, even when nobody set them, at the default of 1.0 that shows
// as 10.
const Case kCases[] = {
    {"NothingAsked", [](AudioEngine&) {}, {"effects volume 10", "music volume 10"}},
    {"MusicPlaying",
     [](AudioEngine& a) {
         // 0.5 is logged as "music volume 5", ahead of the music line, so the track starts at its
         // proper volume.
         a.setMusicVolume(0.5f);
         a.playMusic("menu.ogg", true);
     },
     {"effects volume 10", "music volume 5", "music menu.ogg loop"}},
    {"LatestMusicWins",
     [](AudioEngine& a) {
         a.playMusic("menu.ogg", true);
         a.playMusic("win.ogg", false);
     },
     {"effects volume 10", "music volume 10", "music win.ogg once"}},
    {"MusicPausedStaysPaused",
     [](AudioEngine& a) {
         // A paused track is handed over as a play followed by a pause, which leaves the device
         // ready to resume it.
         a.playMusic("menu.ogg", true);
         a.pauseMusic();
     },
     {"effects volume 10", "music volume 10", "music menu.ogg loop", "pause"}},
    {"PausedThenPlayedAgainPlays",
     [](AudioEngine& a) {
         // A new play clears the earlier pause, so no "pause" follows map.ogg.
         a.playMusic("menu.ogg", true);
         a.pauseMusic();
         a.playMusic("map.ogg", true);
     },
     {"effects volume 10", "music volume 10", "music map.ogg loop"}},
    {"MusicStoppedIsNotRestarted",
     [](AudioEngine& a) {
         // Stopping forgets the track but not the volumes, so 0 is still handed over.
         a.setEffectsVolume(0.0f);
         a.playMusic("menu.ogg", true);
         a.stopMusic();
     },
     {"effects volume 0", "music volume 10"}},
    // Effects are short and of their moment: one asked before the device opened is not played late.
    {"EffectsAreNotReplayed",
     [](AudioEngine& a) { a.playEffect("click.ogg"); },
     {"effects volume 10", "music volume 10"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AudioTakeOverTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioTakeOver, NoDeviceKeepsTheSilentBackendAndWhatItHeard) {
    AudioEngine::install(nullptr);
    AudioEngine::instance().playMusic("menu.ogg", true);
    AudioEngine::takeOverFromSilent(nullptr);
    // The cast gives null for any other backend type, and the assertion then ends the test before
    // the pointer is used.
    auto* silent = dynamic_cast<SilentAudioEngine*>(&AudioEngine::instance());
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->musicPath(), "menu.ogg");
    EXPECT_TRUE(silent->isMusicPlaying());
    AudioEngine::install(nullptr);
}

}  // namespace
