#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Sound through SDL_mixer: effects (WAV, OGG) on mixer voices, the music (decoded whole) on a voice of its
// own. Paths are asset paths.
// A file that cannot be loaded is logged once and plays nothing.
//
// The device sleeps while nothing can be heard: with no effect sounding and the music off, paused, at
// volume 0 or absent for a short while, the device is closed, so its sound thread stops waking (about 22
// times a second) and a phone can power its audio path down. The next sound that can be heard opens it
// again: what the game asks meanwhile is kept (the effects asked are played once it is open, the music
// goes on from where it was silenced). A watcher thread of its own opens and closes the device, so the
// game's frame never waits for it. If the device cannot be opened again the game goes on silently, and
// the log says so once.
class SdlMixerAudioEngine : public AudioEngine {
public:
    struct Options {
        // How long nothing must be heard before the device sleeps.
        double quietSeconds = 2.0;
        // Opens the mixer's device in the game's format and says whether it could; empty: SDL_mixer's
        // default device. Tests put a device here that refuses to open.
        std::function<bool()> openDevice;
    };

    // Null (logged) when there is no audio device; callers keep the silent backend then.
    static std::unique_ptr<SdlMixerAudioEngine> create(Options options);
    static std::unique_ptr<SdlMixerAudioEngine> create() { return create(Options{}); }
    // SDL_mixer's default device in the game's format (what an empty Options::openDevice opens).
    static bool openGameDevice();
    ~SdlMixerAudioEngine() override;

    void preloadEffect(const std::string& path) override;
    void playEffect(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setEffectsVolume(float v) override;
    void setMusicVolume(float v) override;
    float getEffectsVolume() const override;
    float getMusicVolume() const override;

    // Whether the device is open now (tests, benchmarks), and a wait of at most that long for it to be
    // open or asleep; answers whether it is so.
    bool isDeviceOpen() const;
    bool waitForDevice(bool open, double seconds) const;

private:
    using Clock = std::chrono::steady_clock;
    enum class Device { Open, Asleep, Opening, Closing, Broken };
    struct Chunk;
    struct Music;

    explicit SdlMixerAudioEngine(Options options);

    // All of these run with mutex_ held.
    Chunk* effect(const std::string& path);
    void startEffect(Chunk& chunk);
    bool musicAudible() const;
    bool wantsDevice() const;
    void startMusicVoice();
    void noteMusicPlayed();
    void dropMusic();
    void askedNow();
    void setUpOpenedDevice();

    // The watcher thread: opens the device when something is to be heard, closes it after the quiet.
    void watch();
    void wake(std::unique_lock<std::mutex>& lock);
    void sleep(std::unique_lock<std::mutex>& lock);

    Options options_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Device device_ = Device::Open;
    bool quit_ = false;
    std::unordered_map<std::string, std::unique_ptr<Chunk>> effects_;
    // Asked while the device was not open, by full path: played (or loaded) once it is.
    std::vector<std::string> effectsWaiting_, preloadsWaiting_;
    std::unique_ptr<Music> music_;
    std::vector<std::unique_ptr<Music>> musicClosing_;
    // Until then an effect played may still sound; the quiet is counted from then or from the last request.
    Clock::time_point effectsSoundUntil_{}, lastAsked_{};
    float effectsVolume_ = 1, musicVolume_ = 1;
    std::thread watcher_;
};

}  // namespace engine
