#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace goldentest {
namespace {

using namespace engine;

// A PCM WAV file, 16-bit mono at the game's rate, of the samples `sample` gives.
void writeWav(const std::filesystem::path& path, int samples, const std::function<int16_t(int)>& sample) {
    auto le32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    le32(o, uint32_t(36 + samples * 2));
    o.write("WAVEfmt ", 8);
    le32(o, 16);
    le16(o, 1);
    le16(o, 1);
    le32(o, 22050);
    le32(o, 44100);
    le16(o, 2);
    le16(o, 16);
    o.write("data", 4);
    le32(o, uint32_t(samples * 2));
    for (int i = 0; i < samples; ++i) le16(o, uint16_t(sample(i)));
}

// A quiet tone.
void writeWav(const std::filesystem::path& path, int samples) {
    writeWav(path, samples, [](int i) { return int16_t((i % 50 - 25) * 40); });
}

// SDL_mixer through SDL's dummy audio driver (no sound card needed).
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the engine is created, since SDL picks its driver when audio is
        // opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running at the same time out of each other's files.
        root = std::filesystem::temp_directory_path() / ("vimo_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "music");
        writeWav(root / "music" / "click.wav", 2205);
        writeWav(root / "music" / "loop.wav", 22050);
        Files::instance().setAssetRoot(root.string());
        Log::resetOnce();
        // Installed before create, so lines logged while opening count too; it captures this, so
        // TearDown has to replace it before the fixture is destroyed.
        Log::setSink([this](LogLevel, const std::string& line) { logged.push_back(line); });
        audio = SdlMixerAudioEngine::create();
        if (!audio) GTEST_SKIP() << "SDL_mixer cannot open even the dummy audio driver";
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when audio is null and reset does nothing.
        audio.reset();
        Log::setSink({});
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::vector<std::string> logged;
    std::unique_ptr<SdlMixerAudioEngine> audio;
};

TEST_F(SdlMixerAudioTest, MusicPlaysPausesResumesAndStops) {
    audio->playMusic("music/loop.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    // The message is evaluated only on failure, so front() is never called on an empty vector.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(SdlMixerAudioTest, GameMusicInOggPlays) {
    std::string ogg = std::string(VIMO_ASSETS) + "/music/bgm1.ogg";
    if (!std::filesystem::exists(ogg)) GTEST_SKIP() << "the game's assets hold no " << ogg;
    Files::instance().setAssetRoot(VIMO_ASSETS);
    audio->playMusic("music/bgm1.ogg", true);
    EXPECT_TRUE(audio->isMusicPlaying());
}

// The loudest sample the mixer handed the device over a few passes.
class MixPeak {
public:
    MixPeak() { Mix_SetPostMix(&MixPeak::note, this); }
    ~MixPeak() { Mix_SetPostMix(nullptr, nullptr); }
    int over(std::chrono::milliseconds span) {
        peak_ = 0;
        std::this_thread::sleep_for(span);
        return peak_;
    }

private:
    static void note(void* self, Uint8* stream, int bytes) {
        auto* p = static_cast<MixPeak*>(self);
        const auto* samples = reinterpret_cast<const Sint16*>(stream);
        int peak = p->peak_;
        for (int i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        p->peak_ = peak;
    }
    std::atomic<int> peak_{0};
};

// The music plays on a voice of the mixer as the effects do: each volume must reach its own sounds only.
TEST_F(SdlMixerAudioTest, EffectsVolumeLeavesTheMusicAloneAndMusicVolumeTheEffects) {
    const auto span = std::chrono::milliseconds(250);  // several mixing passes
    MixPeak mix;
    audio->setEffectsVolume(0);
    audio->playMusic("music/loop.wav", true);
    EXPECT_GT(mix.over(span), 0) << "the music sounds with the effects silenced";
    audio->setMusicVolume(0);
    EXPECT_EQ(mix.over(span), 0) << "silenced music";
    audio->setEffectsVolume(1);
    audio->playEffect("music/click.wav");
    EXPECT_GT(mix.over(span), 0) << "an effect sounds with the music silenced";
    EXPECT_TRUE(audio->isMusicPlaying()) << "a silenced music still plays on";
}

TEST_F(SdlMixerAudioTest, MissingSoundsAreLoggedOnceAndPlayNothing) {
    for (int i = 0; i < 3; ++i) {
        audio->playEffect("music/none.wav");
        audio->playMusic("music/none.ogg", true);
    }
    EXPECT_FALSE(audio->isMusicPlaying());
    int effectLines = 0, musicLines = 0;
    for (const auto& l : logged) {
        // Each matching line adds one; three attempts must still leave a count of 1.
        effectLines += l.find("music/none.wav") != std::string::npos;
        musicLines += l.find("music/none.ogg") != std::string::npos;
    }
    EXPECT_EQ(effectLines, 1);
    EXPECT_EQ(musicLines, 1);
    audio->playEffect("music/click.wav");  // a good effect still plays after bad ones
}

TEST_F(SdlMixerAudioTest, VolumesAreClampedToZeroToOne) {
    audio->setEffectsVolume(1.5f);
    audio->setMusicVolume(-2);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio->getMusicVolume(), 0.0f);
}

TEST(SdlMixerAudioFallback, NoAudioDeviceGivesNoBackendSoTheGameStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::unique_ptr<SdlMixerAudioEngine> audio = SdlMixerAudioEngine::create();
    EXPECT_EQ(audio, nullptr);
    // The variable belongs to the whole process, so it is put back; EXPECT above, unlike ASSERT,
    // lets a failure still reach this line.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// ---------------------------------------------------------------- the device's sleep

// What the mixer hands the device: the loudest sample, and the first and last sound since the last reset.
class Ear {
public:
    Ear() { Mix_SetPostMix(&Ear::note, this); }
    ~Ear() { Mix_SetPostMix(nullptr, nullptr); }
    Ear(const Ear&) = delete;
    Ear& operator=(const Ear&) = delete;
    void reset() {
        peak_ = 0;
        first_ = 0;
    }
    // Waits at most that long for a sound; answers whether one came.
    bool hears(std::chrono::milliseconds within = std::chrono::milliseconds(2000)) const {
        auto end = std::chrono::steady_clock::now() + within;
        while (peak_ == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return peak_ != 0;
    }
    int peak() const { return peak_; }
    int first() const { return first_; }
    int last() const { return last_; }

private:
    static void note(void* self, Uint8* stream, int bytes) {
        auto* ear = static_cast<Ear*>(self);
        const auto* samples = reinterpret_cast<const Sint16*>(stream);
        int peak = ear->peak_;
        for (int i = 0; i < bytes / 2; ++i) {
            if (samples[i] == 0) continue;
            if (ear->first_ == 0) ear->first_ = samples[i];
            ear->last_ = samples[i];
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        ear->peak_ = peak;
    }
    std::atomic<int> peak_{0}, first_{0}, last_{0};
};

constexpr int kRampSamples = 30000;

// The device sleeps after a tenth of a second of quiet here. Its opening can be held back (to ask for
// things while it opens) or refused (a device gone).
class SdlMixerSleepTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        root = std::filesystem::temp_directory_path() / ("vimo_audio_sleep_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "music");
        // Effects of one level each, so that the mix tells which of them sound; a music that sounds
        // at a level of its own, and one whose every sample tells where in it the mixer is.
        writeWav(root / "music" / "low.wav", 2205, [](int) { return int16_t(1000); });
        writeWav(root / "music" / "high.wav", 2205, [](int) { return int16_t(3000); });
        writeWav(root / "music" / "hum.wav", 22050, [](int) { return int16_t(500); });
        writeWav(root / "music" / "ramp.wav", kRampSamples, [](int i) { return int16_t(i + 1); });
        Files::instance().setAssetRoot(root.string());
        Log::resetOnce();
        Log::setSink([this](LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logged.push_back(line);
        });
        SdlMixerAudioEngine::Options options;
        options.quietSeconds = 0.1;
        options.openDevice = [this] {
            ++opens;
            std::unique_lock<std::mutex> lock(gateMutex);
            gateChanged.wait(lock, [this] { return !gateShut; });
            return !refuse && SdlMixerAudioEngine::openGameDevice();
        };
        audio = SdlMixerAudioEngine::create(options);
        if (!audio) GTEST_SKIP() << "SDL_mixer cannot open even the dummy audio driver";
    }
    void TearDown() override {
        openGate();
        audio.reset();
        Log::setSink({});
        std::filesystem::remove_all(root);
    }
    bool asleep() { return audio->waitForDevice(false, 2.0); }
    bool awake() { return audio->waitForDevice(true, 2.0); }
    void shutGate() {
        std::lock_guard<std::mutex> lock(gateMutex);
        gateShut = true;
    }
    void openGate() {
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            gateShut = false;
        }
        gateChanged.notify_all();
    }
    int linesWith(const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex);
        return int(std::count_if(logged.begin(), logged.end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    std::filesystem::path root;
    std::mutex logMutex;
    std::vector<std::string> logged;
    std::atomic<int> opens{0};
    std::atomic<bool> refuse{false};
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateShut = false;
    std::unique_ptr<SdlMixerAudioEngine> audio;
};

TEST_F(SdlMixerSleepTest, SleepsInTheQuietWakesForAnEffectAndSleepsAgainOnceItEnds) {
    Ear ear;
    ASSERT_TRUE(asleep()) << "nothing asked for: the device sleeps";
    EXPECT_EQ(ear.peak(), 0);
    ear.reset();
    audio->playEffect("music/low.wav");
    EXPECT_TRUE(awake());
    EXPECT_TRUE(ear.hears()) << "the effect that woke the device is heard";
    EXPECT_EQ(ear.peak(), 1000);
    EXPECT_TRUE(asleep()) << "the effect (0.1 s) is over";
    EXPECT_EQ(opens.load(), 2);
}

// What is asked of a sleeping device: a sound the player can hear wakes it and is heard, anything else
// leaves it asleep.
TEST_F(SdlMixerSleepTest, OnlyWhatCanBeHeardWakesTheDevice) {
    struct Case {
        const char* what;
        std::function<void(AudioEngine&)> before, ask;
        bool wakes;
    };
    auto nothing = [](AudioEngine&) {};
    auto mutedMusic = [](AudioEngine& a) {
        a.playMusic("music/hum.wav", true);
        a.setMusicVolume(0);
    };
    auto pausedMusic = [](AudioEngine& a) {
        a.playMusic("music/hum.wav", true);
        a.pauseMusic();
    };
    const Case cases[] = {
        {"an effect", nothing, [](AudioEngine& a) { a.playEffect("music/low.wav"); }, true},
        {"a music started", nothing, [](AudioEngine& a) { a.playMusic("music/hum.wav", true); }, true},
        {"a silenced music's volume raised", mutedMusic, [](AudioEngine& a) { a.setMusicVolume(0.5f); },
         true},
        {"a paused music resumed", pausedMusic, [](AudioEngine& a) { a.resumeMusic(); }, true},
        {"a paused music's volume raised",
         [&](AudioEngine& a) {
             mutedMusic(a);
             a.pauseMusic();
         },
         [](AudioEngine& a) { a.setMusicVolume(1); }, false},
        {"a silenced music paused and stopped", mutedMusic,
         [](AudioEngine& a) {
             a.pauseMusic();
             a.stopMusic();
         },
         false},
        {"the effects' volume changed", nothing, [](AudioEngine& a) { a.setEffectsVolume(0.5f); }, false},
        {"an effect at volume 0", [](AudioEngine& a) { a.setEffectsVolume(0); },
         [](AudioEngine& a) { a.playEffect("music/low.wav"); }, false},
        {"an effect preloaded", nothing, [](AudioEngine& a) { a.preloadEffect("music/high.wav"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio->stopMusic();
        audio->setMusicVolume(1);
        audio->setEffectsVolume(1);
        c.before(*audio);
        ASSERT_TRUE(asleep());
        Ear ear;
        c.ask(*audio);
        if (c.wakes) {
            EXPECT_TRUE(awake());
            EXPECT_TRUE(ear.hears());
        } else {
            EXPECT_FALSE(ear.hears(std::chrono::milliseconds(300)));
            EXPECT_FALSE(audio->isDeviceOpen());
        }
    }
}

// The effects and the music asked while the device opens all start together once it is open: the two
// effects (1,000 and 3,000) over the music at half volume (250) make 4,250 in the same samples.
TEST_F(SdlMixerSleepTest, NothingAskedWhileTheDeviceOpensIsLost) {
    ASSERT_TRUE(asleep());
    Ear ear;
    shutGate();
    audio->playEffect("music/low.wav");
    while (opens.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    audio->playEffect("music/high.wav");
    audio->setMusicVolume(0.5f);
    audio->playMusic("music/hum.wav", true);
    EXPECT_FALSE(audio->isDeviceOpen());
    openGate();
    ASSERT_TRUE(awake());
    ASSERT_TRUE(ear.hears());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ear.peak(), 4250);
    EXPECT_TRUE(audio->isMusicPlaying());
}

// A music silenced goes on from where it was when it is heard again after the device slept: neither from
// its start nor from where it would be had it played through the sleep (a second, 22,050 samples, here).
// At volume 0 it plays on unheard until the device sleeps; paused, it stands still at once.
TEST_F(SdlMixerSleepTest, MusicGoesOnFromWhereItWasAfterTheDeviceSlept) {
    struct Case {
        const char* how;
        std::function<void(AudioEngine&)> silence, bringBack;
    };
    const Case cases[] = {
        {"volume 0, then 1", [](AudioEngine& a) { a.setMusicVolume(0); },
         [](AudioEngine& a) { a.setMusicVolume(1); }},
        {"paused, then resumed", [](AudioEngine& a) { a.pauseMusic(); },
         [](AudioEngine& a) { a.resumeMusic(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        audio->setMusicVolume(1);
        Ear ear;
        audio->playMusic("music/ramp.wav", true);
        ASSERT_TRUE(ear.hears());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        c.silence(*audio);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the passes mixed before the change
        const int lastHeard = ear.last();
        ASSERT_TRUE(asleep());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ear.reset();
        c.bringBack(*audio);
        ASSERT_TRUE(awake());
        ASSERT_TRUE(ear.hears());
        EXPECT_TRUE(audio->isMusicPlaying());
        const int onFrom = (ear.first() - lastHeard + kRampSamples) % kRampSamples;
        // What played unheard (the quiet before the sleep, at volume 0) and a pass or two either side.
        EXPECT_GT(onFrom, 0);
        EXPECT_LT(onFrom, 22050 / 2) << "heard " << lastHeard << " before the sleep, " << ear.first()
                                     << " after";
        audio->stopMusic();
    }
}

TEST_F(SdlMixerSleepTest, ADeviceThatWillNotOpenAgainLeavesTheGameSilentAndSaysSoOnce) {
    ASSERT_TRUE(asleep());
    refuse = true;
    Ear ear;
    for (int i = 0; i < 3; ++i) {
        audio->playEffect("music/low.wav");
        ASSERT_TRUE(asleep());
    }
    audio->playMusic("music/hum.wav", true);
    audio->setMusicVolume(0.5f);
    EXPECT_FALSE(ear.hears(std::chrono::milliseconds(200)));
    EXPECT_FALSE(audio->isDeviceOpen());
    EXPECT_EQ(linesWith("cannot be opened again"), 1);
}

}  // namespace
}  // namespace goldentest
