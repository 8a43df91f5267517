#if defined(VIMO_WITH_GL)

#include "engine/audio/SdlMixerAudioEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <utility>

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

// The music asked for, kept across the device's sleeps: it goes on from the byte where it was silenced.
struct SdlMixerAudioEngine::Music {
    std::string path, fullPath;
    bool loops = false, paused = false, ended = false;
    // Decoded when it first plays (the device must be open for that).
    std::unique_ptr<Chunk> sound;
    // Where in `sound` the voice started (or starts, once the device is open again).
    Uint32 at = 0;
    // Playing (or paused) on the music voice of the device open now.
    bool onVoice = false;
    // How long it has played on that voice: the seconds until its last pause, and since when it plays
    // again. Reckoned by the clock rather than counted on the sound thread (a mixer effect on the voice
    // would copy the music's samples in every pass); the error is a pass or so, which nobody hears on a
    // music coming back.
    double playedSeconds = 0;
    std::chrono::steady_clock::time_point playingSince{};
    // What is left of a music that does not loop, from `at` on; it borrows the samples of `sound`.
    Mix_Chunk rest{};
};

namespace {

// Every sound of the game is 16-bit mono at 22,050 Hz, so the mixer works in that format: nothing is
// converted when a sound is loaded, and each mixing pass handles a quarter of the samples a 44.1 kHz
// stereo mix would. SDL converts the mix to whatever the device wants.
constexpr int kMixRate = 22050;
constexpr int kMixChannels = 1;
constexpr int kBytesPerSecond = kMixRate * kMixChannels * 2;
// Samples a mixing pass fills: 46 ms of sound, so the sound thread wakes about 22 times a second. An
// effect asked for in the middle of a pass joins the next one: it starts within one to two passes
// (46-93 ms on a device that holds one pass of its own), inside what a player takes as "with" the
// move it belongs to.
constexpr int kMixSamples = 1024;
constexpr int kVoices = 16;
// The music plays from this voice, kept out of the effects' reach.
constexpr int kMusicVoice = 0;
// An effect played is taken as sounding until its end plus the passes the device holds.
constexpr auto kDeviceHolds = std::chrono::milliseconds(2 * 1000 * kMixSamples / kMixRate + 1);

int mixerVolume(float v) {
    return int(v * MIX_MAX_VOLUME);
}

}  // namespace

bool SdlMixerAudioEngine::openGameDevice() {
    // No format changes allowed: a device that wants another rate gets SDL's conversion of the mix,
    // and the sounds kept in memory stay at the game's own rate whatever the device.
    return mix().load() &&
           mix().OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, kMixSamples, nullptr, 0) == 0;
}

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create(Options options) {
    if (!mix().load()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LOG_WARN("audio: no sound (%s); playing silently", SDL_GetError());
        return nullptr;
    }
    mix().Init(MIX_INIT_OGG);
    if (!options.openDevice) options.openDevice = &openGameDevice;
    if (!options.openDevice()) {
        LOG_WARN("audio: no sound device (%s); playing silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine(std::move(options)));
}

SdlMixerAudioEngine::SdlMixerAudioEngine(Options options) : options_(std::move(options)) {
    std::lock_guard<std::mutex> lock(mutex_);
    setUpOpenedDevice();
    askedNow();
    watcher_ = std::thread([this] { watch(); });
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    watcher_.join();
    const bool open = device_ == Device::Open;
    if (open) mix().HaltChannel(-1);
    effects_.clear();
    music_.reset();
    if (open) mix().CloseAudio();
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---------------------------------------------------------------- the game's requests

void SdlMixerAudioEngine::askedNow() {
    lastAsked_ = Clock::now();
    changed_.notify_all();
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

void SdlMixerAudioEngine::startEffect(Chunk& c) {
    if (!c.chunk || mix().PlayChannel(-1, c.chunk, 0) < 0) return;
    if (effectsVolume_ <= 0) return;
    auto lasts = std::chrono::milliseconds(1000LL * c.chunk->alen / kBytesPerSecond);
    effectsSoundUntil_ = std::max(effectsSoundUntil_, Clock::now() + lasts + kDeviceHolds);
}

// A sound the player could not hear asks nothing of the device: a preload waits for the next time it is
// open, an effect at volume 0 is not kept.
void SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == Device::Open)
        effect(path);
    else if (device_ != Device::Broken)
        preloadsWaiting_.push_back(path);
}

void SdlMixerAudioEngine::playEffect(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    askedNow();
    if (device_ == Device::Open) {
        startEffect(*effect(path));
        return;
    }
    if (device_ != Device::Broken && effectsVolume_ > 0) effectsWaiting_.push_back(path);
}

// The music is decoded whole when it first plays (a loop of 15-30 s: 0.7-1.3 MB at the game's rate) and
// played like an effect on its own voice: the sound thread then only adds samples, where streaming
// would decode and resample the OGG in every pass, menu at rest included.
void SdlMixerAudioEngine::playMusic(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    askedNow();
    dropMusic();
    music_ = std::make_unique<Music>();
    music_->path = path;
    music_->fullPath = Files::instance().fullPath(path);
    music_->loops = loop;
    if (device_ == Device::Open) startMusicVoice();
}

void SdlMixerAudioEngine::startMusicVoice() {
    if (!music_ || music_->paused || music_->ended || music_->onVoice) return;
    if (!music_->sound) {
        auto sound = std::make_unique<Chunk>();
        if (!music_->fullPath.empty()) sound->chunk = mix().LoadWAV(music_->fullPath.c_str());
        if (!sound->chunk) {
            LOG_ONCE(LogLevel::Error, "music %s: cannot be loaded (%s)", music_->path.c_str(),
                     Mix_GetError());
            music_.reset();
            return;
        }
        music_->sound = std::move(sound);
    }
    Mix_Chunk* whole = music_->sound->chunk;
    Mix_Chunk* played = whole;
    if (music_->loops) {
        // A loop heard from the middle is the same loop turned round: turn its samples so that it starts
        // where it was silenced, and the mixer's own looping goes on from there.
        std::rotate(whole->abuf, whole->abuf + music_->at, whole->abuf + whole->alen);
        music_->at = 0;
    } else {
        music_->rest = *whole;
        music_->rest.allocated = 0;
        music_->rest.abuf += music_->at;
        music_->rest.alen -= music_->at;
        played = &music_->rest;
    }
    mix().Volume(kMusicVoice, mixerVolume(musicVolume_));
    mix().PlayChannel(kMusicVoice, played, music_->loops ? -1 : 0);
    music_->onVoice = true;
    music_->playedSeconds = 0;
    music_->playingSince = Clock::now();
}

// After the device closed: where the music stands, for the next time it plays.
void SdlMixerAudioEngine::noteMusicPlayed() {
    if (!music_ || !music_->onVoice) return;
    music_->onVoice = false;
    if (!music_->paused)
        music_->playedSeconds += std::chrono::duration<double>(Clock::now() - music_->playingSince).count();
    const long long played = std::llround(music_->playedSeconds * kMixRate) * kMixChannels * 2;
    const Uint32 length = music_->sound->chunk->alen;
    const long long at = music_->at + played;
    if (music_->loops)
        music_->at = Uint32(at % length);
    else if (at >= length)
        music_->ended = true;
    else
        music_->at = Uint32(at);
}

void SdlMixerAudioEngine::stopMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    askedNow();
    dropMusic();
}

void SdlMixerAudioEngine::dropMusic() {
    if (!music_) return;
    if (device_ == Device::Open && music_->onVoice) mix().HaltChannel(kMusicVoice);
    // While the device closes the sound thread may still be mixing it: it goes once the device is shut.
    if (device_ == Device::Closing) musicClosing_.push_back(std::move(music_));
    music_.reset();
}

void SdlMixerAudioEngine::pauseMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    askedNow();
    if (!music_) return;
    if (music_->paused) return;
    music_->paused = true;
    if (device_ != Device::Open || !music_->onVoice) return;
    mix().Pause(kMusicVoice);
    music_->playedSeconds += std::chrono::duration<double>(Clock::now() - music_->playingSince).count();
}

void SdlMixerAudioEngine::resumeMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    askedNow();
    if (!music_ || !music_->paused) return;
    music_->paused = false;
    if (device_ != Device::Open) return;
    if (!music_->onVoice) {
        startMusicVoice();
        return;
    }
    mix().Resume(kMusicVoice);
    music_->playingSince = Clock::now();
}

bool SdlMixerAudioEngine::isMusicPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!music_ || music_->paused || music_->ended) return false;
    return device_ != Device::Open || !music_->onVoice || mix().Playing(kMusicVoice);
}

void SdlMixerAudioEngine::setEffectsVolume(float v) {
    std::lock_guard<std::mutex> lock(mutex_);
    askedNow();
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (device_ != Device::Open) return;
    for (int voice = 0; voice < kVoices; ++voice)
        if (voice != kMusicVoice) mix().Volume(voice, mixerVolume(effectsVolume_));
}

void SdlMixerAudioEngine::setMusicVolume(float v) {
    std::lock_guard<std::mutex> lock(mutex_);
    askedNow();
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (device_ == Device::Open) mix().Volume(kMusicVoice, mixerVolume(musicVolume_));
}

float SdlMixerAudioEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return effectsVolume_;
}

float SdlMixerAudioEngine::getMusicVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicVolume_;
}

bool SdlMixerAudioEngine::isDeviceOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return device_ == Device::Open;
}

bool SdlMixerAudioEngine::waitForDevice(bool open, double seconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        return open ? device_ == Device::Open : device_ == Device::Asleep || device_ == Device::Broken;
    });
}

// ---------------------------------------------------------------- the device's sleep

bool SdlMixerAudioEngine::musicAudible() const {
    if (!music_ || music_->paused || music_->ended || musicVolume_ <= 0) return false;
    // A music that does not loop falls silent at its end.
    return music_->loops || device_ != Device::Open || !music_->onVoice || mix().Playing(kMusicVoice);
}

bool SdlMixerAudioEngine::wantsDevice() const {
    return !effectsWaiting_.empty() || musicAudible();
}

// A device just opened starts with the mixer's defaults: the game's voices, volumes, music and the
// effects asked while it slept.
void SdlMixerAudioEngine::setUpOpenedDevice() {
    mix().AllocateChannels(kVoices);
    mix().ReserveChannels(1);
    for (int voice = 0; voice < kVoices; ++voice)
        mix().Volume(voice, mixerVolume(voice == kMusicVoice ? musicVolume_ : effectsVolume_));
    startMusicVoice();
    for (const std::string& path : std::exchange(effectsWaiting_, {})) startEffect(*effect(path));
    for (const std::string& path : std::exchange(preloadsWaiting_, {})) effect(path);
}

void SdlMixerAudioEngine::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (device_ == Device::Asleep && wantsDevice()) {
            wake(lock);
            continue;
        }
        if (device_ != Device::Open || musicAudible()) {
            changed_.wait(lock);
            continue;
        }
        auto sleepAt =
            std::max(effectsSoundUntil_, lastAsked_) +
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.quietSeconds));
        if (Clock::now() < sleepAt) {
            changed_.wait_until(lock, sleepAt);
            continue;
        }
        // An effect that outlasted its reckoning (a device slower than its rate) is let finish.
        bool sounding = false;
        for (int voice = 0; voice < kVoices; ++voice)
            sounding = sounding || (voice != kMusicVoice && mix().Playing(voice));
        if (sounding)
            effectsSoundUntil_ = Clock::now() + kDeviceHolds;
        else
            sleep(lock);
    }
    lock.unlock();
    // SDL keeps its error text per thread; a thread SDL did not start must free it itself.
    SDL_TLSCleanup();
}

// The device opens on this thread, with the lock free: the game's requests meanwhile are only noted.
void SdlMixerAudioEngine::wake(std::unique_lock<std::mutex>& lock) {
    device_ = Device::Opening;
    lock.unlock();
    SDL_ClearError();
    const bool opened = options_.openDevice();
    const std::string why = SDL_GetError();
    lock.lock();
    if (!opened) {
        device_ = Device::Broken;
        LOG_ONCE(LogLevel::Warning, "audio: the sound device cannot be opened again (%s); playing silently",
                 why.empty() ? "no reason given" : why.c_str());
        effectsWaiting_.clear();
        preloadsWaiting_.clear();
    } else {
        device_ = Device::Open;
        setUpOpenedDevice();
    }
    changed_.notify_all();
}

void SdlMixerAudioEngine::sleep(std::unique_lock<std::mutex>& lock) {
    device_ = Device::Closing;
    lock.unlock();
    // Halts every voice and ends the sound thread.
    mix().CloseAudio();
    lock.lock();
    musicClosing_.clear();
    noteMusicPlayed();
    device_ = Device::Asleep;
    changed_.notify_all();
}

}  // namespace engine

#endif  // VIMO_WITH_GL
