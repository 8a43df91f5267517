#pragma once

#include <functional>
#include <string>

namespace engine {

// Read-only access to the game's assets under one root folder.
class Files {
public:
    static Files& instance();

    void setAssetRoot(const std::string& dir);
    const std::string& assetRoot() const { return root_; }
    // Finds assets/ beside the executable or in the source tree; returns false when none is found.
    bool findDefaultAssetRoot(const std::string& argv0);
    // Finds assets/ in dir or in one of the few folders above it (how findDefaultAssetRoot looks).
    bool findAssetRootFrom(const std::string& dir);

    // Full path of an asset, or "" (logged once) when the relative path would leave the asset root
    // (absolute paths, "..").
    std::string fullPath(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // Whole file as bytes; empty with one log line naming the file when it is missing.
    std::string readAll(const std::string& relative) const;

    // Where asset bytes come from when they are not files under the root: an Android app reads them out of
    // its package (AAssetManager). Given a path already checked to stay inside the assets, answers
    // whether the asset exists and, with bytes, reads it whole. Empty: the files under the root.
    using Reader = std::function<bool(const std::string& relative, std::string* bytes)>;
    void setReader(Reader reader) { reader_ = std::move(reader); }
    bool hasReader() const { return bool(reader_); }
    // Assets that stand in front of the others for a while (the level editor plays and shows the level
    // being edited under its own file name). Same contract as the reader; answering false lets the
    // asset come from the package or the folder as usual. Empty: nothing stands in front.
    void setOverlay(Reader overlay) { overlay_ = std::move(overlay); }

private:
    std::string root_;
    Reader reader_;
    Reader overlay_;
};

}  // namespace engine
