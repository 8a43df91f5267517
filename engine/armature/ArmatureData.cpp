/*
 * Looks up bones and movements by name through two maps that index() builds, giving -1 or null for
 * unknown names.
 */
#include "engine/armature/ArmatureData.h"

namespace engine {

int ArmatureData::boneIndex(const std::string& bone) const {
    auto it = boneByName_.find(bone);
    return it == boneByName_.end() ? -1 : it->second;
}

const MovementData* ArmatureData::findMovement(const std::string& movement) const {
    auto it = movementByName_.find(movement);
    return it == movementByName_.end() ? nullptr : &movements[it->second];
}

// Must run again after either list changes. With duplicate names the first one wins, since emplace
// keeps existing keys.
void ArmatureData::index() {
    boneByName_.clear();
    movementByName_.clear();
    for (size_t i = 0; i < bones.size(); ++i) boneByName_.emplace(bones[i].name, static_cast<int>(i));
    for (size_t i = 0; i < movements.size(); ++i) movementByName_.emplace(movements[i].name, i);
}

}  // namespace engine
