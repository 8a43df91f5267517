#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace goldentest {
namespace {

using namespace engine;

// A short PCM WAV file: 16-bit mono, a quiet tone.
void writeWav(const std::filesystem::path& path, int samples) {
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
    for (int i = 0; i < samples; ++i) le16(o, uint16_t(int16_t((i % 50 - 25) * 40)));
}

// SDL_mixer through SDL's dummy audio driver (no sound card needed).
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        root = std::filesystem::temp_directory_path() / ("vimo_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "music");
        writeWav(root / "music" / "click.wav", 2205);
        writeWav(root / "music" / "loop.wav", 22050);
        Files::instance().setAssetRoot(root.string());
        Log::resetOnce();
        Log::setSink([this](LogLevel, const std::string& line) { logged.push_back(line); });
        audio = SdlMixerAudioEngine::create();
        if (!audio) GTEST_SKIP() << "SDL_mixer cannot open even the dummy audio driver";
    }
    void TearDown() override {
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
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace goldentest
