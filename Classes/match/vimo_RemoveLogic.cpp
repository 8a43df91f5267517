/*
 * Removes pieces from the board and spreads the effects of each removal: to neighbours, to the
 * overlay or ground beneath, and to other pieces through specials. Blasts mostly mark pieces
 * through flags instead of taking them out, and a marked special goes off when its own removal is
 * checked. Colour ball removals instead flag their pieces as removing at once and finish them
 * through timed actions that come back to one common last step. The flags on the pieces are the
 * shared state: they stop a piece from being struck, matched or removed twice, so the order in
 * which they are set and cleared matters.
 */
#include "match/vimo_RemoveLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/vimo_Append.h"
#include "board/vimo_Juice.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "match/vimo_MoveMode.h"
#include "platform/vimo_EarController.h"

namespace {

// Put on a piece struck by a colour beam; removeCallback reads it to choose the removal that shows
// a trail first.
constexpr int kColourBeamMark = 5;
// Reference points per second: a piece 200 reference points from the ball is reached after 200 /
// 400 = 0.5 s.
constexpr float kBeamSpeed = 400.0f;
// How long a piece struck by a colour beam shows its trail before it is removed, counted from the
// beam's arrival.
constexpr float kTrailSeconds = 0.6f;
const engine::Color3B kBeamTint{255, 255, 81};

// An empty name is silent, so a table entry without a sound needs no test at the call.
void playSound(const std::string& name) {
    if (!name.empty()) vimo_EarController::shareSoundController()->effectSound(name);
}

// A colour beam crosses the board at a speed in the tuning screen's points, so the pieces it strikes go
// at the same moment on every screen.
float beamSeconds(const vimo_Map* map, const vimo_Object* from, const vimo_Object* to) {
    return map->toReferencePoints(from->getPosition().distance(to->getPosition())) / kBeamSpeed;
}

bool isColourBall(vimo_Object* p) {
    return p && p->getObjSkillType() == SkillType::Caiqiu;
}

}  // namespace

// Returns null for any type but Swap and for a null map, so the caller has to test the result.
engine::RefPtr<vimo_RemoveLogic> vimo_RemoveLogic::create(RemoveType type, vimo_Map* map) {
    if (type != Swap || !map) {
        LOG_ERROR("interaction mode %d is unknown; the board only knows the swap mode (2)",
                  static_cast<int>(type));
        return nullptr;
    }
    engine::RefPtr<vimo_RemoveLogic> mode = vimo_MoveMode::create(map);
    mode->removeType = type;
    mode->map = map;
    // The loops over the board use these copies of its size and do not ask the map again.
    mode->cols = map->getCols();
    mode->rows = map->getRows();
    mode->scoreBase = 10;
    mode->scoreStep = 5;
    return mode;
}

// Null for an empty cell and for one off the board alike, so callers can probe neighbours of an
// edge piece without a bounds test.
vimo_Object* vimo_RemoveLogic::pieceAt(int row, int col) const {
    if (!map || !isInside(row, col)) return nullptr;
    return map->getObj(row, col);
}

// ---------------------------------------------------------------- runs

void vimo_RemoveLogic::getRowChain(vimo_Object* p, std::vector<vimo_Object*>& list) {
    if (!p) return;
    // The row index varies here, so the run is vertical. The list is appended to, never cleared,
    // and p comes first even when it cannot start a run: a result of one piece means no run. With
    // p in row 4 and its colour in rows 2, 3 and 5, the order is 4, 3, 2, 5.
    list.push_back(p);
    // Only the start piece's own removability and ignore flag count; neighbours only need its colour.
    const bool canStart = !p->getIgnoreCheck() && isCanRemove(p);
    // A piece already being removed ends the run, so one in the middle of a line splits it.
    auto extends = [&](vimo_Object* q) {
        return q && canStart && q->getKind()[OBJ::kColour] == p->getKind()[OBJ::kColour] &&
               !q->getIsRemoveing();
    };
    for (int r = p->getRow() - 1; r >= 0 && extends(pieceAt(r, p->getCol())); --r)
        list.push_back(pieceAt(r, p->getCol()));
    for (int r = p->getRow() + 1; r < rows && extends(pieceAt(r, p->getCol())); ++r)
        list.push_back(pieceAt(r, p->getCol()));
}

void vimo_RemoveLogic::getColChain(vimo_Object* p, std::vector<vimo_Object*>& list) {
    if (!p) return;
    // The column index varies here, so the run is horizontal: p, then its neighbours to the left
    // from near to far, then those to the right. The conditions are those of the vertical run.
    list.push_back(p);
    const bool canStart = !p->getIgnoreCheck() && isCanRemove(p);
    auto extends = [&](vimo_Object* q) {
        return q && canStart && q->getKind()[OBJ::kColour] == p->getKind()[OBJ::kColour] &&
               !q->getIsRemoveing();
    };
    for (int c = p->getCol() - 1; c >= 0 && extends(pieceAt(p->getRow(), c)); --c)
        list.push_back(pieceAt(p->getRow(), c));
    for (int c = p->getCol() + 1; c < cols && extends(pieceAt(p->getRow(), c)); ++c)
        list.push_back(pieceAt(p->getRow(), c));
}

// ---------------------------------------------------------------- hit testing and piece tests

vimo_Object* vimo_RemoveLogic::ObjOfPoint(engine::Vec2 point) const {
    // Tests the boxes where the pieces are now, not the cells, so a piece in motion is hit where
    // it is drawn. A piece that cannot be touched does not block the search; if boxes overlap, the
    // first in reading order wins.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            vimo_Object* p = pieceAt(row, col);
            if (!p) continue;
            const engine::Size size = p->getContentSize();
            const engine::Vec2 pos = p->getPosition();
            const engine::Rect box(pos.x - size.width * 0.5f, pos.y - size.height * 0.5f, size.width,
                                   size.height);
            if (box.contains(point) && p->getKind().isYes(OBJ::kTouchable)) return p;
        }
    }
    return nullptr;
}

bool vimo_RemoveLogic::isCanMove(vimo_Object* piece) const {
    // An empty cell counts as movable, the opposite of isCanRemove, which refuses null. Callers
    // that need a real piece must test for it themselves.
    if (!piece) return true;
    if (map && isInside(piece->getRow(), piece->getCol())) {
        // The overlay has the first word: one that is not swappable holds its piece even if the
        // piece itself may be touched.
        vimo_Append* overlay = map->getAppend(piece->getRow(), piece->getCol());
        if (overlay && !overlay->getKind().isYes(Subjoin::kSwappable)) return false;
    }
    return piece->getKind().isYes(OBJ::kTouchable);
}

bool vimo_RemoveLogic::isCanRemove(vimo_Object* piece) const {
    return piece && piece->getKind().isYes(OBJ::kRemovable);
}

// ---------------------------------------------------------------- removal core

void vimo_RemoveLogic::CheckObj(vimo_Object* piece, SkillType skill) {
    // A piece with the removing flag set is left alone, which is why laterRemoveCallback clears
    // that flag before it comes here.
    if (piece && !piece->getIsRemoveing()) piece->RemoveObj(skill);
}

// Returns true when the piece may go and false when it stays. The neighbours are struck first, so
// they are hit even if the overlay then keeps the piece.
bool vimo_RemoveLogic::UseExplodeObj(vimo_Object* piece) {
    if (!piece) return false;
    const OBJ& kind = piece->getKind();
    // A piece killed by a blast does not strike its neighbours unless its kind says so; otherwise
    // each piece of a beam would also break what lies beside the beam.
    if (kind.isYes(OBJ::kStrikesNeighbours) &&
        (!piece->getIsRemoveByKill() || kind.isYes(OBJ::kStrikesWhenKilled)))
        EffectNObj(piece);
    if (kind.isYes(OBJ::kStrikesGround) && !EffectGrid(piece)) {
        // The overlay kept its piece: it stays in its cell, matchable again once the overlay is gone.
        piece->setIsNeedRemove(false);
        // Both resets are needed: runs skip a piece flagged as removing, and the colour removals
        // also skip one with removal calls counted.
        piece->setIsRemoveing(false);
        piece->resetRemoveCalls();
        return false;
    }
    // A special that has not fired yet goes off here. Normal as the hit means no beam direction,
    // so a row special clears its row and a column special its column.
    CheckSkill(piece, SkillType::Normal);
    return true;
}

void vimo_RemoveLogic::EffectNObj(vimo_Object* piece) {
    const int r = piece->getRow();
    const int c = piece->getCol();
    // Only the four cells that share a side; diagonal neighbours are not touched.
    const int around[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
    for (const auto& cell : around) {
        vimo_Object* n = pieceAt(cell[0], cell[1]);
        if (n && !n->getIgnoreCheck() && !n->getIsRemoveing()) DisposeByEffectNObj(n);
    }
}

void vimo_RemoveLogic::DisposeByEffectNObj(vimo_Object* neighbour) {
    // Only the text "2" lets a neighbour break; any other value leaves it untouched.
    if (!neighbour || neighbour->getKind()[OBJ::kBrokenByNeighbour] != "2") return;
    playSound(neighbour->getKind()[OBJ::kAnimationName]);
    neighbour->RemoveObj(SkillType::Normal);
}

// Returns false only when a struck overlay does not release its piece. A struck overlay also
// shields the ground: the method returns before the ground layer is looked at.
bool vimo_RemoveLogic::EffectGrid(vimo_Object* piece) {
    const int r = piece->getRow();
    const int c = piece->getCol();
    if (!map || !isInside(r, c)) return true;
    vimo_Append* overlay = map->getAppend(r, c);
    if (overlay && overlay->getKind().isYes(Subjoin::kStruck)) {
        // A second strike in the same removal wave must not replace the overlay twice.
        if (!overlay->getIsRemoveing()) overlay->RemoveAppend();
        return overlay->getKind().isYes(Subjoin::kReleases);
    }
    vimo_LowGrid* cell = map->getGrid(r, c);
    if (cell && cell->getKind().isYes(Grid::kClearable) && !cell->getIsRemoveing()) {
        // The ground is cleared by any piece when the text is "ALL", otherwise only by the piece
        // whose kind key it names. A piece that does not match still goes.
        const std::string& by = cell->getKind()[Grid::kClearedBy];
        if (by == "ALL" || by == piece->getKindKey()) cell->RemoveLowGrid();
    }
    return true;
}

// A plain piece is only marked, and only if its kind can be hit by specials. A special is fired at
// once but not marked here: its own blast marks it, since the blast also strikes the cell it
// starts from.
void vimo_RemoveLogic::CheckSkill(vimo_Object* piece, SkillType hit) {
    if (!piece || piece->getIgnoreCheck()) return;
    if (piece->getObjSkillType() == SkillType::Normal) {
        if (piece->getKind().isYes(OBJ::kHitBySpecials)) {
            piece->setIsRemoveByKill(true);
            piece->setIsNeedRemove(true);
        }
        return;
    }
    if (!piece->getIsUseSkill()) UseSkill(piece, hit);
}

namespace {
// How hard a special's blast feels (vimo_Juice); a plain piece sets off none.
float blastOf(SkillType special) {
    switch (special) {
        case SkillType::H:
        case SkillType::V:
        case SkillType::X:
            return vimo_Juice::kLine;
        case SkillType::HV:
        case SkillType::Bomb:
            return vimo_Juice::kCross;
        case SkillType::Caiqiu:
            return vimo_Juice::kColourBall;
        default:
            return 0;
    }
}
}  // namespace

void vimo_RemoveLogic::UseSkill(vimo_Object* piece, SkillType hit) {
    // Set before the blast, because the blast can lead back here through other specials;
    // CheckSkill tests this flag and so fires each special once.
    piece->setIsUseSkill(true);
    const int r = piece->getRow();
    const int c = piece->getCol();
    // Read before the switch below turns the special into a plain piece.
    const float blast = blastOf(piece->getObjSkillType());
    if (map && blast > 0 &&
        !(piece->getObjSkillType() == SkillType::Caiqiu &&
          (piece->getIsNeedRemove() || piece->getIsRemoveing())))
        vimo_Juice::fire(map, piece->getPosition(), blast);
    switch (piece->getObjSkillType()) {
        case SkillType::H:
            piece->setObjSkillType(SkillType::Normal);
            // A row special struck by a row beam fires across it.
            if (hit == SkillType::H)
                ExplodeObjV(r, c);
            else
                ExplodeObjH(r, c);
            break;
        case SkillType::V:
            piece->setObjSkillType(SkillType::Normal);
            // The mirror of the row case: a column special reached by the column arm of a cross
            // clears its row.
            if (hit == SkillType::V)
                ExplodeObjH(r, c);
            else
                ExplodeObjV(r, c);
            break;
        case SkillType::HV:
            // The type must be plain before the blast: the cross passes its own cell to
            // CheckSkill, which marks a plain piece but would skip a special already used, leaving
            // this one on the board.
            piece->setObjSkillType(SkillType::Normal);
            ExplodeObjHV(r, c);
            break;
        case SkillType::Bomb:
            piece->setObjSkillType(SkillType::Normal);
            // Radius 1 is a 3 x 3 square, cut off at the edges: 9 cells in the middle, 4 in a
            // corner.
            ExplodeObjBOMB(r, c, 1);
            break;
        case SkillType::X:
            piece->setObjSkillType(SkillType::Normal);
            ExplodeObjX(r, c);
            break;
        case SkillType::Caiqiu:
            // A ball already on its way out (marked or removing) does not fire.
            if (!piece->getIsNeedRemove() && !piece->getIsRemoveing()) removeHomochromy(nullptr, piece);
            break;
        case SkillType::Normal:
            break;
    }
}

// ---------------------------------------------------------------- effects

void vimo_RemoveLogic::playExplodeEffect(int row, int col, const std::string& movement) {
    if (!map) return;
    engine::RefPtr<engine::Armature> arm = engine::Armature::create("vimo_Light_skill");
    map->addBoardEffect(arm.get(), map->positionOfItem(row, col), 0);
    arm->setMovementListener([this](engine::Armature* a, engine::MovementEventType type, const std::string&) {
        // The start event arrives as the movement begins; removing then would hide the effect entirely.
        if (type != engine::MovementEventType::Start) ExplodeArmCallback(a);
    });
    arm->play(movement, 0);
}

void vimo_RemoveLogic::ExplodeArmCallback(engine::Armature* armature) {
    // The parent test makes a further event on an effect already taken off do nothing.
    if (armature && armature->getParent()) armature->removeFromParent();
}

void vimo_RemoveLogic::PlayZhadan(vimo_Object* piece) {
    if (!map || !piece) return;
    engine::RefPtr<engine::Armature> arm = engine::Armature::create("vimo_zhadan");
    // Placed where the piece is at this moment, unlike the line effects, which sit at the cell's
    // own position.
    arm->setPosition(piece->getPosition());
    map->addChild(arm.get(), kEffectZ);
    arm->setMovementListener([this](engine::Armature* a, engine::MovementEventType type, const std::string&) {
        if (type != engine::MovementEventType::Start) ExplodeArmCallback(a);
    });
    arm->play("vimo_zhadan_Remove", 0);
}

// ---------------------------------------------------------------- delayed removals

void vimo_RemoveLogic::removeCallback(vimo_Object* piece) {
    if (!piece) return;
    // Pieces without the mark, such as those removeALL takes, skip the trail and are removed at
    // once.
    if (piece->getcaiqiuxiaochu() != kColourBeamMark) {
        laterRemoveCallback(piece);
        return;
    }
    engine::RefPtr<engine::Sprite> holder = engine::Sprite::create();
    const ObjAction trail = vimo_ActionCsvData::SharedActionData()->GetObjActionByKey("LIUXING");
    engine::RefPtr<engine::Armature> arm = engine::Armature::create(trail[ObjAction::kArmatureName]);
    arm->play("vimo_liuxing_remove", 0);
    holder->addChild(arm.get());
    holder->setPosition(0, 0);
    piece->addChild(holder.get(), 100);
    // The reference keeps the piece alive until the delayed call, even if the board has let go of
    // it meanwhile.
    engine::RefPtr<vimo_Object> keep(piece);
    piece->runAction(engine::Sequence::create(
                         {engine::DelayTime::create(kTrailSeconds),
                          engine::CallFunc::create([this, keep] { laterRemoveCallback(keep.get()); })})
                         .get());
}

void vimo_RemoveLogic::laterRemoveCallback(vimo_Object* piece) {
    if (!piece) return;
    // A piece whose removal already ran to its end has left its cell: removing it again would report it
    // to the level twice and strike the piece now standing there.
    if (!map || pieceAt(piece->getRow(), piece->getCol()) != piece) return;
    // The flag kept other removals away while the beam was under way; left set, it would make
    // CheckObj refuse the piece.
    piece->setIsRemoveing(false);
    piece->setIsNeedRemove(true);
    CheckObj(piece, SkillType::Normal);
}

void vimo_RemoveLogic::moveCallback(engine::Node* beam, vimo_Object* piece) {
    // Runs at 1.2 times the flight time, the removal 0.6 s after the beam lands. For a flight of 1
    // s that is 1.2 s against 1.6 s, so the piece takes on its special before it goes.
    if (piece && piece->getObjSkillType() != SkillType::Normal)
        piece->ChangeObjSkillType(piece->getObjSkillType());
    if (beam && beam->getParent()) beam->removeFromParent();
}

void vimo_RemoveLogic::qklReachCallBack(engine::Node* node) {
    (void)node;
}

// ---------------------------------------------------------------- explosions

bool vimo_RemoveLogic::isStruck(vimo_Object* piece) const {
    // A marked piece is not struck again, so where two beams cross it is scored once and turned
    // once.
    return piece && !piece->getIsNeedRemove() && !piece->getIgnoreCheck() &&
           piece->getKind().isYes(OBJ::kHitBySpecials);
}

void vimo_RemoveLogic::strikeLinePiece(vimo_Object* origin, vimo_Object* q, int32_t score) {
    q->setScore(score);
    // A ball fires right away with the piece at the blast's origin as its target, so it clears
    // that piece's colour. Other pieces are only marked, and a special among them goes off when it
    // is removed.
    if (isColourBall(q))
        removeHomochromy(origin, q);
    else
        q->setIsNeedRemove(true);
    q->setIsRemoveByKill(true);
}

// A row or column special caught by a row or column beam turns the other way: a row special struck by
// a row beam clears its column when it goes, a column special struck by it clears its row (and the same
// for column beams).
void vimo_RemoveLogic::turnAcross(vimo_Object* q, SkillType was) {
    // The new type decides the direction later, because the removal calls CheckSkill without a
    // beam direction.
    if (was == SkillType::H)
        q->setObjSkillType(SkillType::V);
    else if (was == SkillType::V)
        q->setObjSkillType(SkillType::H);
}

// A beam from the special at (row, col): its sound and look, the special itself struck, then each piece
// along the beam in the order the beam reaches it. A row beam strikes to the right, then to the left; a
// column beam upwards, then downwards; the diagonal beams row by row from the top. Row and column beams
// turn the row and column specials they catch across.
void vimo_RemoveLogic::explodeLine(int row, int col, Line line) {
    // The value of Line is the index, so the entries must stay in the order of that enum.
    static constexpr struct {
        const char* sound;
        const char* movement;
    } kLooks[] = {
        {"skillH", "vimo_Light_skill_H"}, {"skillV", "vimo_Light_skill_V"}, {"skillX", "vimo_Light_skill_X"}};
    const auto& look = kLooks[static_cast<int>(line)];
    playSound(look.sound);
    playExplodeEffect(row, col, look.movement);
    vimo_Object* origin = pieceAt(row, col);
    // Marked before the sweep, so the diagonal loop, which also meets the origin's own cell, does
    // not strike it a second time.
    if (isStruck(origin)) {
        origin->setScore(lineScore());
        origin->setIsNeedRemove(true);
    }
    const bool diagonal = line == Line::Diagonals;
    auto strike = [&](int r, int c) {
        vimo_Object* q = pieceAt(r, c);
        if (!isStruck(q)) return;
        const SkillType was = q->getObjSkillType();
        strikeLinePiece(pieceAt(row, col), q, diagonal ? kDiagonalScore : lineScore());
        if (!diagonal) turnAcross(q, was);
    };
    switch (line) {
        case Line::Row:
            for (int c = col + 1; c < cols; ++c) strike(row, c);
            for (int c = col - 1; c >= 0; --c) strike(row, c);
            break;
        case Line::Column:
            for (int r = row - 1; r >= 0; --r) strike(r, col);
            for (int r = row + 1; r < rows; ++r) strike(r, col);
            break;
        case Line::Diagonals:
            // From (2, 3) this reaches (0, 1) and (0, 5), then (1, 2) and (1, 4), and so on
            // downwards.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    if (std::abs(r - row) == std::abs(c - col)) strike(r, c);
            break;
    }
}

void vimo_RemoveLogic::ExplodeObjH(int row, int col) {
    explodeLine(row, col, Line::Row);
}

void vimo_RemoveLogic::ExplodeObjV(int row, int col) {
    explodeLine(row, col, Line::Column);
}

void vimo_RemoveLogic::ExplodeObjHV(int row, int col) {
    playSound("skillHV");
    playExplodeEffect(row, col, "vimo_Light_skill_HV");
    // Unlike a single beam, the cross sets off the specials it meets at once, passing the arm's
    // direction so that they fire across it. A ball met here gets no target and picks one beside
    // itself.
    auto strike = [&](vimo_Object* q, SkillType direction) {
        if (!isStruck(q)) return;
        q->setScore(lineScore());
        CheckSkill(q, direction);
        q->setIsRemoveByKill(true);
    };
    strike(pieceAt(row, col), SkillType::H);
    for (int c = col + 1; c < cols; ++c) strike(pieceAt(row, c), SkillType::H);
    for (int c = col - 1; c >= 0; --c) strike(pieceAt(row, c), SkillType::H);
    for (int r = row - 1; r >= 0; --r) strike(pieceAt(r, col), SkillType::V);
    for (int r = row + 1; r < rows; ++r) strike(pieceAt(r, col), SkillType::V);
}

void vimo_RemoveLogic::ExplodeObjX(int row, int col) {
    explodeLine(row, col, Line::Diagonals);
}

void vimo_RemoveLogic::ExplodeObjBOMB(int row, int col, int radius) {
    playExplodeEffect(row, col, "vimo_Light_skill_zhadan");
    // The square is clamped to the board and includes the origin, which is marked like the rest.
    // Row and column specials caught here keep their direction.
    for (int r = std::max(0, row - radius); r <= std::min(rows - 1, row + radius); ++r) {
        for (int c = std::max(0, col - radius); c <= std::min(cols - 1, col + radius); ++c) {
            vimo_Object* q = pieceAt(r, c);
            if (isStruck(q)) strikeLinePiece(pieceAt(row, col), q, areaScore());
        }
    }
}

// ---------------------------------------------------------------- colour removals

void vimo_RemoveLogic::launchBeam(vimo_Object* ball, vimo_Object* q, float seconds) {
    const engine::Vec2 b = ball->getPosition();
    const engine::Vec2 t = q->getPosition();
    engine::RefPtr<engine::Sprite> beam = engine::Sprite::create("vimo_Assets/PIC_XX.png");
    beam->setColor(kBeamTint);
    beam->setAnchorPoint({0.5f, 0.5f});
    beam->setScale(2.0f);
    beam->setPosition(b);
    map->addChild(beam.get(), kBeamZ);
    engine::RefPtr<engine::MotionStreak> streak =
        engine::MotionStreak::create(0.3f, 1.0f, 15.0f, kBeamTint, "vimo_Assets/PIC_tip.png");
    streak->setPosition(b);
    map->addChild(streak.get(), kBeamZ);
    map->addTrail(beam.get(), streak.get());

    // Bends the path: the middle point lies 80% of the way in height, but 20% across for a target
    // to the right and 80% for one to the left. From (0, 0) to (100, 200) it is (20, 160), to
    // (-100, 200) it is (-80, 160).
    const float f = b.x < t.x ? 0.2f : 0.8f;
    const engine::BezierConfig path{b, {b.x + (t.x - b.x) * f, b.y + (t.y - b.y) * 0.8f}, t};
    engine::Node* beamNode = beam.get();
    engine::RefPtr<vimo_Object> keep(q);
    beam->runAction(
        engine::Sequence::create(
            {engine::BezierTo::create(seconds, path),
             engine::CallFunc::create([this, beamNode] { qklReachCallBack(beamNode); }),
             engine::DelayTime::create(0.2f * seconds),
             engine::CallFunc::create([this, beamNode, keep] { moveCallback(beamNode, keep.get()); })})
            .get());
}

void vimo_RemoveLogic::removeHomochromy(vimo_Object* target, vimo_Object* ball) {
    // A ball fires once: a second explosion reaching it while it is already on its way out does nothing.
    if (!ball || !map || ball->getIsRemoveing()) return;
    // Without a target the ball takes the first removable piece in the 3 x 3 square around it, in
    // reading order. If there is none it returns with nothing changed.
    if (!target) {
        for (int r = ball->getRow() - 1; r <= ball->getRow() + 1 && !target; ++r)
            for (int c = ball->getCol() - 1; c <= ball->getCol() + 1 && !target; ++c)
                if (isCanRemove(pieceAt(r, c))) target = pieceAt(r, c);
        if (!target) return;
    }
    // Copied before the beams start, because the loop below changes the pieces and the target can
    // be one of them.
    const std::string colour = target->getKind()[OBJ::kColour];
    const SkillType targetSkill = target->getObjSkillType();
    std::vector<vimo_Object*> affected;
    float longest = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            vimo_Object* q = pieceAt(r, c);
            // Only the colour and the removal state count here; whether a piece is removable is
            // not asked.
            if (!q || q->getKind()[OBJ::kColour] != colour || q->getIsRemoveing() || q->getRemoveCalls() > 0)
                continue;
            affected.push_back(q);
            longest = std::max(longest, beamSeconds(map, ball, q));
        }
    }
    ball->PlayRemoving();
    for (vimo_Object* q : affected) {
        const float t = beamSeconds(map, ball, q);
        q->setScore(colourScore());
        q->setIsRemoveing(true);
        launchBeam(ball, q, t);
        // A ball swapped with a special turns every piece it strikes into that special, so each is
        // removed as one.
        if (targetSkill != SkillType::Normal) {
            q->setObjSkillType(targetSkill);
            q->setIsRmoveBuff(true);
        }
        q->setIsRemoveByKill(true);
        q->setcaiqiuxiaochu(kColourBeamMark);
        q->setIsRemoveing(true);
        engine::RefPtr<vimo_Object> keep(q);
        q->runAction(
            engine::Sequence::create({engine::DelayTime::create(t),
                                      engine::CallFunc::create([this, keep] { removeCallback(keep.get()); })})
                .get());
    }
    playSound("caiqiu");
    // The flag makes a second explosion on the ball do nothing, and the plain type keeps its own
    // removal from firing it again.
    ball->setIsRemoveing(true);
    ball->setObjSkillType(SkillType::Normal);
    engine::RefPtr<vimo_Object> keepBall(ball);
    // The ball goes just after the last beam lands: with the farthest piece 800 reference points
    // away, after 2.01 s. The struck pieces still show their trails then.
    ball->runAction(engine::Sequence::create(
                        {engine::DelayTime::create(longest + 0.01f),
                         engine::CallFunc::create([this, keepBall] { removeCallback(keepBall.get()); })})
                        .get());
}

void vimo_RemoveLogic::removeALL(vimo_Object* b, vimo_Object* a) {
    if (!a || !b || !map) return;
    std::vector<vimo_Object*> affected;
    float longest = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            vimo_Object* q = pieceAt(r, c);
            // Pieces already on their way out are not removed a second time.
            if (!isCanRemove(q) || q->getKind()[OBJ::kColour] == "100" || q->getIsRemoveing() ||
                q->getRemoveCalls() > 0)
                continue;
            affected.push_back(q);
            longest = std::max(longest, beamSeconds(map, b, q));
        }
    }
    b->PlayRemoving();
    a->PlayRemoving();
    const ObjAction boom = vimo_ActionCsvData::SharedActionData()->GetObjActionByKey("CaiqiuBoom");
    engine::RefPtr<engine::Armature> arm = engine::Armature::create(boom[ObjAction::kArmatureName]);
    arm->setPosition(a->getPosition());
    arm->setTag(kColourBallsBlastTag);
    map->addChild(arm.get(), kBeamZ);
    arm->play("vimo_caiqiu_boom", 0);
    for (vimo_Object* q : affected) {
        // The index in reading order sets the delay, so the board empties from the top left. With
        // 9 columns the piece at (2, 3) has index 21 and goes after 0.2 + 0.42 = 0.62 s.
        const int index = q->getRow() * cols + q->getCol();
        q->setScore(colourScore());
        q->setIsRemoveing(true);
        q->setIsRemoveByKill(true);
        q->setIsRmoveBuff(true);
        engine::RefPtr<vimo_Object> keep(q);
        q->runAction(
            engine::Sequence::create({engine::DelayTime::create(0.2f + 0.02f * static_cast<float>(index)),
                                      engine::CallFunc::create([this, keep] { removeCallback(keep.get()); })})
                .get());
    }
    // The balls keep their type. The last step marks them for removal before anything else, and
    // UseSkill does not fire a marked ball.
    for (vimo_Object* ball : {b, a}) {
        ball->setIsRemoveing(true);
        engine::RefPtr<vimo_Object> keep(ball);
        ball->runAction(
            engine::Sequence::create({engine::DelayTime::create(longest),
                                      engine::CallFunc::create([this, keep] { removeCallback(keep.get()); })})
                .get());
    }
}
