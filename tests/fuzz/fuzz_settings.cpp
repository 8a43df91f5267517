// The settings file format on arbitrary bytes, apart from the disk: whatever the reader keeps is written
// back by the writer into a text that reads back to the very same store, and writes the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        engine::Settings::instance().openInMemory();
        return true;
    }();
    (void)ready;
    engine::Settings& store = engine::Settings::instance();
    std::string reason;
    if (!store.readText(std::string(reinterpret_cast<const char*>(data), size), reason)) {
        if (!store.all().empty() || reason.empty()) std::abort();  // a refused file leaves an empty store
        return 0;
    }
    const auto kept = store.all();
    const std::string text = store.fileText();
    if (!store.readText(text, reason) || store.fileText() != text) std::abort();
    const auto& reread = store.all();
    if (reread.size() != kept.size()) std::abort();
    for (const auto& [key, value] : kept) {
        auto it = reread.find(key);
        if (it == reread.end() || it->second.text != value.text || it->second.type != value.type)
            std::abort();
    }
    return 0;
}
