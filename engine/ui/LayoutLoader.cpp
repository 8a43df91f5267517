/*
 * Keeps parsed layout files by path and builds widget trees from them. load goes through parsed,
 * which reads and checks a file on its first use and hands its animations to the
 * UIAnimationManager; load then builds a tree and registers it there as the root. Failures are
 * cached like successes, so a bad file gives null without being read again until purge.
 */
#include "engine/ui/LayoutLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"
#include "engine/ui/LayoutBuilder.h"
#include "engine/ui/UIAnimationManager.h"

namespace engine::ui {

struct LayoutLoader::ParsedFile {
    rapidjson::Document doc;
    Size designSize;
    bool ok = false;
};

LayoutLoader& LayoutLoader::instance() {
    static LayoutLoader loader;
    return loader;
}

// Never returns null; callers test ok. The pointer lives as long as the map entry, so purge ends
// it.
const LayoutLoader::ParsedFile* LayoutLoader::parsed(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end()) return it->second.get();
    auto file = std::make_shared<ParsedFile>();
    files_[path] = file;
    // A missing file is logged by the file reader; an empty one here.
    std::string text = Files::instance().readAll(path);
    if (text.empty()) {
        if (Files::instance().exists(path)) LOG_ONCE(LogLevel::Error, "%s: UI layout is empty", path.c_str());
        return file.get();
    }
    // The iterative parser does not recurse, so deeply nested input cannot exhaust the call stack
    // here.
    file->doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (file->doc.HasParseError()) {
        LOG_ONCE(LogLevel::Error, "%s: not a UI layout: %s at offset %zu", path.c_str(),
                 rapidjson::GetParseError_En(file->doc.GetParseError()), file->doc.GetErrorOffset());
        return file.get();
    }
    // The order matters: HasMember may only be asked of an object, and ["root"] only of a member
    // that exists.
    if (!file->doc.IsObject() || !file->doc.HasMember("root") || !file->doc["root"].IsObject()) {
        LOG_ONCE(LogLevel::Error, "%s: not a UI layout: no \"root\" widget object", path.c_str());
        return file.get();
    }
    LayoutBuilder builder(path);
    JsonFields fields(path);
    file->designSize = {fields.number(file->doc, "designWidth", 720),
                        fields.number(file->doc, "designHeight", 1280)};
    file->ok = true;
    UIAnimationManager::instance().setAnimations(path, builder.animations(file->doc));
    return file.get();
}

RefPtr<Widget> LayoutLoader::load(const std::string& path) {
    const ParsedFile* file = instance().parsed(path);
    if (!file->ok) return nullptr;
    RefPtr<Widget> root = LayoutBuilder(path).build(file->doc["root"]);
    UIAnimationManager::instance().setRoot(path, root);
    return root;
}

Size LayoutLoader::designSize(const std::string& path) {
    auto it = instance().files_.find(path);
    return it == instance().files_.end() || !it->second->ok ? Size() : it->second->designSize;
}

// Both go together: animations are registered only when a file is parsed, so the next load brings
// them back.
void LayoutLoader::purge() {
    instance().files_.clear();
    UIAnimationManager::instance().purge();
}

bool LayoutLoader::isCached(const std::string& path) const {
    return files_.count(path) != 0;
}

}  // namespace engine::ui
