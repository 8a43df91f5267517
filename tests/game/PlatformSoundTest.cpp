/*
 * Tests vimo_EarController on top of an audio backend that records requests instead of playing
 * them. The fixture installs the backend, clears the controller's static state, supplies a clock
 * and a random source, and then loads a small sound table. Tests move now_ forward, request sounds
 * or music, and read the recorded requests, a read that also empties the record. The cases cover
 * name lookup, the restart throttle, the sound and music switches, and tables that cannot be used.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"

namespace {

// Each oddity serves a test: drop1 and xiediao share one file, elimate appears twice, one entry
// has two members and one has an empty path.
const char* const kTable = R"({"soundUrl": [
    {"drop1": "music/drop.ogg"}, {"xiediao": "music/drop.ogg"}, {"elimate": "music/elimate.ogg"},
    {"btnClick": "music/click.ogg", "ignored": "music/other.ogg"}, {"elimate": "music/second.ogg"},
    {"bgm1": "music/bgm1.ogg"}, {"bgm2": "music/bgm2.ogg"}, {"empty": ""}]})";

// A controller over the recording audio backend, with a clock the test moves and the throttle's
// random widening fixed at its largest (49 ms) unless a case says otherwise.
class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        // Dropping the player data after clearing the settings brings the sound and music switches
        // back to their default, which is on.
        UserData::destroyInstance();
        auto backend = std::make_unique<engine::SilentAudioEngine>();
        // Taken before the move, which leaves the unique pointer empty. The audio engine owns the
        // backend from then on, so audio_ is good only while that backend stays installed.
        audio_ = backend.get();
        engine::AudioEngine::install(std::move(backend));
        vimo_EarController::destroyInstance();
        // The throttle and m_bgmId are static and are not tied to the instance, so they are reset
        // separately; times left by an earlier test could silence the first effect of the next.
        vimo_EarController::clearThrottle();
        vimo_EarController::m_bgmId = 0;
        // The lambdas read the members at each call, so a test changes the time or the widening by
        // assigning to now_ or random_. TearDown must remove them, as they point into this
        // fixture.
        vimo_EarController::setClock([this] { return now_; });
        vimo_EarController::setRandom([this] { return random_; });
        ASSERT_TRUE(sound()->loadFromText(kTable, "sounds.json"));
    }
    void TearDown() override {
        vimo_EarController::setClock({});
        vimo_EarController::setRandom({});
        vimo_EarController::destroyInstance();
        engine::AudioEngine::install(nullptr);
    }
    vimo_EarController* sound() { return vimo_EarController::shareSoundController(); }
    // Lists the files of the effects sent to the backend since the last read. Clearing also
    // discards any music requests, so read one kind or the other for a given stretch of calls.
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> out;
        for (const auto& r : audio_->requests())
            if (r.kind == "effect") out.push_back(r.path);
        audio_->clearRequests();
        return out;
    }
    // Gives everything that is not an effect as its kind, followed by the path if there is one,
    // for example "music music/bgm1.ogg" or just "resume". It empties the same record as
    // effectsPlayed.
    std::vector<std::string> musicRequests() {
        std::vector<std::string> out;
        for (const auto& r : audio_->requests())
            if (r.kind != "effect") out.push_back(r.kind + (r.path.empty() ? "" : " " + r.path));
        audio_->clearRequests();
        return out;
    }

    engine::SilentAudioEngine* audio_ = nullptr;
    // Milliseconds; it moves only when a test changes it.
    int32_t now_ = 1000000;
    int random_ = 49;
};

TEST_F(Sound, TheFirstEntryOfANameWinsAndOnlyTheFirstMemberCounts) {
    EXPECT_EQ(sound()->pathOfName("elimate"), "music/elimate.ogg");
    EXPECT_EQ(sound()->pathOfName("btnClick"), "music/click.ogg");
    // It is the second member of its object, so it was never registered, and an unregistered name
    // gives an empty path.
    EXPECT_EQ(sound()->pathOfName("ignored"), "");
    EXPECT_EQ(sound()->pathOfName("Elimate"), "") << "names are case-sensitive";
}

struct ThrottleCase {
    const char* name;
    const char* second;  // requested after "drop1"
    int32_t gapMs;
    int random;
    bool secondPlays;
};

class SoundThrottle : public Sound, public ::testing::WithParamInterface<ThrottleCase> {};

// The gap must reach 100 ms plus the random widening before the same file plays again. With a
// widening of 49, a gap of 148 is silent and 149 plays; with 0 the border lies between 99 and 100.
TEST_P(SoundThrottle, AFileDoesNotRestartTooSoon) {
    const ThrottleCase& c = GetParam();
    random_ = c.random;
    sound()->effectSound("drop1");
    now_ += c.gapMs;
    sound()->effectSound(c.second);
    const size_t expected = c.secondPlays ? 2 : 1;
    EXPECT_EQ(effectsPlayed().size(), expected);
}

// The throttle works on files, not names: xiediao is blocked by drop1 because both lead to
// music/drop.ogg, while elimate plays after only 10 ms.
INSTANTIATE_TEST_SUITE_P(Gaps, SoundThrottle,
                         ::testing::Values(ThrottleCase{"Within50ms", "drop1", 50, 0, false},
                                           ThrottleCase{"After200ms", "drop1", 200, 49, true},
                                           ThrottleCase{"At99msAlwaysSilent", "drop1", 99, 0, false},
                                           ThrottleCase{"At100msWithNoWidening", "drop1", 100, 0, true},
                                           ThrottleCase{"At148msWidenedFully", "drop1", 148, 49, false},
                                           ThrottleCase{"At149msAlwaysPlays", "drop1", 149, 49, true},
                                           ThrottleCase{"SameFileOtherName", "xiediao", 50, 0, false},
                                           ThrottleCase{"OtherFile", "elimate", 10, 49, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sound, TheThrottleSurvivesTheClockWrappingAround) {
    // From here the clock takes 10 ms to reach its largest value and 1 more to return to 0, which
    // with the 300 below makes 311. A plain subtraction would give a large negative gap and keep
    // the effect silent.
    now_ = 0x7fffffff - 10;
    sound()->effectSound("drop1");
    now_ = 300;  // 311 ms later on the 31-bit clock
    sound()->effectSound("drop1");
    EXPECT_EQ(effectsPlayed().size(), 2u);
}

TEST_F(Sound, SoundOffPlaysNothingAndLeavesTheThrottleAlone) {
    sound()->effectSound("drop1");
    UserData::sharedUserData()->SetIsSoundOn(false);
    now_ += 200;
    sound()->effectSound("drop1");
    // One play for two requests. The silent one must not store its time, or the last request, only
    // 50 ms later, would be throttled as well.
    EXPECT_EQ(effectsPlayed().size(), 1u);
    UserData::sharedUserData()->SetIsSoundOn(true);
    now_ += 50;  // 250 ms after the last real play, 50 after the silent request
    sound()->effectSound("drop1");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"music/drop.ogg"});
}

TEST_F(Sound, UnknownNamesAndEmptyPathsAreSilentButListedAsRequested) {
    // Throws away whatever was requested earlier so that the list below starts empty.
    sound()->drainRequestedEffects();
    sound()->effectSound("nope");
    sound()->effectSound("empty");
    sound()->effectSound("elimate");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"music/elimate.ogg"});
    // Requests are listed by name whether or not a file was found, while the backend sees only the
    // path that could be played.
    EXPECT_EQ(sound()->drainRequestedEffects(), (std::vector<std::string>{"nope", "empty", "elimate"}));
    EXPECT_TRUE(sound()->drainRequestedEffects().empty()) << "drained";
}

TEST_F(Sound, MusicIdentifiersPickTheTrackAndRepeatsOnlyResume) {
    sound()->backgroundSound(101, true);
    sound()->backgroundSound(101, true);
    sound()->backgroundSound(102, false);
    // 101 selects bgm1 and 102 selects bgm2. Asking for the current identifier again resumes the
    // track instead of starting it over.
    EXPECT_EQ(musicRequests(),
              (std::vector<std::string>{"music music/bgm1.ogg", "resume", "music music/bgm2.ogg"}));
    EXPECT_EQ(vimo_EarController::m_bgmId, 102);
    EXPECT_EQ(sound()->drainRequestedMusic(), (std::vector<int>{101, 101, 102}));
}

TEST_F(Sound, MusicOffLoadsTheTrackPausedAndRepeatsDoNothing) {
    UserData::sharedUserData()->SetIsMusicOn(false);
    sound()->backgroundSound(102, true);
    sound()->backgroundSound(102, true);
    // The track is still handed to the backend and paused straight away; the repeat adds nothing,
    // not even a resume.
    EXPECT_EQ(musicRequests(), (std::vector<std::string>{"music music/bgm2.ogg", "pause"}));
}

TEST_F(Sound, AnotherIdentifierOnlyChangesTheCurrentId) {
    sound()->backgroundSound(101, true);
    // 7 has no track, so the backend receives no request, but it replaces 101 as the current
    // identifier. That is why the next 101 counts as a change and starts the track from the
    // beginning.
    sound()->backgroundSound(7, true);
    EXPECT_EQ(vimo_EarController::m_bgmId, 7);
    sound()->backgroundSound(101, true);
    EXPECT_EQ(musicRequests(), (std::vector<std::string>{"music music/bgm1.ogg", "music music/bgm1.ogg"}))
        << "the earlier identifier starts its track again";
}

struct BadTable {
    const char* name;
    std::string content;
};

// Inherits the good table loaded in SetUp, which a failed load must leave in place.
class MalformedSoundTable : public Sound, public ::testing::WithParamInterface<BadTable> {};

TEST_P(MalformedSoundTable, KeepsTheNamesAndNeverCrashes) {
    std::vector<std::string> log;
    // Forgets which once-only messages were already logged; otherwise a later case could find its
    // message held back and the log empty.
    engine::Log::resetOnce();
    engine::Log::setSink([&](engine::LogLevel, const std::string& line) { log.push_back(line); });
    sound()->loadFromText(GetParam().content, "vimo_GameJSON/sounds.json");
    // The sink writes to a local vector, so it is removed before that vector goes away.
    engine::Log::setSink({});
    EXPECT_EQ(sound()->pathOfName("drop1"), "music/drop.ogg");
    // One line per table, even where several entries are bad, as in the case with a string, a
    // number and a null.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("vimo_GameJSON/sounds.json"), std::string::npos);
}

// The truncated table ends inside its first path. The two nesting cases open 100000 brackets,
// enough to exhaust the stack of a parser that recurses without a depth limit.
INSTANTIATE_TEST_SUITE_P(
    Tables, MalformedSoundTable,
    ::testing::Values(BadTable{"Empty", ""}, BadTable{"NotJson", "soundUrl"}, BadTable{"RootArray", "[]"},
                      BadTable{"NoSoundUrl", R"({"sounds": []})"},
                      BadTable{"SoundUrlObject", R"({"soundUrl": {}})"},
                      BadTable{"Truncated", std::string(kTable).substr(0, 40)},
                      BadTable{"EntryNotObject", R"({"soundUrl": ["drop1", 3, null]})"},
                      BadTable{"PathNotString", R"({"soundUrl": [{"drop1": 5}, {}]})"},
                      BadTable{"DeepNesting", std::string(100000, '[') + std::string(100000, ']')},
                      BadTable{"DeepOpenNesting", "{\"soundUrl\":" + std::string(100000, '[')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
