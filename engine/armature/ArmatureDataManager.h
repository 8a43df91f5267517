#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class ArmatureData;

// Loads armature files once ("preload") and keeps their armatures by name.
class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();
    // Loads the file unless it was loaded (or tried) before; false (logged) when missing or malformed.
    bool addArmatureFile(const std::string& path);
    bool hasArmature(const std::string& name) const;
    const ArmatureData* findArmature(const std::string& name) const;
    // The same, shared: an armature keeps its data even when the cache is emptied under it.
    std::shared_ptr<const ArmatureData> findArmatureShared(const std::string& name) const;
    bool hasMovement(const std::string& armature, const std::string& movement) const;
    bool isFileLoaded(const std::string& path) const;
    // Forgets every file and armature; armatures already built keep playing.
    void removeAll();

private:
    std::unordered_map<std::string, bool> files_;  // path -> loaded successfully
    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
};

}  // namespace engine
