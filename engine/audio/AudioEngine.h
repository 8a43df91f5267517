#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RequestRecording.h"

namespace engine {

// Sound output. Paths are asset paths. The platform installs one backend at start-up; tests and the
// headless mode use the silent one, which records every request.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    static AudioEngine& instance();
    // Takes ownership; null restores the silent backend.
    static void install(std::unique_ptr<AudioEngine> backend);
    // Installs a sound device's backend once the game has started on the silent one: it goes on with
    // what the game asked so far, its volumes and the music playing (or paused) now. Null keeps the
    // silent backend as it is.
    static void takeOverFromSilent(std::unique_ptr<AudioEngine> backend);

    virtual void preloadEffect(const std::string& path) = 0;
    virtual void playEffect(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // 0..1
    virtual void setEffectsVolume(float v) = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual float getMusicVolume() const = 0;
};

// Plays nothing; remembers what was asked, for tests and the headless dump.
class SilentAudioEngine : public AudioEngine {
public:
    struct Request {
        std::string kind;  // "effect", "music", "stop", "pause", "resume"
        std::string path;
    };
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string& path) override { remember("effect", path); }
    void playMusic(const std::string& path, bool loop) override {
        remember("music", path);
        playing_ = true;
        paused_ = false;
        musicPath_ = path;
        musicLoops_ = loop;
    }
    void stopMusic() override {
        remember("stop", "");
        playing_ = false;
        musicPath_.clear();
    }
    void pauseMusic() override {
        remember("pause", "");
        paused_ = true;
    }
    void resumeMusic() override {
        remember("resume", "");
        paused_ = false;
    }
    bool isMusicPlaying() const override { return playing_ && !paused_; }
    void setEffectsVolume(float v) override { effects_ = v; }
    void setMusicVolume(float v) override { music_ = v; }
    float getEffectsVolume() const override { return effects_; }
    float getMusicVolume() const override { return music_; }

    // The music asked for and not stopped since (empty when none), whether it loops, whether paused.
    const std::string& musicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoops_; }
    bool isMusicPaused() const { return paused_; }

    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

private:
    void remember(const char* kind, const std::string& path) {
        if (RequestRecording::enabled()) requests_.push_back({kind, path});
    }
    std::vector<Request> requests_;
    std::string musicPath_;
    bool musicLoops_ = false;
    bool playing_ = false, paused_ = false;
    float effects_ = 1, music_ = 1;
};

}  // namespace engine
