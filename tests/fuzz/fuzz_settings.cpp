// The settings file on arbitrary bytes: the store opens whatever it finds, and what it kept survives a
// write and a second open unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"

// Puts the input through a round trip: the bytes become settings.txt in a per-process directory,
// the shared store opens them, flushes with one key added and reopens. A kept entry that is
// missing or differs in text or type aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vimo_fuzz_settings_" + std::to_string(::getpid()));
    static const bool ready = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)ready;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the store opens the directory.
    std::ofstream(dir / "settings.txt", std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    engine::Settings& store = engine::Settings::instance();
    store.open(dir.string());
    // Held as a copy, so reopening the store cannot change it.
    const auto kept = store.all();
    store.setInt("fuzz_marker", 1);
    store.flush();
    store.open(dir.string());
    auto reread = store.all();
    reread.erase("fuzz_marker");
    // With equal sizes, finding every kept key below also rules out extra ones.
    if (reread.size() != kept.size()) std::abort();
    for (const auto& [key, value] : kept) {
        auto it = reread.find(key);
        if (it == reread.end() || it->second.text != value.text || it->second.type != value.type)
            std::abort();
    }
    return 0;
}
