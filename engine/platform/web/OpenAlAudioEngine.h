#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Sound in the browser through emscripten's OpenAL (Web Audio underneath): every file is decoded once to
// PCM (SoundDecoder) into an OpenAL buffer; effects play on a small pool of sources, the music on a source
// of its own that loops. A file that cannot be loaded is logged once and plays nothing.
class OpenAlAudioEngine : public AudioEngine {
public:
    // Null (logged) when the browser has no audio; callers keep the silent backend then.
    static std::unique_ptr<OpenAlAudioEngine> create();
    ~OpenAlAudioEngine() override;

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
    OpenAlAudioEngine() = default;
    // The OpenAL buffer of a sound file, 0 when it cannot be played.
    unsigned bufferOf(const std::string& path);
    unsigned freeEffectSource();

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::unordered_map<std::string, unsigned> buffers_;
    std::vector<unsigned> effectSources_;
    size_t nextEffect_ = 0;
    unsigned musicSource_ = 0;
    bool musicPaused_ = false;
    std::string musicPath_;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

}  // namespace engine
