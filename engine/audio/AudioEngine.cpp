/*
 * Keeps the process's single audio backend in a slot that starts silent, so instance() has an
 * engine to return before one is installed.
 */
#include "engine/audio/AudioEngine.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> backend = std::make_unique<SilentAudioEngine>();
    return backend;
}

// What the game asked of the silent backend, replayed on the one that takes over.
void carryOver(const SilentAudioEngine& from, AudioEngine& to) {
    to.setEffectsVolume(from.getEffectsVolume());
    to.setMusicVolume(from.getMusicVolume());
    // A pause can outlast stopMusic(), so without music the flag is not replayed.
    if (from.musicPath().empty()) return;
    to.playMusic(from.musicPath(), from.musicLoops());
    if (from.isMusicPaused()) to.pauseMusic();
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    return *slot();
}

void AudioEngine::install(std::unique_ptr<AudioEngine> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<SilentAudioEngine>();
}

void AudioEngine::takeOverFromSilent(std::unique_ptr<AudioEngine> backend) {
    if (!backend) return;
    // Copy first: the assignment below destroys the silent engine. Any other backend is replaced
    // with nothing carried over.
    if (auto* silent = dynamic_cast<SilentAudioEngine*>(slot().get())) carryOver(*silent, *backend);
    slot() = std::move(backend);
}

}  // namespace engine
