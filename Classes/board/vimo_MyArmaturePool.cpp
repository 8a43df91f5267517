#include "board/vimo_MyArmaturePool.h"

#include <algorithm>
#include <memory>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_MyArmature.h"
#include "engine/armature/Armature.h"

namespace {

std::unique_ptr<vimo_MyArmaturePool>& instanceSlot() {
    static std::unique_ptr<vimo_MyArmaturePool> instance;
    return instance;
}

// An animation off the stage never advances, so one still marked playing there would wait for ever:
// it counts as finished (a level left while removals were under way).
bool stillPlaying(const engine::Node* node, bool playing) {
    return playing && node->isRunning();
}

template <typename T>
void eraseFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Takes a finished armature off whatever holds it, and that holder (a removed piece or an effect holder)
// off the board.
void detachWithHolder(engine::Node* armature) {
    engine::RefPtr<engine::Node> holder = armature->getParent();
    if (!holder) return;
    armature->removeFromParent(true);
    holder->removeFromParent(true);
}

void releaseAll(std::vector<vimo_MyArmature*>& list) {
    std::vector<vimo_MyArmature*> taken;
    taken.swap(list);
    for (vimo_MyArmature* a : taken) {
        if (engine::Node* holder = a->getParent()) holder->removeFromParent(true);
        a->removeFromParent(true);
        a->releasePoolReference();
    }
}

}  // namespace

vimo_MyArmaturePool* vimo_MyArmaturePool::SharedArmaturePool() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new vimo_MyArmaturePool());
    return slot.get();
}

void vimo_MyArmaturePool::destroyInstance() {
    auto& slot = instanceSlot();
    if (!slot) return;
    slot->deleteArmature();
    releaseAll(slot->changedArmatures);
    releaseAll(slot->removeChangedArmatures);
    slot.reset();
}

void vimo_MyArmaturePool::pushMyArmature(vimo_MyArmature* armature) {
    pieceArmatures.push_back(armature);
}

vimo_MyArmature* vimo_MyArmaturePool::getMyArmatureByKey(const std::string& key) const {
    for (vimo_MyArmature* a : pieceArmatures)
        if (a->getKey() == key && !a->getIsUse()) return a;
    return nullptr;
}

void vimo_MyArmaturePool::pushChange(vimo_MyArmature* armature) {
    eraseFrom(pieceArmatures, armature);
    if (std::find(changedArmatures.begin(), changedArmatures.end(), armature) == changedArmatures.end())
        changedArmatures.push_back(armature);
}

void vimo_MyArmaturePool::pushRemoveChange(vimo_MyArmature* armature) {
    removeArmatures.push_back(armature);
}

vimo_MyArmature* vimo_MyArmaturePool::getNewMyArmatureByKey(const std::string& key) const {
    for (vimo_MyArmature* a : removeArmatures)
        if (a->getKey() == key && !a->getIsUse() && a->getIsRemove()) return a;
    return nullptr;
}

void vimo_MyArmaturePool::pushRemoveedChange(vimo_MyArmature* armature) {
    eraseFrom(removeArmatures, armature);
    if (std::find(removeChangedArmatures.begin(), removeChangedArmatures.end(), armature) ==
        removeChangedArmatures.end())
        removeChangedArmatures.push_back(armature);
}

void vimo_MyArmaturePool::pushSubjoin(engine::Armature* armature) {
    subjoinArmatures.emplace_back(armature);
}

void vimo_MyArmaturePool::pushGameGridRemove(vimo_LowGrid* cell) {
    gridRemoveList.emplace_back(cell);
}

void vimo_MyArmaturePool::pushGameSubjoinRemove(vimo_Append* overlay) {
    subjoinRemoveList.emplace_back(overlay);
}

void vimo_MyArmaturePool::clearRemoveList() {
    gridRemoveList.clear();
    subjoinRemoveList.clear();
}

void vimo_MyArmaturePool::upstate() {
    // Step 1: looks of removed pieces whose last movement has ended become free piece looks.
    for (size_t i = 0; i < changedArmatures.size();) {
        vimo_MyArmature* a = changedArmatures[i];
        if (stillPlaying(a, a->isPlaying())) {
            ++i;
            continue;
        }
        changedArmatures.erase(changedArmatures.begin() + static_cast<std::ptrdiff_t>(i));
        detachWithHolder(a);
        a->setIsUse(false);
        a->setVisible(false);
        pieceArmatures.push_back(a);
    }
    // Step 2: removal effects that have ended become free effects.
    for (size_t i = 0; i < removeChangedArmatures.size();) {
        vimo_MyArmature* a = removeChangedArmatures[i];
        if (stillPlaying(a, a->isPlaying())) {
            ++i;
            continue;
        }
        removeChangedArmatures.erase(removeChangedArmatures.begin() + static_cast<std::ptrdiff_t>(i));
        detachWithHolder(a);
        a->setIsUse(false);
        a->setVisible(false);
        removeArmatures.push_back(a);
    }
    // Step 3: struck overlays leave the board with their animation.
    for (size_t i = 0; i < subjoinArmatures.size();) {
        engine::RefPtr<engine::Armature> a = subjoinArmatures[i];
        if (stillPlaying(a.get(), a->isPlaying())) {
            ++i;
            continue;
        }
        subjoinArmatures.erase(subjoinArmatures.begin() + static_cast<std::ptrdiff_t>(i));
        detachWithHolder(a.get());
    }
}

void vimo_MyArmaturePool::deleteArmature() {
    releaseAll(pieceArmatures);
    for (auto& node : gridRemoveList) node->removeFromParent(true);
    for (auto& node : subjoinRemoveList) node->removeFromParent(true);
    gridRemoveList.clear();
    subjoinRemoveList.clear();
    subjoinArmatures.clear();
    releaseAll(removeArmatures);
    // Looks and effects still finishing stay: upstate hands them back to the free lists later.
}
