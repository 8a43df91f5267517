#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class vimo_MyArmature;
class vimo_LowGrid;
class vimo_Append;
namespace engine {
class Armature;
}

// Keeps the armatures of pieces and removal effects by state so that finished ones are handed out again
// instead of building a new skeleton for every falling piece. Survives from level to level.
class vimo_MyArmaturePool {
public:
    static vimo_MyArmaturePool* SharedArmaturePool();
    // Ends the singleton (application exit); the next SharedArmaturePool() starts empty.
    static void destroyInstance();

    void pushMyArmature(vimo_MyArmature* armature);
    vimo_MyArmature* getMyArmatureByKey(const std::string& key) const;
    void pushChange(vimo_MyArmature* armature);
    void pushRemoveChange(vimo_MyArmature* armature);
    vimo_MyArmature* getNewMyArmatureByKey(const std::string& key) const;
    void pushRemoveedChange(vimo_MyArmature* armature);
    void pushSubjoin(engine::Armature* armature);
    void pushGameGridRemove(vimo_LowGrid* cell);
    void pushGameSubjoinRemove(vimo_Append* overlay);
    void clearRemoveList();

    // Once per frame: finished piece looks, finished removal effects and finished overlay animations
    // leave the stage and become free again.
    void upstate();
    // Releases everything the pool holds for the level being left.
    void deleteArmature();

    // The lists, in insertion order (read by tests and the debug overlay).
    const std::vector<vimo_MyArmature*>& getPieceArmatures() const { return pieceArmatures; }
    const std::vector<vimo_MyArmature*>& getChangedArmatures() const { return changedArmatures; }
    const std::vector<vimo_MyArmature*>& getRemoveArmatures() const { return removeArmatures; }
    const std::vector<vimo_MyArmature*>& getRemoveChangedArmatures() const { return removeChangedArmatures; }
    const std::vector<engine::RefPtr<engine::Armature>>& getSubjoinArmatures() const {
        return subjoinArmatures;
    }
    const std::vector<engine::RefPtr<engine::Node>>& getGridRemoveList() const { return gridRemoveList; }
    const std::vector<engine::RefPtr<engine::Node>>& getSubjoinRemoveList() const {
        return subjoinRemoveList;
    }

private:
    vimo_MyArmaturePool() = default;
    // Pooled armatures are kept alive by their own pool reference, so these lists hold plain pointers.
    std::vector<vimo_MyArmature*> pieceArmatures;
    std::vector<vimo_MyArmature*> changedArmatures;
    std::vector<vimo_MyArmature*> removeArmatures;
    std::vector<vimo_MyArmature*> removeChangedArmatures;
    std::vector<engine::RefPtr<engine::Armature>> subjoinArmatures;
    std::vector<engine::RefPtr<engine::Node>> gridRemoveList;
    std::vector<engine::RefPtr<engine::Node>> subjoinRemoveList;
};
