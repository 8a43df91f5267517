/*
 * Plays sound files by decoding them into OpenAL buffers, cached by path, and attaching those
 * buffers to sources. The factory opens the device, makes its context current and generates the
 * sources before it hands the engine out, so the other methods can count on them. Effects take
 * turns on a ring of sources, while music keeps a single source and a recorded path that tells
 * whether a piece is loaded. Volumes are stored, then applied both when they change and when a
 * sound starts.
 */
#include "engine/platform/web/OpenAlAudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/platform/web/SoundDecoder.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// As many effects at once as the desktop mixer has channels.
constexpr int kEffectSources = 16;

bool readWhole(const std::string& full, std::vector<uint8_t>& bytes) {
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

ALint stateOf(ALuint source) {
    // Preset so that a source whose state cannot be read counts as free.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

std::unique_ptr<OpenAlAudioEngine> OpenAlAudioEngine::create() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        LOG_WARN("audio: the browser has no sound; playing silently");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        LOG_WARN("audio: no OpenAL context; playing silently");
        // The device is closed again here, so a null result leaves nothing open.
        alcCloseDevice(device);
        return nullptr;
    }
    alcMakeContextCurrent(context);
    std::unique_ptr<OpenAlAudioEngine> engine(new OpenAlAudioEngine());
    engine->device_ = device;
    engine->context_ = context;
    // Sized first because alGenSources writes the source names straight into the vector.
    engine->effectSources_.resize(kEffectSources);
    alGenSources(kEffectSources, engine->effectSources_.data());
    alGenSources(1, &engine->musicSource_);
    return engine;
}

// Order matters: OpenAL refuses to delete a buffer still attached to a source, so the sources go
// first. The context must stop being current before it is destroyed, and the device can close only
// after its context is gone.
OpenAlAudioEngine::~OpenAlAudioEngine() {
    alSourceStop(musicSource_);
    alDeleteSources(1, &musicSource_);
    for (ALuint s : effectSources_) alSourceStop(s);
    alDeleteSources(ALsizei(effectSources_.size()), effectSources_.data());
    for (auto& [path, buffer] : buffers_)
        if (buffer) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlAudioEngine::bufferOf(const std::string& path) {
    auto it = buffers_.find(path);
    if (it != buffers_.end()) return it->second;
    // The lookup inserts 0 before loading is tried. A file that fails keeps that 0, so later calls
    // return at once instead of reading and decoding it again.
    ALuint& buffer = buffers_[path];
    std::vector<uint8_t> bytes;
    std::string full = Files::instance().fullPath(path);
    DecodedSound sound;
    // Stands when the path does not resolve or the file does not open; a failed decode replaces it
    // with its own reason.
    std::string error = "file not found";
    if (!full.empty() && readWhole(full, bytes) && SoundDecoder::decode(bytes, sound, error)) {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     sound.samples.data(), ALsizei(sound.samples.size() * sizeof(int16_t)), sound.sampleRate);
    } else {
        LOG_ONCE(LogLevel::Error, "sound %s: cannot be loaded (%s)", path.c_str(), error.c_str());
    }
    return buffer;
}

// Searches the ring from nextEffect_ for a source that is not playing, and moves nextEffect_ just
// past the one it hands out. With nextEffect_ at 14, sources 14 and 15 playing and 0 free, i
// reaches 2, source (14 + 2) % 16 = 0 is returned and nextEffect_ becomes 1.
unsigned OpenAlAudioEngine::freeEffectSource() {
    for (size_t i = 0; i < effectSources_.size(); ++i) {
        ALuint s = effectSources_[(nextEffect_ + i) % effectSources_.size()];
        if (stateOf(s) != AL_PLAYING) {
            nextEffect_ = (nextEffect_ + i + 1) % effectSources_.size();
            return s;
        }
    }
    // Every source busy: the oldest effect gives way, as a mixer out of channels would.
    ALuint s = effectSources_[nextEffect_];
    nextEffect_ = (nextEffect_ + 1) % effectSources_.size();
    // A playing source does not accept a new buffer, and the caller attaches one next.
    alSourceStop(s);
    return s;
}

void OpenAlAudioEngine::preloadEffect(const std::string& path) {
    bufferOf(path);
}

void OpenAlAudioEngine::playEffect(const std::string& path) {
    ALuint buffer = bufferOf(path);
    if (!buffer) return;
    ALuint s = freeEffectSource();
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcef(s, AL_GAIN, effectsVolume_);
    alSourcePlay(s);
}

void OpenAlAudioEngine::playMusic(const std::string& path, bool loop) {
    // Stopping first frees the source for another buffer. It also means that a file that cannot be
    // loaded leaves silence, not the previous piece.
    stopMusic();
    ALuint buffer = bufferOf(path);
    if (!buffer) return;
    musicPath_ = path;
    alSourcei(musicSource_, AL_BUFFER, ALint(buffer));
    alSourcei(musicSource_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(musicSource_, AL_GAIN, musicVolume_);
    alSourcePlay(musicSource_);
}

void OpenAlAudioEngine::stopMusic() {
    alSourceStop(musicSource_);
    // Buffer 0 detaches the old one from the source.
    alSourcei(musicSource_, AL_BUFFER, 0);
    // The empty path makes pauseMusic and resumeMusic do nothing until another piece starts.
    musicPath_.clear();
    musicPaused_ = false;
}

void OpenAlAudioEngine::pauseMusic() {
    if (musicPath_.empty()) return;
    musicPaused_ = true;
    alSourcePause(musicSource_);
}

void OpenAlAudioEngine::resumeMusic() {
    if (musicPath_.empty()) return;
    musicPaused_ = false;
    alSourcePlay(musicSource_);
}

bool OpenAlAudioEngine::isMusicPlaying() const {
    return !musicPath_.empty() && !musicPaused_;
}

void OpenAlAudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    // Reaches effects already sounding, not just later ones.
    for (ALuint s : effectSources_) alSourcef(s, AL_GAIN, effectsVolume_);
}

void OpenAlAudioEngine::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    alSourcef(musicSource_, AL_GAIN, musicVolume_);
}

}  // namespace engine
