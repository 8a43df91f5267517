/*
 * Refills the board after removals. CheckMove waits until no removal is running, then
 * fillVacancies lets pieces fall straight down, drops new ones in from the top, slides pieces in
 * diagonally and finally looks at column sections cut off from above. Row 0 is the top, so row - 1
 * is the cell above. A move updates the board at once while the sprite is still travelling: later
 * steps see the piece in its new cell, and only the action tagged kMoveTag tells that it has not
 * arrived.
 */
#include "match/vimo_MoveLogic.h"

#include <cstdlib>
#include <string>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/vimo_EarController.h"

namespace {

constexpr int kMoveTag = vimo_RemoveLogic::kMoveTag;
constexpr int kDefaultSpeed = 8;
// Puts the landing callback just after the end of the move, so that the piece has arrived when it
// runs.
constexpr float kLandingDelay = 0.001f;
// The height of the screen the fall speed was tuned on.
constexpr float kReferenceHeight = 1280;

}  // namespace

engine::RefPtr<vimo_MoveLogic> vimo_MoveLogic::create(vimo_Map* map) {
    auto logic = engine::RefPtr<vimo_MoveLogic>::adopt(new vimo_MoveLogic());
    logic->Init(map);
    return logic;
}

bool vimo_MoveLogic::Init(vimo_Map* board) {
    map = board;
    rows = board ? board->getRows() : 0;
    cols = board ? board->getCols() : 0;
    leftToRight = 1;
    // atoi gives 0 for a missing or non-numeric text, so the test below catches those as well as
    // negative values.
    int speed = std::atoi(vimo_ConfigCsvData::SharedConfigData()->getValueByKey("speed").c_str());
    if (speed <= 0) {
        // A speed of 0 would make every fall instant (or divide by zero); play at the usual speed instead.
        LOG_ONCE(engine::LogLevel::Error,
                 "vimo_GameCSV/vimo_config.csv: \"speed\" is missing or not a positive integer; using %d",
                 kDefaultSpeed);
        speed = kDefaultSpeed;
    }
    // A larger speed makes falls slower: 8 gives 0.5, which is 1280 points in 2 seconds, and 16
    // gives 0.25, which is 4 seconds.
    fallSpeed = 4.0f / static_cast<float>(speed);
    return true;
}

float vimo_MoveLogic::fallDuration(float startY, float targetY) const {
    // Pieces fall a screen height of the tuning screen in 1 / fallSpeed seconds, counted in its points:
    // on a taller or narrower screen the cells are another size, but a fall of three cells lasts as long.
    const float distance = map ? map->toReferencePoints(startY - targetY) : startY - targetY;
    // At the usual speed of 8 this divides by 640, so a fall of 320 points takes half a second.
    return distance / (kReferenceHeight * fallSpeed);
}

// ---------------------------------------------------------------- cell tests

bool vimo_MoveLogic::isNullGrid(int row, int col) const {
    vimo_LowGrid* cell = map->getGrid(row, col);
    return cell && cell->getKind().isYes(Grid::kHole);
}

// Tells whether a piece can leave or pass through the cell. Only an explicit "N" on the cell, the
// piece or the overlay blocks; whatever is absent does not, so an empty cell counts as open.
bool vimo_MoveLogic::isCanMoveDown(int row, int col) const {
    vimo_LowGrid* cell = map->getGrid(row, col);
    if (cell && cell->getKind()[Grid::kPassable] == "N") return false;
    vimo_Object* piece = map->getObj(row, col);
    if (piece && piece->getKind()[OBJ::kFalls] == "N") return false;
    vimo_Append* overlay = map->getAppend(row, col);
    return !(overlay && overlay->getKind()[Subjoin::kPassable] == "N");
}

bool vimo_MoveLogic::isVacancy(int row, int col) const {
    return !isNullGrid(row, col) && !map->getObj(row, col);
}

// Such an overlay lets a piece fall into its cell but not through it. The column walks therefore
// excuse it only on the target cell itself.
bool vimo_MoveLogic::hasCatchingOverlay(int row, int col) const {
    vimo_Append* overlay = map->getAppend(row, col);
    return overlay && !overlay->getKind().isYes(Subjoin::kPassable) &&
           overlay->getKind().isYes(Subjoin::kCatches);
}

// The board already shows a falling piece in its new cell, so the running move action is what
// tells it from one at rest. An empty cell is not standing still.
bool vimo_MoveLogic::isStandingStill(vimo_Object* piece) const {
    return piece && piece->getActionByTag(kMoveTag) == nullptr;
}

bool vimo_MoveLogic::drawLeftFirst() const {
    // lrand48 stays below 2147483648, so u runs from 0 to 999 and each side gets half of the
    // draws.
    const int u = static_cast<int>(static_cast<double>(lrand48()) / 2147483648.0 * 1000.0);
    return u < 500;
}

// ---------------------------------------------------------------- per-frame entry

bool vimo_MoveLogic::anyBlockingRemoval() const {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (vimo_Object* p = map->getObj(r, c); p && p->getIsNeedRemove()) return true;
            if (vimo_LowGrid* cell = map->getGrid(r, c); cell && cell->getIsRemoveing()) return true;
            if (vimo_Append* overlay = map->getAppend(r, c); overlay && overlay->getIsRemoveing())
                return true;
        }
    }
    return false;
}

// Nothing falls while a piece, a cell or an overlay is being removed, as the gaps are not final
// before that. isDirty serves as the scan's stop flag here and is true on return whatever was
// found.
void vimo_MoveLogic::CheckMove() {
    isDirty = false;
    for (int r = 0; r < rows && !isDirty; ++r)
        for (int c = 0; c < cols && !isDirty; ++c)
            if (vimo_Object* p = map->getObj(r, c); p && p->getIsRemoveing()) isDirty = true;
    if (!isDirty && !anyBlockingRemoval()) fillVacancies();
    isDirty = true;
}

void vimo_MoveLogic::fillVacancies() {
    // Straight falls and new pieces go first, so that slides are left with the gaps these could
    // not fill.
    fillVacanciesExisting();
    // The direction flips on each call, so neither side of the board gets the first slide every
    // time.
    if (leftToRight == 1) {
        for (int col = 0; col < cols; ++col) fillVacanciesByCol(col);
        leftToRight = 0;
    } else {
        for (int col = cols - 1; col >= 0; --col) fillVacanciesByCol(col);
        leftToRight = 1;
    }
    checkNearby();
}

// ---------------------------------------------------------------- moves

void vimo_MoveLogic::fallInto(vimo_Object* piece, int row, int col, const char* landingSound) {
    engine::RefPtr<vimo_Object> keep(piece);
    const engine::Vec2 target = map->positionOfItem(row, col);
    const float seconds = fallDuration(piece->getPositionY(), target.y);
    // The old cell is cleared through the piece's own row and column, so this has to come before
    // setRow and setCol.
    map->setObj(piece->getRow(), piece->getCol(), nullptr);
    map->setObj(row, col, piece);
    piece->setRow(row);
    piece->setCol(col);
    auto move = engine::MoveTo::create(seconds, target);
    move->setTag(kMoveTag);
    piece->runAction(move.get());
    piece->MoveDownAnimation();
    const std::string sound = landingSound;
    piece->runAction(
        engine::Sequence::create(
            {engine::DelayTime::create(seconds + kLandingDelay), engine::CallFunc::create([keep, sound] {
                 vimo_EarController::shareSoundController()->effectSound(sound);
                 keep->MoveDownEndAnimation();
             })})
            .get());
}

// Standing pieces fall first; what is then open up to the top gets new ones. k counts these from
// the bottom: in an empty column of three, row 2 gets k = 1 and row 0 gets k = 3. Each starts k
// cells above the top row and falls three cells, so they keep their spacing and land together.
void vimo_MoveLogic::fillVacanciesExisting() {
    for (int col = 0; col < cols; ++col) fillVacanciesExistingByCol(col);
    for (int col = 0; col < cols; ++col) {
        int k = 0;
        for (int row = rows - 1; row >= 0; --row) {
            if (!isVacancy(row, col)) continue;
            bool fromAbove = true;
            for (int r = row; r >= 0; --r) {
                if (!isCanMoveDown(r, col) && !(r == row && hasCatchingOverlay(row, col))) {
                    // The cells above the barrier start a new stack, so counting begins again.
                    k = 0;
                    fromAbove = false;
                    break;
                }
                if (map->getObj(r, col)) {
                    // The straight fall fills this vacancy.
                    fromAbove = false;
                    break;
                }
            }
            if (!fromAbove) continue;
            ++k;
            createAndDropObjByPoint(k, 0, col, row, col);
        }
    }
}

// Works from the bottom up, so one pass shifts a whole stack: with row 3 empty and pieces in rows
// 1 and 2, row 3 takes the piece from row 2, and row 2 then takes the one from row 1.
void vimo_MoveLogic::fillVacanciesExistingByCol(int col) {
    for (int row = rows - 1; row >= 0; --row) {
        if (!isVacancy(row, col)) continue;
        for (int r = row; r >= 0; --r) {
            if (!isCanMoveDown(r, col) && !(r == row && hasCatchingOverlay(row, col))) break;
            vimo_Object* p = map->getObj(r, col);
            if (!p) continue;
            // A piece still moving also holds back those above it, so none overtakes it; the gap
            // waits for a later call.
            if (!isStandingStill(p)) break;
            p->setScale(p->getScaleFactor());
            fallInto(p, row, col, "drop1");
            break;
        }
    }
}

void vimo_MoveLogic::createAndDropObjByPoint(int k, int startRow, int startCol, int row, int col) {
    engine::RefPtr<vimo_Object> piece = vimo_Object::create(row, col, "@", true);
    // The cell then stays vacant, and a later call tries again.
    if (!piece) return;
    piece->SetMapLayer(map);
    const engine::Vec2 start =
        map->positionOfItem(startRow, startCol) + engine::Vec2{0, static_cast<float>(k) * map->getCellSize()};
    const engine::Vec2 target = map->positionOfItem(row, col);
    const float seconds = fallDuration(start.y, target.y);
    piece->setPosition(start);
    auto move = engine::MoveTo::create(seconds, target);
    move->setTag(kMoveTag);
    piece->runAction(move.get());
    map->addChild(piece.get(), vimo_Map::kPieceZ);
    // Takes the cell at once, so the next step does not see it as vacant during the fall.
    map->setObj(row, col, piece.get());
    piece->MoveDownAnimation();
    vimo_Object* p = piece.get();
    engine::RefPtr<vimo_Object> keep(p);
    p->runAction(engine::Sequence::create(
                     {engine::DelayTime::create(seconds + kLandingDelay), engine::CallFunc::create([keep] {
                          vimo_EarController::shareSoundController()->effectSound("drop1");
                          keep->MoveDownEndAnimation();
                      })})
                     .get());
}

// ---------------------------------------------------------------- diagonal slides

void vimo_MoveLogic::fillVacanciesByCol(int col) {
    for (int row = rows - 1; row >= 0; --row) {
        if (!isVacancy(row, col)) continue;
        if (!isCanMoveDown(row, col) && !hasCatchingOverlay(row, col)) continue;
        // Tries a random side first and the other one only if that fails, so the choice does not
        // favour a side.
        if (drawLeftFirst()) {
            if (!moveDownL(row, col)) moveDownR(row, col);
        } else {
            if (!moveDownR(row, col)) moveDownL(row, col);
        }
    }
}

// Moves a piece down one row and sideways one column, provided it stands still and nothing holds
// it; an empty source cell fails the standing test. The gap it leaves is refilled from its own
// column straight away.
bool vimo_MoveLogic::slideFrom(int fromRow, int fromCol, int row, int col, bool refillTarget) {
    vimo_Object* p = map->getObj(fromRow, fromCol);
    if (!isCanMoveDown(fromRow, fromCol) || !isStandingStill(p)) return false;
    fallInto(p, row, col, "xiediao");
    fillVacanciesExistingByCol(fromCol);
    if (refillTarget) fillVacanciesExistingByCol(col);
    return true;
}

// Fills row 4, column 2 from row 3, column 3. Row 0 and the last column have no such neighbour.
bool vimo_MoveLogic::moveDownR(int row, int col) {
    if (!isVacancy(row, col) || col + 1 >= cols || row <= 0) return false;
    // Only where nothing can come straight down.
    if (isCanMoveDown(row - 1, col) && !hasCatchingOverlay(row - 1, col)) return false;
    return slideFrom(row - 1, col + 1, row, col, false);
}

bool vimo_MoveLogic::moveDownL(int row, int col) {
    if (!isVacancy(row, col) || col <= 0 || row <= 0) return false;
    if (isCanMoveDown(row - 1, col) && !hasCatchingOverlay(row - 1, col)) return false;
    return slideFrom(row - 1, col - 1, row, col, false);
}

// Skips the test of the cell above that moveDownR makes, because checkNearby has already found the
// barrier, which may be several rows up. It also lets standing pieces in the target column fall.
bool vimo_MoveLogic::moveDownR2(int row, int col) {
    if (!isVacancy(row, col) || col + 1 >= cols || row <= 0) return false;
    return slideFrom(row - 1, col + 1, row, col, true);
}

bool vimo_MoveLogic::moveDownL2(int row, int col) {
    if (!isVacancy(row, col) || col <= 0 || row <= 0) return false;
    return slideFrom(row - 1, col - 1, row, col, true);
}

// ---------------------------------------------------------------- columns cut off from above

void vimo_MoveLogic::checkNearby() {
    for (int col = cols - 1; col >= 0; --col) {
        bool done = false;
        for (int row = rows - 1; row >= 0 && !done; --row) {
            vimo_Append* startOverlay = map->getAppend(row, col);
            const bool holdingOverlay = startOverlay && !startOverlay->getKind().isYes(Subjoin::kPassable);
            if (!isVacancy(row, col) && !holdingOverlay) continue;
            for (int r = row; r >= 0; --r) {
                vimo_Object* p = map->getObj(r, col);
                vimo_Append* overlay = map->getAppend(r, col);
                const bool overlayLets = !overlay || overlay->getKind().isYes(Subjoin::kPassable);
                if (p && p->getKind().isYes(OBJ::kFalls) && overlayLets) {
                    done = true;  // fed from above
                    break;
                }
                const bool barrier = isNullGrid(r, col) || !overlayLets ||
                                     (p && !p->getKind().isYes(OBJ::kFalls)) ||
                                     (!p && !isCanMoveDown(r, col));
                if (barrier) {
                    // A barrier in the starting cell itself says nothing about the cells above, so
                    // the scan goes on with the next row up.
                    if (r < row) {
                        fillVacanciesByNearby(r + 1, col);
                        done = true;
                    }
                    break;
                }
            }
        }
    }
}

// Finds the highest row from r0 down that has a piece ready to slide diagonally above it. That row
// may be occupied; the move functions test this themselves and then do nothing.
void vimo_MoveLogic::fillVacanciesByNearby(int r0, int col) {
    auto qualifies = [&](int r, int c) {
        if (c < 0 || c >= cols || r < 0) return false;
        vimo_Object* p = map->getObj(r, c);
        if (!p || !isStandingStill(p) || p->getIsRemoveing() || !p->getKind().isYes(OBJ::kFalls))
            return false;
        vimo_Append* overlay = map->getAppend(r, c);
        return !(overlay && overlay->getKind()[Subjoin::kPassable] == "N");
    };
    int found = -1;
    for (int r = r0; r < rows && found < 0; ++r)
        if (qualifies(r - 1, col - 1) || qualifies(r - 1, col + 1)) found = r;
    if (found < 0) return;
    // One piece in motion anywhere in the column postpones the slide, so pieces enter a cut-off
    // section one after another.
    for (int r = 0; r < rows; ++r) {
        vimo_Object* p = map->getObj(r, col);
        if (p && (!isStandingStill(p) || p->getIsMoveing())) return;
    }
    if (drawLeftFirst()) {
        if (!moveDownL2(found, col)) moveDownR2(found, col);
    } else {
        if (!moveDownR2(found, col)) moveDownL2(found, col);
    }
}
