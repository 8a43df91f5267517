#if defined(VIMO_WITH_GL)

#include "engine/audio/SdlMixerAudioEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// SDL_mixer is loaded with the sound device, after the first frame, not linked: with the codec libraries
// it brings (FLAC, MP3, Opus, MOD, and FluidSynth with GLib, PulseAudio and JACK) it took 4-5 ms of the
// process's start here, before the window could show. Where it is not installed the game plays silently.
struct Mixer {
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_ReserveChannels) ReserveChannels = nullptr;
    decltype(&::Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    bool loaded = false;

    template <typename F>
    bool find(void* library, F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(library, name));
        return f != nullptr;
    }

    // Once per process; the library stays loaded (the mixer's own threads may outlive a backend).
    bool load() {
        if (loaded) return true;
        void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            LOG_WARN("audio: SDL_mixer cannot be loaded (%s); playing silently", dlerror());
            return false;
        }
        loaded = find(library, Init, "Mix_Init") && find(library, Quit, "Mix_Quit") &&
                 find(library, OpenAudioDevice, "Mix_OpenAudioDevice") &&
                 find(library, CloseAudio, "Mix_CloseAudio") &&
                 find(library, AllocateChannels, "Mix_AllocateChannels") &&
                 find(library, ReserveChannels, "Mix_ReserveChannels") &&
                 find(library, LoadWAV, "Mix_LoadWAV") && find(library, FreeChunk, "Mix_FreeChunk") &&
                 find(library, PlayChannel, "Mix_PlayChannel") &&
                 find(library, HaltChannel, "Mix_HaltChannel") && find(library, Pause, "Mix_Pause") &&
                 find(library, Resume, "Mix_Resume") && find(library, Playing, "Mix_Playing") &&
                 find(library, Volume, "Mix_Volume");
        if (!loaded) LOG_WARN("audio: this SDL_mixer lacks a function the game uses; playing silently");
        return loaded;
    }
};

Mixer& mix() {
    static Mixer m;
    return m;
}

}  // namespace

struct SdlMixerAudioEngine::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) mix().FreeChunk(chunk);
    }
};

namespace {

// Every sound of the game is 16-bit mono at 22,050 Hz, so the mixer works in that format: nothing is
// converted when a sound is loaded, and each mixing pass handles a quarter of the samples a 44.1 kHz
// stereo mix would. SDL converts the mix to whatever the device wants.
constexpr int kMixRate = 22050;
constexpr int kMixChannels = 1;
// Samples a mixing pass fills: 46 ms of sound, so the sound thread wakes about 22 times a second. An
// effect asked for in the middle of a pass joins the next one: it starts within one to two passes
// (46-93 ms on a device that holds one pass of its own), inside what a player takes as "with" the
// move it belongs to.
constexpr int kMixSamples = 1024;
constexpr int kVoices = 16;
// The music plays from this voice, kept out of the effects' reach.
constexpr int kMusicVoice = 0;

}  // namespace

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create() {
    if (!mix().load()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LOG_WARN("audio: no sound (%s); playing silently", SDL_GetError());
        return nullptr;
    }
    mix().Init(MIX_INIT_OGG);
    // No format changes allowed: a device that wants another rate gets SDL's conversion of the mix,
    // and the sounds kept in memory stay at the game's own rate whatever the device.
    if (mix().OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, kMixSamples, nullptr, 0) != 0) {
        LOG_WARN("audio: no sound device (%s); playing silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix().AllocateChannels(kVoices);
    mix().ReserveChannels(1);
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine());
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    mix().HaltChannel(-1);
    effects_.clear();
    music_.reset();
    mix().CloseAudio();
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlMixerAudioEngine::Chunk* SdlMixerAudioEngine::effect(const std::string& path) {
    auto it = effects_.find(path);
    if (it != effects_.end()) return it->second.get();
    auto chunk = std::make_unique<Chunk>();
    std::string full = Files::instance().fullPath(path);
    if (!full.empty()) chunk->chunk = mix().LoadWAV(full.c_str());
    if (!chunk->chunk)
        LOG_ONCE(LogLevel::Error, "sound %s: cannot be loaded (%s)", path.c_str(), Mix_GetError());
    return (effects_[path] = std::move(chunk)).get();
}

void SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    effect(path);
}

void SdlMixerAudioEngine::playEffect(const std::string& path) {
    Chunk* c = effect(path);
    if (c->chunk) mix().PlayChannel(-1, c->chunk, 0);
}

// The music is decoded whole when it starts (a loop of 15-30 s: 0.7-1.3 MB at the game's rate) and
// played like an effect on its own voice: the sound thread then only adds samples, where streaming
// would decode and resample the OGG in every pass, menu at rest included.
void SdlMixerAudioEngine::playMusic(const std::string& path, bool loop) {
    stopMusic();
    std::string full = Files::instance().fullPath(path);
    auto music = std::make_unique<Chunk>();
    if (!full.empty()) music->chunk = mix().LoadWAV(full.c_str());
    if (!music->chunk) {
        LOG_ONCE(LogLevel::Error, "music %s: cannot be loaded (%s)", path.c_str(), Mix_GetError());
        return;
    }
    music_ = std::move(music);
    musicPath_ = path;
    musicPaused_ = false;
    mix().Volume(kMusicVoice, int(musicVolume_ * MIX_MAX_VOLUME));
    mix().PlayChannel(kMusicVoice, music_->chunk, loop ? -1 : 0);
}

void SdlMixerAudioEngine::stopMusic() {
    mix().HaltChannel(kMusicVoice);
    music_.reset();
    musicPath_.clear();
}

// The pause is also remembered here: SDL_mixer marks a paused voice with the time of the pause, which
// reads as "not paused" in SDL's first millisecond.
void SdlMixerAudioEngine::pauseMusic() {
    mix().Pause(kMusicVoice);
    musicPaused_ = music_ != nullptr;
}

void SdlMixerAudioEngine::resumeMusic() {
    mix().Resume(kMusicVoice);
    musicPaused_ = false;
}

bool SdlMixerAudioEngine::isMusicPlaying() const {
    return music_ && !musicPaused_ && mix().Playing(kMusicVoice);
}

void SdlMixerAudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    for (int voice = 0; voice < kVoices; ++voice)
        if (voice != kMusicVoice) mix().Volume(voice, int(effectsVolume_ * MIX_MAX_VOLUME));
}

void SdlMixerAudioEngine::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    mix().Volume(kMusicVoice, int(musicVolume_ * MIX_MAX_VOLUME));
}

}  // namespace engine

#endif  // VIMO_WITH_GL
