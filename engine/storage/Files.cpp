/*
 * Finds the assets folder and turns relative asset paths into bytes. Each lookup goes through
 * fullPath first, which refuses paths that could leave the root and marks the refusal with an
 * empty string. The overlay is then asked, after it the reader if one is set, and only without a
 * reader the folder on disk.
 */
#include "engine/storage/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

// An asset path is relative, uses forward slashes, and never climbs out of the asset root.
bool isSafeRelative(const std::string& p) {
    // A backslash counts as a separator too, so "a\..\b" is refused like "a/../b", while "a..b"
    // passes. A zero byte is refused because c_str() would end the path there.
    if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find_first_of("/\\", start);
        if (end == std::string::npos) end = p.size();
        if (p.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return p.find('\0') == std::string::npos;
}

bool isDirectory(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableDir(const std::string& argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link, the path the program was started by has to do.
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
}

}  // namespace

Files& Files::instance() {
    static Files files;
    return files;
}

// "assets//" becomes "assets", but a lone "/" is kept.
void Files::setAssetRoot(const std::string& dir) {
    root_ = dir;
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

bool Files::findDefaultAssetRoot(const std::string& argv0) {
    // assets/ beside the executable, or in a folder above it (a build folder inside the source tree).
    return findAssetRootFrom(executableDir(argv0));
}

bool Files::findAssetRootFrom(const std::string& start) {
    std::filesystem::path dir = start;
    // Tries the start folder and at most seven above it: from /src/build, first /src/build/assets,
    // then /src/assets.
    for (int up = 0; up < 8 && !dir.empty(); ++up) {
        auto candidate = dir / "assets";
        if (isDirectory(candidate.string())) {
            setAssetRoot(candidate.string());
            return true;
        }
        // The top folder is its own parent, so climbing further would only repeat it.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return false;
}

std::string Files::fullPath(const std::string& relative) const {
    if (!isSafeRelative(relative)) {
        LOG_ONCE(LogLevel::Error, "asset path '%s' refused: asset paths are relative and never contain '..'",
                 relative.c_str());
        return "";
    }
    if (root_.empty()) return relative;
    return root_ + "/" + relative;
}

bool Files::exists(const std::string& relative) const {
    std::string p = fullPath(relative);
    if (p.empty()) return false;
    // A null second argument asks only whether the asset exists.
    if (overlay_ && overlay_(relative, nullptr)) return true;
    if (reader_) return reader_(relative, nullptr);
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Files::readAll(const std::string& relative) const {
    std::string p = fullPath(relative);
    if (p.empty()) return "";
    if (std::string bytes; overlay_ && overlay_(relative, &bytes)) return bytes;
    if (reader_) {
        std::string bytes;
        if (!reader_(relative, &bytes))
            LOG_ONCE(LogLevel::Error, "asset '%s' is missing from the package", relative.c_str());
        return bytes;
    }
    std::ifstream in(p, std::ios::binary);
    // Opening a directory as a stream can succeed on Linux, so it is tested for separately.
    if (!in || isDirectory(p)) {
        LOG_ONCE(LogLevel::Error, "asset '%s' is missing (looked for %s)", relative.c_str(), p.c_str());
        return "";
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
