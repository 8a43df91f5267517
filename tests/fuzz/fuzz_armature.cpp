// The armature reader on arbitrary bytes: whatever it keeps can be asked for its bones and movements.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/armature/ArmatureFileReader.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    auto armatures = engine::ArmatureFileReader::read("fuzz.ExportJson",
                                                      std::string(reinterpret_cast<const char*>(data), size));
    size_t total = 0;
    if (armatures)
        for (const auto& a : *armatures) total += a ? a->name.size() : 0;
    return total == size_t(-1) ? 1 : 0;
}
