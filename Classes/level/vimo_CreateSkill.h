#pragma once

#include "board/vimo_Enums.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
class AtlasLabel;
}  // namespace engine

// One prop button of the props bar: the prop's picture with a count badge, or a plus sign when none is
// left. The count is the stored "PRO_%d_CONT" of its type.
class vimo_CreateSkill : public engine::Node {
public:
    static engine::RefPtr<vimo_CreateSkill> create(PropsSpriteType kind);

    PropsSpriteType getPropsSpriteType() const { return type; }
    // The stored count of this prop (0 for a type outside 1..4).
    int getCount() const;
    // Adds delta to the stored count and refreshes the badge.
    void updatePropCnt(int delta);
    // The picture dims while the prop is being dragged.
    void SelectMe();
    void UnSelectMe();
    bool canSelect() const { return !used; }

    engine::Node* getPicture() const { return picture; }
    engine::Node* getBadge() const { return badge; }
    engine::Node* getPlusSign() const { return plusSign; }
    engine::AtlasLabel* getCountLabel() const { return countLabel; }
    // Picture of a prop type ("" outside 1..4).
    static const char* pictureOf(PropsSpriteType type);

private:
    vimo_CreateSkill() = default;
    bool Init(PropsSpriteType kind);
    void refreshBadge();

    PropsSpriteType type = PropsSpriteType::Danxiao;
    int storedType = 0;  // 1..4, or 0: the button then has no count of its own
    engine::AtlasLabel* countLabel = nullptr;
    engine::Node* picture = nullptr;
    bool used = false;
    engine::Node* plusSign = nullptr;
    engine::Node* badge = nullptr;
};
