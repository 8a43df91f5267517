#pragma once

// The shipped assets as the fuzz targets' asset root, with one asset path answered from the fuzz input
// instead of the disk.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace fuzzassets {

inline std::string& replacedPath() {
    static std::string path;
    return path;
}
inline std::string& replacement() {
    static std::string bytes;
    return bytes;
}

inline void install() {
    engine::Log::setLevel(engine::LogLevel::Off);
    engine::Files::instance().setAssetRoot(VIMO_SOURCE_ASSETS);
    engine::Files::instance().setReader([](const std::string& relative, std::string* bytes) {
        if (relative == replacedPath()) {
            if (bytes) *bytes = replacement();
            return true;
        }
        const std::string full = std::string(VIMO_SOURCE_ASSETS) + "/" + relative;
        struct stat st {};
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        if (bytes) {
            std::ifstream in(full, std::ios::binary);
            std::ostringstream out;
            out << in.rdbuf();
            *bytes = out.str();
        }
        return true;
    });
}

// Serves the input as that asset for one run; the log's "once" memory starts over, so that it does not
// grow with every input.
inline void serve(const std::string& relative, const uint8_t* data, size_t size) {
    replacedPath() = relative;
    replacement().assign(reinterpret_cast<const char*>(data), size);
    engine::Log::resetOnce();
}

}  // namespace fuzzassets
