#pragma once

#include <string>

#include "board/vimo_Enums.h"
#include "data/OBJ.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Node.h"

class vimo_Map;
class vimo_MyArmature;
namespace engine {
class Sprite;
}

// One piece on the board: stands in one cell, carries a copy of its kind's row of the piece table, shows
// itself through a pooled armature, may be a special and may carry a charge.
class vimo_Object : public engine::Node {
public:
    // Armature tags on the piece.
    static constexpr int kLookTag = 1;
    static constexpr int kSkillTag = 2;
    static constexpr int kActionTag = 3;
    // Z-orders on the board.
    static constexpr int kBoardZ = 1000;
    static constexpr int kRemovingZ = 1200000;
    static constexpr int kRemovedZ = 21;

    // A piece from a level code: "@" or "" is random, "A" a given kind, "A#B"/"A#T" a given kind with a
    // charge. `allowAction` lets a random charge be drawn.
    static engine::RefPtr<vimo_Object> create(int row, int col, const std::string& code, bool allowAction);

    // Stores the board and scales the piece to the board's cells (art is drawn for 84-point cells).
    void SetMapLayer(vimo_Map* map);
    vimo_Map* getMap() const { return map; }

    void ChangeObjSkillType(SkillType skill);
    void UseAction();
    // Starts the removal; `skill` is the special that appears in the cell afterwards (Normal for none).
    void RemoveObj(SkillType skill);
    void RemoveObjAction();
    void SelectMe();
    void UnSelectMe();
    void MoveDownAnimation();
    void MoveDownEndAnimation();
    void PlayRemoving();
    void propSelect();
    void propUnSelect();
    // A tutorial step freezes the pieces outside its pair: a frozen piece takes no touch and no swap.
    void setEnabled(bool flag) { setIsEnabeled(flag); }
    bool isFrozen() const { return !getIsEnabeled(); }
    engine::Color3B getScoreColor() const;
    // Gives the look back to the pool and leaves the board at once (bonus pieces at the end of a level).
    void RemoveGameObj();

    // Copy of its piece-table row; columns as in the table.
    const OBJ& getKind() const { return kind; }
    const std::string& getKindKey() const;
    vimo_MyArmature* getArmature() const { return armature; }
    engine::Armature* getActionArmature() const { return actionArmature; }
    engine::Armature* getSkillArmature() const { return skillArmature; }
    engine::Node* getHighlight() const { return highlight; }
    int32_t getRemoveCalls() const { return removeCalls; }
    // A removal cancelled by an overlay that keeps its piece starts the count again.
    void resetRemoveCalls() { removeCalls = 0; }

    VIMO_PROPERTY(float, ScaleFactor, 1.0f)
    VIMO_PROPERTY(int32_t, Row, 0)
    VIMO_PROPERTY(int32_t, Col, 0)
    VIMO_PROPERTY(bool, IsSelect, false)
    VIMO_PROPERTY(bool, IgnoreCheck, false)
    VIMO_PROPERTY(bool, IsNeedRemove, false)
    VIMO_PROPERTY(bool, IsRemoveing, false)
    VIMO_PROPERTY(bool, IsUseSkill, false)
    VIMO_PROPERTY(bool, IsMoveing, false)
    VIMO_PROPERTY(int32_t, RemoveNum, 0)
    VIMO_PROPERTY(int32_t, RemoveNumType, 0)
    VIMO_PROPERTY(int32_t, RemoveCount, 0)
    VIMO_PROPERTY(bool, IsRemoveByKill, false)
    VIMO_PROPERTY(bool, IsCompound, false)
    VIMO_PROPERTY(bool, IsFold, false)
    VIMO_PROPERTY(SkillType, ObjSkillType, SkillType::Normal)
    VIMO_PROPERTY(ActionType, ObjActionType, ActionType::None)
    VIMO_PROPERTY(int32_t, targetNum, 0)
    VIMO_PROPERTY(int32_t, targetNowNum, 0)
    VIMO_PROPERTY(int32_t, Score, 0)
    VIMO_PROPERTY(bool, IsEnabeled, true)
    VIMO_PROPERTY(bool, IsRmoveBuff, false)
    VIMO_PROPERTY(bool, IsRmoved, false)
    VIMO_PROPERTY(bool, IsShowRmoved, false)
    VIMO_PROPERTY(float, ObjScale, 1.0f)
    VIMO_PROPERTY(int32_t, targetNowNum2, 0)
    VIMO_PROPERTY(int32_t, caiqiuxiaochu, 0)
    VIMO_PROPERTY(SkillType, nextSkill, SkillType::Normal)

public:
    ~vimo_Object() override;

private:
    vimo_Object() = default;
    bool init(int row, int col, const std::string& code, bool allowAction);
    std::string drawRandomKey() const;
    void attachLook();
    void addChargeFromCode(const std::string& code);
    void drawRandomCharge();
    void setCharge(ActionType type, const std::string& armatureName);
    void dropChargeLook();
    void fadeChargeLook();
    void applyPendingGift();
    void playLook(const std::string& movement, int loop = -1);
    bool isSpecialLook() const;
    void listenForRemoveEnd();
    void onLookFrameEvent(const std::string& event);
    void finishRemoval();
    vimo_Object* placeSuccessor(const std::string& key, SkillType skill);

    vimo_Map* map = nullptr;
    vimo_MyArmature* armature = nullptr;
    engine::Armature* actionArmature = nullptr;
    engine::Armature* skillArmature = nullptr;
    OBJ kind;
    int32_t removeCalls = 0;
    engine::Node* highlight = nullptr;
};
