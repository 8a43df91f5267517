/*
 * Builds one board piece from a level code or a random draw, gives it its look, charge and special
 * marker, and carries it through to its removal. Creation runs without a board, and SetMapLayer
 * must follow before a piece can be removed or set off a charge. A removal goes from RemoveObj to
 * RemoveObjAction, then waits for the look's animation, whose end calls finishRemoval to fill or
 * empty the cell. Looks are borrowed from the shared armature pool, which takes a finished one
 * back and detaches the piece that held it.
 */
#include "board/vimo_Object.h"

#include "board/vimo_GiftRules.h"
#include "platform/GameRandom.h"

#include <cstdlib>

#include "board/vimo_Map.h"
#include "board/vimo_MyArmature.h"
#include "board/vimo_MyArmaturePool.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/base/Check.h"
#include "engine/scene/Sprite.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/StringUtil.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"

namespace {

constexpr int kLookZ = 2;
constexpr int kSkillZ = 3;
constexpr int kChargeZ = 2;
constexpr float kLookScale = 0.95f;
constexpr float kTimeChargeScale = 0.5f;
// Limits the weight after losses are added, so 4 with 9 losses gives 10, not 13.
constexpr int kChargeWeightCap = 10;
constexpr int kBombChargeScore = 35;
constexpr const char* kColourBallLook = "vimo_caiqiu";
constexpr const char* kJellyLook = "vimo_buding";
constexpr const char* kSkillMarker = "vimo_skillAnimation";
constexpr const char* kHighlight = "UI/vimo_Guidother/box_select.png";

void playSound(const std::string& name) {
    if (!name.empty()) vimo_EarController::shareSoundController()->effectSound(name);
}

// Gives null for a skill with no marker movement, and ChangeObjSkillType then plays nothing on the
// marker.
const char* markerMovement(SkillType skill) {
    switch (skill) {
        case SkillType::H:
            return "vimo_skillAnimation_H";
        case SkillType::V:
            return "vimo_skillAnimation_V";
        case SkillType::HV:
            return "vimo_skillAnimation_HV";
        case SkillType::Bomb:
            return "vimo_skillAnimation_Bomb";
        case SkillType::X:
            return "vimo_skillAnimation_X";
        default:
            return nullptr;
    }
}

}  // namespace

engine::RefPtr<vimo_Object> vimo_Object::create(int row, int col, const std::string& code, bool allowAction) {
    auto self = engine::RefPtr<vimo_Object>::adopt(new vimo_Object());
    self->init(row, col, code, allowAction);
    return self;
}

vimo_Object::~vimo_Object() = default;

const std::string& vimo_Object::getKindKey() const {
    return kind[OBJ::kKey];
}

// The order matters: the kind must be known before attachLook reads its armature name, and the
// look must exist before a movement is played or its size is taken.
bool vimo_Object::init(int row, int col, const std::string& code, bool allowAction) {
    setRow(row);
    setCol(col);
    const bool random = code.empty() || code == "@";
    // "A#B" gives the key "A"; a code without '#' is used whole, because substr then runs to the
    // end.
    const std::string key = random ? drawRandomKey() : code.substr(0, code.find('#'));
    kind = vimo_ObjectCsvData::SharedGameObjData()->GetOBJByKey(key);
    attachLook();
    bool charged = false;
    if (!random) {
        addChargeFromCode(code);
        charged = getObjActionType() != ActionType::None;
    }
    // A charge given by the level stays: a second, drawn charge would replace it.
    if (kind.isYes(OBJ::kMayDrawCharge) && allowAction && !charged) drawRandomCharge();
    playLook("%s_Static", 1);
    setContentSize(armature->getContentSize());
    armature->setScale(kLookScale);
    // Comes last because a gift turns the piece into a special, and SelectMe then replaces the
    // static movement started above.
    applyPendingGift();
    return true;
}

// The first kind whose running sum of weights exceeds r: a weight of 0 is never drawn and equal weights
// are drawn equally often.
std::string vimo_Object::drawRandomKey() const {
    const auto& chances = vimo_LevelJsonData::getInstance()->spawnChances;
    int sum = 0;
    // Negative weights count as 0 here and in the loop below; both sums must treat them alike or
    // the draw would no longer fit the list.
    for (const auto& c : chances) sum += c.weight > 0 ? c.weight : 0;
    // With weights 3, 0, 1 and a unit value of 0.8, r is 3: the running sum goes 3, 3, 4 and the
    // third kind is drawn.
    const int r = static_cast<int>(GameRandom::unit() * sum);
    int running = 0;
    for (const auto& c : chances) {
        running += c.weight > 0 ? c.weight : 0;
        if (running > r) return c.key;
    }
    // No weight at all: the first listed kind, as the level names it.
    return chances.empty() ? std::string() : chances.front().key;
}

void vimo_Object::attachLook() {
    auto* pool = vimo_MyArmaturePool::SharedArmaturePool();
    const std::string& name = kind[OBJ::kArmatureName];
    // A colour ball's look plays its own removing animation and is never shared.
    vimo_MyArmature* look =
        kind[OBJ::kAnimationName] == kColourBallLook ? nullptr : pool->getMyArmatureByKey(name);
    // A reused look still carries the state of its last piece, so listeners, actions, tag,
    // visibility and scale are all set afresh.
    if (look) {
        // The last owner's removal listeners must not reach this piece.
        look->setFrameEventListener(nullptr);
        look->setMovementListener(nullptr);
        look->stopAllActions();
        look->setTag(kLookTag);
        look->setIsUse(true);
        look->setVisible(true);
        look->setScale(1.0f);
    } else {
        // This local reference ends with the block, before addChild runs; the armature's own pool
        // reference keeps it alive in between.
        auto fresh = vimo_MyArmature::create(name);
        look = fresh.get();
        look->setTag(kLookTag);
        pool->pushMyArmature(look);
    }
    armature = look;
    addChild(look, kLookZ, kLookTag);
    // The pool searches by this key. It is the armature name, not the piece key, so kinds with the
    // same armature can share looks.
    look->setKey(name);
}

// Works for one-letter keys only, since '#' must be the second character: "A#T" gives a time
// charge, while "A#" or any other letter after '#' gives none.
void vimo_Object::addChargeFromCode(const std::string& code) {
    if (code.size() <= 2 || code[1] != '#') return;
    if (code[2] == 'B') setCharge(ActionType::Zhadan, "vimo_zhadan");
    if (code[2] == 'T') setCharge(ActionType::Jiashi, "vimo_jiashi");
}

// Weights above 0 grow by the number of times the level was lost, capped at 10; nothing is drawn once
// the objective is reached.
void vimo_Object::drawRandomCharge() {
    // Drawn before the objective is checked, so one random number is used up whether or not a
    // charge can follow.
    const int r = static_cast<int>(GameRandom::unit() * 100);
    UserData* user = UserData::sharedUserData();
    if (user->getisGameCompleted()) return;
    const int losses = user->getLevelLoseTimes(user->currentLevel);
    int running = 0;
    for (const auto& chance : vimo_LevelJsonData::getInstance()->actionChances) {
        int weight = chance.weight;
        if (weight > 0) weight = std::min(weight + losses, kChargeWeightCap);
        running += weight;
        // With B at 5, T at 3 and two losses the weights are 7 and 5: r from 0 to 6 gives B, 7 to
        // 11 gives T, and from 12 on nothing.
        if (running <= r) continue;
        const std::string armatureName =
            vimo_ActionCsvData::SharedActionData()->GetObjActionByKey(chance.key)[ObjAction::kArmatureName];
        if (chance.key == "B") setCharge(ActionType::Zhadan, armatureName);
        if (chance.key == "T") setCharge(ActionType::Jiashi, armatureName);
        return;
    }
}

// Replaces a charge already shown. The member is a plain pointer and the child list keeps the
// armature alive, so whoever removes it must also reset or replace the pointer.
void vimo_Object::setCharge(ActionType type, const std::string& armatureName) {
    if (actionArmature) actionArmature->removeFromParent(true);
    auto charge = engine::Armature::create(armatureName);
    actionArmature = charge.get();
    addChild(actionArmature, kChargeZ, kActionTag);
    setObjActionType(type);
    if (type == ActionType::Zhadan) actionArmature->play("vimo_zhadan_Static");
    if (type == ActionType::Jiashi) {
        actionArmature->play("vimo_jiashi_Static");
        actionArmature->setScale(kTimeChargeScale);
    }
}

// Gifts of the gift box that found no piece of their colour on the new board go to later pieces.
void vimo_Object::applyPendingGift() {
    if (!vimo_ConfigCsvData::GameInitGiftFinish || vimo_ConfigCsvData::GameGiftCount < 1) return;
    // Only a piece of the gift's colour uses one up; others leave the count for later pieces.
    if (getKindKey() != vimo_GiftRules::colourKey(vimo_ConfigCsvData::GameGiftCondType)) return;
    ChangeObjSkillType(vimo_GiftRules::skillOf(vimo_ConfigCsvData::GameGiftSkillType));
    vimo_ConfigCsvData::GameGiftCount -= 1;
    // The last gift closes the hand-out, so with two pending the second matching piece clears both
    // flags.
    if (vimo_ConfigCsvData::GameGiftCount == 0) {
        vimo_ConfigCsvData::GameInitGiftFinish = false;
        vimo_ConfigCsvData::GameCanGift = false;
    }
}

// Puts the kind's animation name in place of the first "%s", so "%s_Static" becomes
// "vimo_buding_Static" for a jelly; a name without "%s" is played as it is.
void vimo_Object::playLook(const std::string& movement, int loop) {
    std::string name = movement;
    const auto at = name.find("%s");
    if (at != std::string::npos) name.replace(at, 2, kind[OBJ::kAnimationName]);
    armature->play(name, loop);
}

void vimo_Object::SetMapLayer(vimo_Map* board) {
    map = board;
    // A 63-point cell gives 0.75. The scale is set on the piece itself, so look, charge and marker
    // shrink with it.
    setScaleFactor(board->getCellSize() / 84.0f);
    setScale(getScaleFactor());
}

void vimo_Object::ChangeObjSkillType(SkillType skill) {
    if (skillArmature) skillArmature->removeFromParent(true);
    auto marker = engine::Armature::create(kSkillMarker);
    skillArmature = marker.get();
    addChild(skillArmature, kSkillZ, kSkillTag);
    // Keeps the new special out of the blast of a bomb charge, its own included, as UseAction
    // skips pieces with this flag.
    setIgnoreCheck(true);
    setObjSkillType(skill);
    // The colour ball special has no marker movement, so its marker exists but stays hidden.
    if (skill == SkillType::Caiqiu) {
        skillArmature->setVisible(false);
    } else if (const char* movement = markerMovement(skill)) {
        skillArmature->play(movement);
    }
    SelectMe();
    // A charged piece that becomes a special sets its charge off at once.
    UseAction();
}

// A charge goes off once: a piece that became a special and is removed later sets off nothing more, and
// no longer shows the charge.
void vimo_Object::UseAction() {
    // Without a board the charge is kept, not lost: a piece made special by a gift during init
    // still has it for its removal.
    if (!map) return;
    const ActionType charge = getObjActionType();
    // Cleared before the effects run, so a further call on this piece finds no charge and does
    // nothing.
    setObjActionType(ActionType::None);
    switch (charge) {
        case ActionType::Zhadan: {
            vimo_RemoveLogic* logic = map->getRemoveLogic();
            if (logic) logic->PlayZhadan(this);
            playSound("skillBomb");
            // Holds the piece through the loop, in case the removal logic called there drops the
            // board's reference to it.
            engine::RefPtr<vimo_Object> keep(this);
            // Covers the 3 by 3 block around the piece: from row 4, column 4 that is rows 3 to 5
            // and columns 3 to 5, less the cells off the board.
            for (int r = getRow() - 1; r <= getRow() + 1; ++r) {
                for (int c = getCol() - 1; c <= getCol() + 1; ++c) {
                    if (!map->isInside(r, c)) continue;
                    vimo_Object* p = map->getObj(r, c);
                    if (!p || p->getIgnoreCheck() || !p->getKind().isYes(OBJ::kHitBySpecials)) continue;
                    p->setScore(kBombChargeScore);
                    // A colour ball that is hit goes to the removal logic together with this
                    // piece; other pieces are only marked for removal here.
                    if (p->getObjSkillType() == SkillType::Caiqiu && logic)
                        logic->removeHomochromy(this, p);
                    else
                        p->setIsNeedRemove(true);
                }
            }
            dropChargeLook();
            break;
        }
        case ActionType::Jiashi:
            fadeChargeLook();
            // The time is added at once and does not wait for the charge's animation to end.
            map->addTime();
            map->addTimeAnim(getPosition());
            break;
        case ActionType::None:
            break;
    }
}

void vimo_Object::dropChargeLook() {
    if (!actionArmature) return;
    actionArmature->removeFromParent(true);
    actionArmature = nullptr;
}

// The time charge plays its going-off once and then leaves the piece.
void vimo_Object::fadeChargeLook() {
    if (!actionArmature) return;
    engine::Armature* look = actionArmature;
    look->setMovementListener(
        [this, look](engine::Armature*, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete) return;
            // Another charge may have taken the member since, so it is cleared only while it still
            // points to this look.
            if (actionArmature == look) actionArmature = nullptr;
            look->removeFromParent(true);
        });
    look->play("vimo_jiashi_Remove", 0);
}

void vimo_Object::SelectMe() {
    setIsSelect(true);
    playLook("%s_SelectMe");
}

void vimo_Object::UnSelectMe() {
    setIsSelect(false);
    playLook("%s_UnSelectMe");
}

// Bomb is not in the list, so a bomb special plays the ordinary falling movements while the others
// keep their selected look.
bool vimo_Object::isSpecialLook() const {
    switch (getObjSkillType()) {
        case SkillType::H:
        case SkillType::V:
        case SkillType::HV:
        case SkillType::Caiqiu:
        case SkillType::X:
            return true;
        default:
            return false;
    }
}

void vimo_Object::MoveDownAnimation() {
    setIsMoveing(true);
    // The moving flag is set even during a removal, but the look is left alone: a new movement
    // would cut off the one whose end finishes the removal.
    if (getIsRemoveing()) return;
    playLook(isSpecialLook() ? "%s_SelectMe" : "%s_MoveDown");
}

void vimo_Object::MoveDownEndAnimation() {
    setIsMoveing(false);
    if (getIsRemoveing()) return;
    playLook(isSpecialLook() ? "%s_SelectMe" : "%s_MoveEnd");
}

// Does nothing for kinds other than the colour ball.
void vimo_Object::PlayRemoving() {
    if (kind[OBJ::kAnimationName] == kColourBallLook) playLook("%s_Removing");
}

void vimo_Object::propSelect() {
    // One highlight at a time: a second call would otherwise lose the pointer to the first box and
    // leave it on the piece.
    if (highlight) return;
    auto box = engine::Sprite::create(kHighlight);
    box->setScale(1.5f);
    box->setPosition(0, 0);
    highlight = box.get();
    addChild(highlight, 10);
}

void vimo_Object::propUnSelect() {
    if (!highlight) return;
    highlight->removeFromParent(true);
    highlight = nullptr;
}

// "255;128;0" gives those three channels. An empty text or fewer than three parts gives white,
// parts after the third are ignored, and text that is not a number counts as 0.
engine::Color3B vimo_Object::getScoreColor() const {
    const std::string& text = kind[OBJ::kScoreColour];
    if (text.empty()) return engine::Color3B::white();
    const auto parts = StringUtil::shareStringUtil()->split(text, ";");
    if (parts.size() < 3) return engine::Color3B::white();
    auto channel = [](const std::string& s) { return static_cast<uint8_t>(std::atoi(s.c_str())); };
    return {channel(parts[0]), channel(parts[1]), channel(parts[2])};
}

// Skips the removal animation, the charge and any successor, and does not touch the board's cell.
void vimo_Object::RemoveGameObj() {
    engine::RefPtr<vimo_Object> keep(this);
    if (armature) {
        // A stopped look is free again at the pool's next step.
        armature->stop();
        vimo_MyArmaturePool::SharedArmaturePool()->pushChange(armature);
    }
    removeFromParent(true);
}

void vimo_Object::RemoveObj(SkillType skill) {
    if (getIsRemoveing()) return;
    setIsRemoveing(true);
    // The count returns to 0 in finishRemoval or resetRemoveCalls. If a cancelled removal left it
    // at 1, the next call would make it 2 and stop below.
    removeCalls += 1;
    if (removeCalls != 1) return;
    if (skill != SkillType::Normal) playSound("hecheng");
    setnextSkill(skill);
    if (map) {
        if (vimo_RemoveLogic* logic = map->getRemoveLogic()) {
            // The logic must not go on pointing to a piece that is about to leave the board.
            if (logic->getFirstObj() == this) logic->setFirstObj(nullptr);
            if (logic->getSecondObj() == this) logic->setSecondObj(nullptr);
        }
    }
    RemoveObjAction();
}

void vimo_Object::RemoveObjAction() {
    if (!VIMO_CHECK(map, "a piece is removed only on a board: SetMapLayer before it can match")) return;
    engine::RefPtr<vimo_Object> keep(this);
    vimo_RemoveLogic* logic = map->getRemoveLogic();
    // The logic can refuse the removal here, before any sound, charge or change to the cell.
    if (logic && !logic->UseExplodeObj(this)) return;
    playSound(kind[OBJ::kRemovalSound]);
    map->RemoveObj(this);
    UseAction();

    // A merged piece plays no removal movement and never reaches finishRemoval, so its cell, look
    // and node are all dealt with here.
    if (getIsCompound()) {
        // The cell is emptied only while it still holds this piece, so a newer one is not wiped
        // out.
        if (map->getObj(getRow(), getCol()) == this) map->setObj(getRow(), getCol(), nullptr);
        if (kind[OBJ::kMergeResult] != "N") placeSuccessor(kind[OBJ::kMergeResult], SkillType::Normal);
        armature->stop();
        vimo_MyArmaturePool::SharedArmaturePool()->pushChange(armature);
        removeFromParent(true);
        return;
    }

    if (getcaiqiuxiaochu() == 5 && kind[OBJ::kAnimationName] != kJellyLook &&
        kind[OBJ::kAnimationName] != kColourBallLook) {
        armature->stop();
        armature->stopAllActions();
        // Lifts the piece far above the others, which stand at kBoardZ, while it plays its removal
        // in view.
        setZOrder(kRemovingZ);
        listenForRemoveEnd();
        playLook("%s_Remove2", 0);
    } else {
        map->showRemove(this);
        armature->stop();
        // The hidden look still plays its removal movement, because the end of that movement
        // drives finishRemoval.
        armature->setVisible(false);
        // The listeners are in place before the movement starts, so none of its events is missed.
        listenForRemoveEnd();
        playLook("%s_Remove", 0);
    }
    if (skillArmature) skillArmature->setVisible(false);
}

// The removal ends on the look's "RemoveEnd" event; a removal movement without that event still ends the
// removal when it completes, so missing content never leaves a piece half removed.
void vimo_Object::listenForRemoveEnd() {
    armature->setFrameEventListener(
        [this](engine::Armature*, const std::string& event) { onLookFrameEvent(event); });
    armature->setMovementListener(
        [this](engine::Armature*, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Complete) onLookFrameEvent("RemoveEnd");
        });
}

void vimo_Object::onLookFrameEvent(const std::string& event) {
    // A movement may send both "RemoveEnd" and its completion; the flag lets only the first one
    // finish the removal.
    if (event != "RemoveEnd" || getIsRmoved()) return;
    setIsRmoved(true);
    finishRemoval();
}

vimo_Object* vimo_Object::placeSuccessor(const std::string& key, SkillType skill) {
    // Passing true lets the successor draw a random charge of its own.
    auto next = vimo_Object::create(getRow(), getCol(), key, true);
    // The board is set before the special is given, so a charge drawn by the successor goes off at
    // once.
    next->SetMapLayer(map);
    next->setPosition(map->positionOfItem(getRow(), getCol()));
    map->addChild(next.get(), kBoardZ);
    if (skill != SkillType::Normal) next->ChangeObjSkillType(skill);
    map->setObj(getRow(), getCol(), next.get());
    next->setIgnoreCheck(true);
    return next.get();
}

// The end of the removal: the follow-up kind or the new special takes the cell, and the look goes back
// to the pool, which takes this node off the board once the look has finished playing.
void vimo_Object::finishRemoval() {
    if (!VIMO_CHECK(map, "a piece is removed only on a board: SetMapLayer before it can match")) return;
    engine::RefPtr<vimo_Object> keep(this);
    const SkillType skill = getnextSkill();
    // The cell may have been given to another piece during the animation; then no successor is
    // placed and the cell stays as it is.
    const bool ownsCell = map->getObj(getRow(), getCol()) == this;
    if (ownsCell) {
        if (kind[OBJ::kFollowUp] != "N") {
            placeSuccessor(kind[OBJ::kFollowUp], skill);
        } else {
            map->setObj(getRow(), getCol(), nullptr);
            // A colour ball is created from the piece key "N", whereas "N" in the follow-up column
            // means no follow-up. Other specials keep this piece's own kind.
            if (skill == SkillType::Caiqiu)
                placeSuccessor("N", skill);
            else if (skill != SkillType::Normal)
                placeSuccessor(getKindKey(), skill);
        }
    }
    vimo_MyArmaturePool::SharedArmaturePool()->pushChange(armature);
    setIsRemoveing(false);
    removeCalls = 0;
    // Drops the old piece below kBoardZ, so a successor in the same cell covers what is left of
    // its animation.
    setZOrder(kRemovedZ);
}
