/*
 * Holds the process's sound backend in one function-local slot that starts silent; install()
 * destroys the previous engine, so references from instance() must not outlive it.
 */
#include "engine/audio/AudioEngine.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> backend = std::make_unique<SilentAudioEngine>();
    return backend;
}
}  // namespace

AudioEngine& AudioEngine::instance() {
    return *slot();
}

void AudioEngine::install(std::unique_ptr<AudioEngine> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<SilentAudioEngine>();
}

}  // namespace engine
