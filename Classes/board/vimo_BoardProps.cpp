#include "board/vimo_BoardProps.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "level/vimo_BuyItem.h"
#include "level/vimo_CreateSkill.h"
#include "level/vimo_StarScene.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/vimo_EarController.h"
#include "tutorial/vimo_TutorialManager.h"

namespace {

constexpr float kPropTouchExtraHeight = 50;
constexpr float kDragIconLift = 50;
// A prop aims 20 points below the finger, so that the finger does not hide the target.
constexpr float kPropAimDrop = 20;
constexpr float kSingleHitDelay = 0.9f;
constexpr int kColumnEffectRow = 4;
constexpr int kColumnEffectBaseRow = 7;
constexpr float kStarLift = 140;
constexpr float kStarSpeed = 400;
constexpr float kStarRest = 0.2f;
constexpr float kStarScale = 2.0f;
constexpr float kStreakWidth = 15;
constexpr float kStarHitDelay = 0.6f;
constexpr engine::Color3B kStarTint{255, 255, 81};
constexpr const char* kStarImage = "vimo_Assets/PIC_XX.png";
constexpr const char* kStreakImage = "vimo_Assets/PIC_tip.png";
constexpr const char* kStarTrailAction = "LIUXING";
constexpr const char* kStarTrailMovement = "vimo_liuxing_remove";

// What each prop plays and which set of pieces its aim lights.
struct PropEffect {
    const char* sound;
    const char* armature;
    const char* movement;
    int highlight;
};

const PropEffect& propEffectOf(PropsSpriteType type) {
    static const PropEffect effects[4] = {
        {"prop1", "vimo_daoju_danxiao", "vimo_daoju_danxiao_Remove", 1},
        {"prop2", "vimo_daoju_fanweixiao", "vimo_daoju_fanweixiao_Remove", 5},
        {"prop3", "vimo_daoju_shuxiao", "vimo_daoju_shuxiao_Remove", 3},
        {"prop4", "vimo_daoju_tongsexiao", "vimo_daoju_tongsexiao_Remove", 4},
    };
    const int index = std::clamp(static_cast<int>(type), 1, 4) - 1;
    return effects[index];
}

void playSound(const std::string& name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

}  // namespace

vimo_BoardProps::vimo_BoardProps(vimo_Map& board) : map(board) {}

// ---------------------------------------------------------------- the bar and the drag

vimo_CreateSkill* vimo_BoardProps::getPropButton(PropsSpriteType type) const {
    if (!map.getPropsBar()) return nullptr;
    return static_cast<vimo_CreateSkill*>(map.getPropsBar()->getChildByTag(static_cast<int>(type)));
}

engine::Rect vimo_BoardProps::propButtonRect(const vimo_CreateSkill* button) const {
    // the bar stands centred on the screen already: its left edge is where its buttons count from
    const engine::Size bar = map.getPropsBar()->getContentSize();
    const engine::Size size = button->getContentSize();
    const float scale = button->getScale();
    const float x = map.getPropsBar()->getPositionX() - bar.width * 0.5f + button->getPositionX() -
                    size.width * 0.5f * scale;
    const float y = map.getPropsBar()->getPositionY() - size.height * 0.5f * scale;
    return {x, y, size.width * scale, size.height * scale + kPropTouchExtraHeight};
}

namespace {

// A prop that has run out is offered for sale; the level waits paused until the dialog closes.
void openPurchase(vimo_StarScene* gameScene, vimo_CreateSkill* button) {
    if (!gameScene || gameScene->getChildByTag(vimo_BuyItem::kTag)) return;
    auto dialog = vimo_BuyItem::scene(button);
    if (!dialog) return;
    gameScene->PauseGame();
    dialog->setGameScene(gameScene);
    dialog->setTouchPriority(vimo_BuyItem::kPriority);
    gameScene->addChild(dialog, vimo_Map::kBuyItemZ, vimo_BuyItem::kTag);
}

}  // namespace

bool vimo_BoardProps::beginDrag(const engine::Touch& touch) {
    for (int t = 1; t <= 4; ++t) {
        vimo_CreateSkill* button = getPropButton(static_cast<PropsSpriteType>(t));
        if (!button || !propButtonRect(button).contains(touch.location)) continue;
        if (!vimo_TutorialManager::getInstance()->isTutorialEnd()) return false;
        if (dragIcon) return true;
        selectedProp = button;
        if (button->getCount() < 1) {
            openPurchase(map.getGameScene(), button);
            return false;
        }
        if (button->canSelect()) {
            button->SelectMe();
            auto icon = engine::Sprite::create(vimo_CreateSkill::pictureOf(button->getPropsSpriteType()));
            icon->setPosition(touch.location + engine::Vec2{0, kDragIconLift});
            icon->setScale(1.0f);
            dragIcon = icon.get();
            map.addChild(dragIcon, vimo_Map::kEffectZ, vimo_Map::kDragIconTag);
        }
        return true;
    }
    return true;
}

void vimo_BoardProps::dragTo(const engine::Touch& touch) {
    dragIcon->setPosition(touch.location + engine::Vec2{0, kDragIconLift});
    moveSkill(touch.location + engine::Vec2{0, -kPropAimDrop}, false);
}

void vimo_BoardProps::drop(const engine::Touch& touch) {
    if (!selectedProp || !dragIcon) return;
    dragIcon->setPosition(touch.location + engine::Vec2{0, kDragIconLift});
    moveSkill(touch.location + engine::Vec2{0, -kPropAimDrop}, true);
    selectedProp->UnSelectMe();
    selectedProp = nullptr;
    dragIcon->removeFromParent(true);
    dragIcon = nullptr;
    map.cancelGameObjchenk();
}

// ---------------------------------------------------------------- aiming and applying

// The first piece, in cell order, whose cell rectangle (lower-left corner on the cell's position) holds
// the point. Every piece passed on the way loses its highlight; while aiming, a miss clears them all.
vimo_Object* vimo_BoardProps::propTargetAt(engine::Vec2 point, vimo_LowGrid** cell, bool aiming) {
    for (size_t i = 0; i < map.objMatrix.size() && i < map.gridMatrix.size(); ++i) {
        vimo_Object* piece = map.objMatrix[i].get();
        vimo_LowGrid* under = map.gridMatrix[i].get();
        if (!piece || !under) continue;
        piece->propUnSelect();
        const engine::Vec2 corner = under->getPosition();
        const engine::Size size = under->getContentSize();
        if (engine::Rect{corner.x, corner.y, size.width, size.height}.contains(point)) {
            *cell = under;
            return piece;
        }
        if (aiming) map.cancelGameObjchenk();
    }
    return nullptr;
}

void vimo_BoardProps::moveSkill(engine::Vec2 point, bool apply) {
    if (!selectedProp) return;
    const engine::Size button = selectedProp->getContentSize();
    point += engine::Vec2{button.width * 0.25f, button.height * 0.5f};
    vimo_LowGrid* cell = nullptr;
    vimo_Object* piece = propTargetAt(point, &cell, !apply);
    if (!piece) return;
    // Pieces such as colour balls, stones and crates cannot take a prop: nothing lights, nothing is used.
    if (piece->getKind()[OBJ::kMayBecomeSpecial] == "N") {
        map.cancelGameObjchenk();
        return;
    }
    const PropsSpriteType type = selectedProp->getPropsSpriteType();
    const PropEffect& effect = propEffectOf(type);
    if (!apply) {
        selectGameObj(effect.highlight, piece->getRow(), piece->getCol());
        return;
    }
    // The count was checked when the drag began; a stored count gone meanwhile never goes below zero.
    if (selectedProp->getCount() < 1) return;
    propTarget = piece;
    playSound(effect.sound);
    selectedProp->updatePropCnt(-1);
    switch (type) {
        case PropsSpriteType::Danxiao:
            daojuDanxiao(piece, cell);
            break;
        case PropsSpriteType::Fanwei:
            daojuFanwei(piece, cell);
            break;
        case PropsSpriteType::Shuxiao:
            daojuShuxiao(piece, cell);
            break;
        case PropsSpriteType::Tongsexiao:
            daojuTongsexiao(piece, cell);
            break;
    }
}

void vimo_BoardProps::selectGameObj(int kind, int row, int col) {
    map.cancelGameObjchenk();
    vimo_Object* centre = map.getObj(row, col);
    switch (kind) {
        case 1:
            if (centre) centre->propSelect();
            break;
        case 3:
            for (int r = 0; r < map.getRows(); ++r)
                if (vimo_Object* p = map.getObj(r, col)) p->propSelect();
            break;
        case 4:
            if (!centre) break;
            for (auto& p : map.objMatrix)
                if (p && p->getKind()[OBJ::kColour] == centre->getKind()[OBJ::kColour]) p->propSelect();
            break;
        case 5:
            for (int r = row - 1; r <= row + 1; ++r)
                for (int c = col - 1; c <= col + 1; ++c)
                    if (vimo_Object* p = map.getObj(r, c)) p->propSelect();
            break;
        default:
            break;
    }
}

engine::Armature* vimo_BoardProps::playPropEffect(const std::string& name, engine::Vec2 at) {
    auto effect = engine::Armature::create(name);
    effect->setPosition(at);
    map.addChild(effect.get(), vimo_Map::kEffectZ, vimo_Map::kPropEffectTag);
    return effect.get();
}

bool vimo_BoardProps::isPropUnderWay() const {
    auto isPropEffect = [](const engine::Node* n) {
        const int tag = n->getTag();
        return tag == vimo_Map::kPropEffectTag || tag == vimo_Map::kColourPropEffectTag ||
               tag == vimo_Map::kPropStarTag;
    };
    for (const auto& child : map.getChildren())
        if (isPropEffect(child.get())) return true;
    // the rocket flies inside the board's effect frame
    if (map.getEffectFrame())
        for (const auto& child : map.getEffectFrame()->getChildren())
            if (isPropEffect(child.get())) return true;
    // A struck piece is only marked; its removal starts with the swap mode's next step.
    for (const auto& piece : map.objMatrix)
        if (piece && (piece->getActionByTag(vimo_Map::kPropStrikeTag) || piece->getIsNeedRemove()))
            return true;
    return false;
}

// A prop strikes a piece through the removal core. A piece that has meanwhile left its cell or started
// its removal is not struck a second time.
void vimo_BoardProps::explodeByProp(vimo_Object* piece, bool byKill) {
    if (!piece || !map.getRemoveLogic()) return;
    if (map.getObj(piece->getRow(), piece->getCol()) != piece || piece->getIsRemoveing()) return;
    if (byKill) piece->setIsRemoveByKill(true);
    map.getRemoveLogic()->UseExplodeObj(piece);
}

void vimo_BoardProps::daojuDanxiao(vimo_Object* piece, vimo_LowGrid* cell) {
    const PropEffect& e = propEffectOf(PropsSpriteType::Danxiao);
    engine::Armature* effect = playPropEffect(e.armature, cell->getPosition());
    effect->play(e.movement, 0);
    engine::RefPtr<vimo_Object> target(piece);
    effect->runAction(engine::Sequence::create(
                          {engine::DelayTime::create(kSingleHitDelay),
                           engine::CallFunc::create([this, target] { explodeByProp(target.get(), false); }),
                           engine::RemoveSelf::create()})
                          .get());
}

void vimo_BoardProps::daojuFanwei(vimo_Object* piece, vimo_LowGrid* cell) {
    const PropEffect& e = propEffectOf(PropsSpriteType::Fanwei);
    engine::Armature* effect = playPropEffect(e.armature, cell->getPosition());
    const int row = piece->getRow();
    const int col = piece->getCol();
    auto done = std::make_shared<bool>(false);
    effect->setMovementListener(
        [this, row, col, done](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Start || *done) return;
            *done = true;
            a->removeFromParent(true);
            // Row by row from above-left to below-right, the target in the middle.
            for (int r = row - 1; r <= row + 1; ++r)
                for (int c = col - 1; c <= col + 1; ++c) explodeByProp(map.getObj(r, c), false);
        });
    effect->play(e.movement, 0);
}

void vimo_BoardProps::daojuShuxiao(vimo_Object* piece, vimo_LowGrid* cell) {
    const PropEffect& e = propEffectOf(PropsSpriteType::Shuxiao);
    const int col = piece->getCol();
    // The rocket is drawn for a full column of seven map.getRows() below the middle; a column whose lowest
    // piece stands elsewhere moves it by as many cells.
    int lowest = 0;
    for (int r = map.getRows() - 1; r >= 1 && lowest == 0; --r)
        if (map.getObj(r, col)) lowest = r;
    const float offset =
        lowest ? (kColumnEffectBaseRow - lowest) * cell->getContentSize().height * cell->getScaleY() : 0;
    playSound(e.sound);
    auto rocket = engine::Armature::create(e.armature);
    map.addBoardEffect(rocket.get(), map.positionOfItem(kColumnEffectRow, col) + engine::Vec2{0, offset}, 0,
                       vimo_Map::kPropEffectTag);
    engine::Armature* effect = rocket.get();
    auto done = std::make_shared<bool>(false);
    effect->setMovementListener(
        [this, col, done](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Start || *done) return;
            *done = true;
            a->removeFromParent(true);
            for (int r = 0; r < map.getRows(); ++r) explodeByProp(map.getObj(r, col), true);
        });
    effect->play(e.movement, 0);
}

// One star flies from the origin to the piece, rests, leaves a shooting-star look on it and strikes it
// a moment later. Answers the flight time.
float vimo_BoardProps::flyStarTo(vimo_Object* piece, engine::Vec2 origin) {
    const engine::Vec2 target = piece->getPosition();
    auto star = engine::Sprite::create(kStarImage);
    star->setColor(kStarTint);
    star->setAnchorPoint({0.5f, 0.5f});
    star->setScale(kStarScale);
    star->setPosition(origin);
    map.addChild(star.get(), vimo_Map::kStarZ, vimo_Map::kPropStarTag);
    auto streak =
        engine::MotionStreak::create(vimo_Map::kStreakFade, 1.0f, kStreakWidth, kStarTint, kStreakImage);
    streak->setPosition(origin);
    map.addChild(streak.get(), vimo_Map::kStarZ);
    map.addTrail(star.get(), streak.get());

    const float f = origin.x < target.x ? 0.2f : 0.8f;
    const engine::BezierConfig path{
        origin, {origin.x + (target.x - origin.x) * f, origin.y + (target.y - origin.y) * 0.8f}, target};
    // Timed in the tuning screen's points, so the pieces the prop takes go at the same moment on every
    // screen.
    const float seconds = map.toReferencePoints(origin.distance(target)) / kStarSpeed;
    engine::RefPtr<vimo_Object> keep(piece);
    auto arrive = [this, keep] {
        auto holder = engine::Node::create();
        const std::string look = vimo_ActionCsvData::SharedActionData()->GetObjActionByKey(
            kStarTrailAction)[ObjAction::kArmatureName];
        auto trail = engine::Armature::create(look);
        holder->addChild(trail.get());
        trail->play(kStarTrailMovement, 0);
        keep->addChild(holder.get(), vimo_Map::kTrailHolderZ, vimo_Map::kTrailHolderTag);
        auto strike = engine::Sequence::create(
            {engine::DelayTime::create(kStarHitDelay),
             engine::CallFunc::create([this, keep] { explodeByProp(keep.get(), true); })});
        strike->setTag(vimo_Map::kPropStrikeTag);
        keep->runAction(strike.get());
    };
    star->runAction(engine::Sequence::create({engine::BezierTo::create(seconds, path),
                                              engine::DelayTime::create(seconds * kStarRest),
                                              engine::CallFunc::create(arrive), engine::RemoveSelf::create()})
                        .get());
    return seconds;
}

void vimo_BoardProps::daojuTongsexiao(vimo_Object* piece, vimo_LowGrid* cell) {
    (void)cell;
    const PropEffect& e = propEffectOf(PropsSpriteType::Tongsexiao);
    engine::Armature* effect =
        playPropEffect(e.armature, map.positionOfItem(kColumnEffectRow, kColumnEffectRow));
    effect->setTag(vimo_Map::kColourPropEffectTag);
    const std::string colour = piece->getKind()[OBJ::kColour];
    auto flown = std::make_shared<bool>(false);
    auto fly = [this, colour, flown](engine::Armature* a) {
        if (*flown) return;
        *flown = true;
        // The lift grows with the cells, so that the stars' flights last as long on every screen.
        const float lift = kStarLift * (map.getCellSize() / map.getReferenceCellSize());
        const engine::Vec2 origin = a->getPosition() + engine::Vec2{0, lift};
        std::vector<vimo_Object*> targets;
        for (auto& p : map.objMatrix)
            if (p && p->getKind()[OBJ::kColour] == colour) targets.push_back(p.get());
        float longest = 0;
        for (vimo_Object* p : targets) longest = std::max(longest, flyStarTo(p, origin));
        a->runAction(
            engine::Sequence::create({engine::DelayTime::create(longest), engine::RemoveSelf::create()})
                .get());
    };
    effect->setFrameEventListener([fly](engine::Armature* a, const std::string& event) {
        if (event == "fly") fly(a);
    });
    // An effect without its "fly" event still sends the stars when it ends, so the prop is never lost.
    effect->setMovementListener(
        [fly](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Complete) fly(a);
        });
    effect->play(e.movement, 0);
}
