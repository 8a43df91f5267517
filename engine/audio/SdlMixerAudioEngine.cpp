/*
 * Plays sound through SDL_mixer. Effects are loaded on first use and kept by asset path until
 * destruction, while the single music stream is stopped and freed at the start of every
 * playMusic(). create() must open the device before an engine can exist, and the destructor undoes
 * those steps in reverse once nothing is playing.
 */
#if defined(VIMO_WITH_GL)

#include "engine/audio/SdlMixerAudioEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace engine {

struct SdlMixerAudioEngine::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LOG_WARN("audio: no sound (%s); playing silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LOG_WARN("audio: no sound device (%s); playing silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine());
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Chunks must be freed before Mix_CloseAudio(); left to member destruction, they would go only
    // after this body had closed the mixer.
    effects_.clear();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlMixerAudioEngine::Chunk* SdlMixerAudioEngine::effect(const std::string& path) {
    auto it = effects_.find(path);
    if (it != effects_.end()) return it->second.get();
    auto chunk = std::make_unique<Chunk>();
    std::string full = Files::instance().fullPath(path);
    if (!full.empty()) chunk->chunk = Mix_LoadWAV(full.c_str());
    if (!chunk->chunk)
        LOG_ONCE(LogLevel::Error, "sound %s: cannot be loaded (%s)", path.c_str(), Mix_GetError());
    // A failed load is cached too, as an entry with a null chunk, so the file is not tried again
    // and playEffect() skips it.
    return (effects_[path] = std::move(chunk)).get();
}

void SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    effect(path);
}

void SdlMixerAudioEngine::playEffect(const std::string& path) {
    Chunk* c = effect(path);
    if (c->chunk) Mix_PlayChannel(-1, c->chunk, 0);
}

void SdlMixerAudioEngine::playMusic(const std::string& path, bool loop) {
    // The old track goes first, so a failed load below leaves silence and music_ null.
    stopMusic();
    std::string full = Files::instance().fullPath(path);
    Mix_Music* m = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!m) {
        LOG_ONCE(LogLevel::Error, "music %s: cannot be loaded (%s)", path.c_str(), Mix_GetError());
        return;
    }
    music_ = m;
    musicPath_ = path;
    Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
    // -1 repeats the track until it is halted; 1 plays it once.
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlMixerAudioEngine::stopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    music_ = nullptr;
    musicPath_.clear();
}

void SdlMixerAudioEngine::pauseMusic() {
    Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeMusic() {
    Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isMusicPlaying() const {
    // Mix_PlayingMusic() still reports a paused track as playing, hence the separate pause test.
    return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    // Channel -1 applies the level to all channels; 0.3 becomes int(38.4) = 38 of 128.
    Mix_Volume(-1, int(effectsVolume_ * MIX_MAX_VOLUME));
}

void SdlMixerAudioEngine::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
}

}  // namespace engine

#endif  // VIMO_WITH_GL
