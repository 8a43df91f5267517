// The settings file on arbitrary bytes, through the disk: the store opens whatever it finds, and what it
// kept, with one key set on top, survives a write (temporary file, fsync, rename) and a second open
// unchanged. Slow by nature (each input is flushed); the parser alone is fuzzed by fuzz_settings.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"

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
    std::ofstream(dir / "settings.txt", std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    engine::Settings& store = engine::Settings::instance();
    store.open(dir.string());
    // The key set on top may already be in the file; it then holds the new value.
    auto expected = store.all();
    store.setInt("fuzz_marker", 1);
    expected["fuzz_marker"] = store.all().at("fuzz_marker");
    store.flush();
    store.open(dir.string());
    const auto& reread = store.all();
    if (reread.size() != expected.size()) std::abort();
    for (const auto& [key, value] : expected) {
        auto it = reread.find(key);
        if (it == reread.end() || it->second.text != value.text || it->second.type != value.type)
            std::abort();
    }
    return 0;
}
