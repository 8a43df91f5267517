#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Builds widget trees from layout files. A file is read and parsed once (until purge); each load builds
// a fresh tree from it, whose root is the file's "root" widget, and makes that tree the one the file's
// UI animations play on. Positions in the file are design units of the file's design size.
class LayoutLoader {
public:
    static LayoutLoader& instance();

    // A new tree, or null (logged once, naming the file and the reason) when the file is missing or
    // malformed.
    static RefPtr<Widget> load(const std::string& path);
    // The design size of a loaded file; (0, 0) for a file that was never loaded.
    static Size designSize(const std::string& path);
    // Forgets every parsed file and every UI animation (trees already built stay as they are).
    static void purge();

    bool isCached(const std::string& path) const;

private:
    LayoutLoader() = default;
    struct ParsedFile;
    const ParsedFile* parsed(const std::string& path);
    std::unordered_map<std::string, std::shared_ptr<ParsedFile>> files_;
};

}  // namespace engine::ui
