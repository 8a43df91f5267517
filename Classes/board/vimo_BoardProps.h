#pragma once

#include <string>

#include "board/vimo_Enums.h"
#include "engine/base/Geometry.h"
#include "engine/runtime/Touch.h"

class vimo_Map;
class vimo_Object;
class vimo_LowGrid;
class vimo_CreateSkill;
namespace engine {
class Armature;
class Node;
}  // namespace engine

// The props of one board: a drag from a button of the props bar, the aim that lights what the prop would
// hit, and the prop applied where the finger lets go: the hammer (one piece), the shovel (3 x 3), the
// rocket (a column) and the bottle (every piece of one colour), each striking through the removal core.
// A prop that has run out opens the shop instead. Owned by its board, which forwards to it.
class vimo_BoardProps {
public:
    explicit vimo_BoardProps(vimo_Map& map);

    // ---- the drag
    // A touch the interaction mode let through: on a prop button, begins that prop's drag (or opens the
    // shop); false when the board must not take the touch.
    bool beginDrag(const engine::Touch& touch);
    bool isDragging() const { return dragIcon != nullptr; }
    // The drag icon follows the finger; the prop aims below it.
    void dragTo(const engine::Touch& touch);
    // Applies the dragged prop where the finger lets go and ends the drag (nothing without a drag).
    void drop(const engine::Touch& touch);

    // ---- aiming and applying
    // Aims (apply false) or applies (apply true) the selected prop at a board point; applying on a piece a
    // prop can target uses one prop and plays its effect.
    void moveSkill(engine::Vec2 point, bool apply);
    // Highlights what a prop would hit: kind 1 one piece, 3 its column, 4 its colour, 5 its 3 x 3 square.
    void selectGameObj(int kind, int row, int col);
    // The four prop effects on the target piece standing on `cell`.
    void daojuDanxiao(vimo_Object* piece, vimo_LowGrid* cell);
    void daojuFanwei(vimo_Object* piece, vimo_LowGrid* cell);
    void daojuShuxiao(vimo_Object* piece, vimo_LowGrid* cell);
    void daojuTongsexiao(vimo_Object* piece, vimo_LowGrid* cell);
    // A prop that was applied has not yet struck every piece it will strike.
    bool isPropUnderWay() const;

    // ---- state
    vimo_CreateSkill* getSelectedProp() const { return selectedProp; }
    engine::Node* getDragIcon() const { return dragIcon; }
    vimo_Object* getPropTarget() const { return propTarget; }
    void setPropTarget(vimo_Object* piece) { propTarget = piece; }
    // The prop button of that type (1..4) in the props bar, or null.
    vimo_CreateSkill* getPropButton(PropsSpriteType type) const;
    // Screen rectangle that takes touches for a prop button (50 points taller than the button).
    engine::Rect propButtonRect(const vimo_CreateSkill* button) const;

private:
    vimo_Object* propTargetAt(engine::Vec2 point, vimo_LowGrid** cell, bool aiming);
    engine::Armature* playPropEffect(const std::string& name, engine::Vec2 at);
    void explodeByProp(vimo_Object* piece, bool byKill);
    float flyStarTo(vimo_Object* piece, engine::Vec2 origin);

    vimo_Map& map;
    vimo_CreateSkill* selectedProp = nullptr;
    engine::Node* dragIcon = nullptr;
    vimo_Object* propTarget = nullptr;
};
