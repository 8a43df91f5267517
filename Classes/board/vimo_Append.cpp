/*
 * Shows one overlay through an armature named by its table row and swaps it for its successor when
 * struck. RemoveAppend starts the strike animation, whose listeners both lead to onStruckEvent;
 * that changes the board's entry once and hands the armature to the pool. SetMapLayer must come
 * before a strike, because without a board onStruckEvent returns at once.
 */
#include "board/vimo_Append.h"

#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
#include "data/vimo_AppendCsvData.h"
#include "platform/vimo_EarController.h"

namespace {

constexpr int kLookZ = 2;

std::string movementOf(const std::string& pattern, const std::string& name) {
    // The pattern must contain "%s", since the replacement starts where it is found: "%s_Remove"
    // with the name "a" gives "a_Remove".
    std::string m = pattern;
    m.replace(m.find("%s"), 2, name);
    return m;
}

}  // namespace

engine::RefPtr<vimo_Append> vimo_Append::create(int row, int col, const std::string& code) {
    auto self = engine::RefPtr<vimo_Append>::adopt(new vimo_Append());
    self->init(row, col, code);
    return self;
}

vimo_Append::~vimo_Append() = default;

bool vimo_Append::init(int row, int col, const std::string& code) {
    setRow(row);
    setCol(col);
    kind = vimo_AppendCsvData::SharedGameSubjoinData()->GetSubjoinByKey(code);
    auto look = engine::Armature::create(kind[Subjoin::kArmatureName]);
    armature = look.get();
    armature->play(movementOf("%s_Static", kind[Subjoin::kAnimationName]));
    addChild(armature, kLookZ, kArmatureTag);
    setContentSize(armature->getContentSize());
    return true;
}

void vimo_Append::SetMapLayer(vimo_Map* board) {
    map = board;
    // The scale follows the board's cell size: 84 gives 1.0 and 42 gives 0.5.
    setScale(board->getCellSize() / 84.0f);
}

void vimo_Append::RemoveAppend() {
    setIsRemoveing(true);
    armature->setFrameEventListener([this](engine::Armature*, const std::string&) { onStruckEvent(); });
    // A strike animation without frame events still hands the cell over when it ends.
    armature->setMovementListener(
        [this](engine::Armature*, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Start) onStruckEvent();
        });
    armature->play(movementOf("%s_Remove", kind[Subjoin::kAnimationName]), 0);
    if (!kind[Subjoin::kSound].empty())
        vimo_EarController::shareSoundController()->effectSound(kind[Subjoin::kSound]);
}

// The cell passes to the successor overlay (or to none); the old overlay leaves the board with its
// strike animation through the pool.
void vimo_Append::onStruckEvent() {
    // A strike can raise several frame events and then the end of the movement; the first to
    // arrive does the work and the rest stop here.
    if (replaced || !map) return;
    replaced = true;
    // Changing the board's entry may drop a reference to this overlay, so this one keeps it alive
    // until its armature has been handed over below.
    engine::RefPtr<vimo_Append> keep(this);
    const int row = getRow();
    const int col = getCol();
    // If the cell already holds another overlay, that one stays and only this armature is put
    // away.
    const bool ownsCell = map->getAppend(row, col) == this;
    if (ownsCell) {
        if (kind[Subjoin::kNextKind] == "N") {
            map->setAppend(row, col, nullptr);
        } else {
            auto next = vimo_Append::create(row, col, kind[Subjoin::kNextKind]);
            next->SetMapLayer(map);
            next->setPosition(map->positionOfItem(row, col));
            map->addChild(next.get(), kBoardZ);
            map->setAppend(row, col, next.get());
        }
    }
    vimo_MyArmaturePool::SharedArmaturePool()->pushSubjoin(armature);
}
