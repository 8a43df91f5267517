// The sound table on arbitrary bytes; afterwards every name it defined can be requested.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "platform/vimo_EarController.h"

// Loads the input as a sound table into a new controller, then requests each effect in its name
// table and two background tracks, with settings opened in memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        engine::Settings::instance().openInMemory();
        return true;
    }();
    (void)ready;
    // Dropping the shared instance keeps one input's names from reaching the next.
    vimo_EarController::destroyInstance();
    vimo_EarController* sound = vimo_EarController::shareSoundController();
    // No result is checked here, so rejected text still goes through the requests below.
    sound->loadFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (const auto& [name, path] : sound->nameTable()) sound->effectSound(name);
    sound->backgroundSound(101, true);
    sound->backgroundSound(102, true);
    sound->drainRequestedEffects();
    return 0;
}
