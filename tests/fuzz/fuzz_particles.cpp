// The particle file parser on arbitrary bytes; an accepted emitter runs two seconds of frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/ParticleEmitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    engine::ParticleConfig config;
    std::string error;
    if (!engine::ParticleConfig::parse(std::string(reinterpret_cast<const char*>(data), size), config, error))
        return 0;
    auto emitter = engine::ParticleEmitter::createWithConfig(config);
    for (int frame = 0; frame < 120 && emitter; ++frame) emitter->update(1.0f / 60.0f);
    return 0;
}
