#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Sound through SDL_mixer: effects (WAV, OGG) on mixer voices, the music (decoded whole) on a voice of its
// own. Paths are asset paths.
// A file that cannot be loaded is logged once and plays nothing.
class SdlMixerAudioEngine : public AudioEngine {
public:
    // Null (logged) when there is no audio device; callers keep the silent backend then.
    static std::unique_ptr<SdlMixerAudioEngine> create();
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
    float getEffectsVolume() const override { return effectsVolume_; }
    float getMusicVolume() const override { return musicVolume_; }

private:
    SdlMixerAudioEngine() = default;
    struct Chunk;
    Chunk* effect(const std::string& path);
    std::unordered_map<std::string, std::unique_ptr<Chunk>> effects_;
    std::unique_ptr<Chunk> music_;
    std::string musicPath_;
    bool musicPaused_ = false;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

}  // namespace engine
