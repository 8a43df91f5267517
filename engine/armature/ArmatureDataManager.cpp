/*
 * Reads an armature file at most once between resets and hands out its armatures by name. Loading
 * goes from the raw text through the file reader into two maps: one remembers whether each path
 * succeeded, the other holds the shared armature data that lookups return. Lookups never load
 * anything, so a file has to be added before its armatures can be found.
 */
#include "engine/armature/ArmatureDataManager.h"

#include "engine/armature/ArmatureData.h"
#include "engine/armature/ArmatureFileReader.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace engine {

ArmatureDataManager& ArmatureDataManager::instance() {
    static ArmatureDataManager manager;
    return manager;
}

bool ArmatureDataManager::addArmatureFile(const std::string& path) {
    // A failed path is remembered too, so asking again returns false without another read until
    // removeAll() runs.
    if (auto it = files_.find(path); it != files_.end()) return it->second;
    // A missing file is logged by the file reader; an empty one here.
    std::string text = Files::instance().readAll(path);
    if (text.empty() && Files::instance().exists(path))
        LOG_ONCE(LogLevel::Error, "%s: armature file is empty", path.c_str());
    auto armatures = text.empty() ? std::nullopt : ArmatureFileReader::read(path, text);
    files_[path] = armatures.has_value();
    if (!armatures) return false;
    for (auto& a : *armatures) {
        // The first file to name an armature keeps it, so a later preload cannot swap a look in play.
        if (!armatures_.emplace(a->name, a).second)
            LOG_ONCE(LogLevel::Warning,
                     "%s: armature \"%s\" was already loaded from another file; this one is ignored",
                     path.c_str(), a->name.c_str());
    }
    // True means the file parsed, even when its list was empty or its names were already taken.
    return true;
}

bool ArmatureDataManager::hasArmature(const std::string& name) const {
    return armatures_.count(name) != 0;
}

// The raw pointer does not keep the data alive: after removeAll() it dangles unless someone still
// holds the shared one.
const ArmatureData* ArmatureDataManager::findArmature(const std::string& name) const {
    return findArmatureShared(name).get();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::findArmatureShared(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

bool ArmatureDataManager::hasMovement(const std::string& armature, const std::string& movement) const {
    const ArmatureData* a = findArmature(armature);
    return a && a->findMovement(movement) != nullptr;
}

bool ArmatureDataManager::isFileLoaded(const std::string& path) const {
    auto it = files_.find(path);
    return it != files_.end() && it->second;
}

void ArmatureDataManager::removeAll() {
    files_.clear();
    armatures_.clear();
}

}  // namespace engine
