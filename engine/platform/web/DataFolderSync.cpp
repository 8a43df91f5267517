#include "engine/platform/web/DataFolderSync.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace engine {

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
    // FNV-style folding: order-dependent, so a rename between two files shows too.
    return (h ^ v) * 0x100000001b3ull;
}

}  // namespace

uint64_t DataFolderSync::fingerprint(const std::string& folder) {
    std::error_code ec;
    uint64_t h = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        struct stat st {};
        std::string path = entry.path().string();
        if (::stat(path.c_str(), &st) != 0) continue;
        h = mix(h ? h : 0xcbf29ce484222325ull, std::hash<std::string>{}(path));
        h = mix(h, uint64_t(st.st_ino));
        h = mix(h, uint64_t(st.st_size));
        h = mix(h, uint64_t(st.st_mtim.tv_sec) * 1000000000ull + uint64_t(st.st_mtim.tv_nsec));
    }
    return h;
}

void DataFolderSync::poll() {
    uint64_t now = fingerprint(folder_);
    if (first_) {
        // What the page read back from IndexedDB is already there.
        first_ = false;
        last_ = now;
        return;
    }
    if (now == last_) return;
    last_ = now;
    EM_ASM({
        if (Module['vimoSaveData']) Module['vimoSaveData']();
    });
}

}  // namespace engine
