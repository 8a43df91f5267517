/*
 * Turns the level's tile, piece and overlay codes into nodes that are children of the board and
 * entries in its matrices. The steps of build() lean on each other: hole checks read the finished
 * cells, and run checks need both the pieces and the removal logic. Gifts are paid out of shared
 * counters in vimo_ConfigCsvData, by createPieces for colour balls and by placeOtherGifts for the
 * rest. Finally the cells are drawn again into off-screen pictures, which give the mask its
 * stencil and its borders.
 */
#include "board/vimo_BoardBuilder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <rapidjson/document.h>

#include "board/vimo_Append.h"
#include "board/vimo_GiftRules.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "match/vimo_MoveLogic.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/GameRandom.h"
#include "tutorial/vimo_TutorialManager.h"

namespace {

constexpr const char* kBackgroundImage = "vimo_Assets/bg_level.jpg";
// The piece code of the colour ball (Caiqiu), which the gift of a start may put on the board.
const std::string kColourBallCode = "N";
// Marks an empty pick slot. It is compared with real indices, so it must lie above them; 0 would
// not do, being the first cell or the first list entry.
constexpr int kNoPick = 100;
// A random start piece is drawn again while it stands in a run; a level whose odds leave no other kind
// would draw for ever, so the draws of one cell are bounded.
constexpr int kMaxStartDraws = 100;

// A level file shorter than its board reads the missing codes as "nothing there".
std::string codeAt(const std::vector<std::string>& codes, int index, const char* missing, int level,
                   const char* grid) {
    if (index >= 0 && index < static_cast<int>(codes.size())) return codes[static_cast<size_t>(index)];
    LOG_ONCE(engine::LogLevel::Error, "%s: the \"%s\" grid holds fewer codes than the board has cells",
             vimo_LevelJsonData::fileNameOfLevel(level).c_str(), grid);
    return missing;
}

}  // namespace

// The size is copied here once, so the board must have its rows and columns before the builder is
// made.
vimo_BoardBuilder::vimo_BoardBuilder(vimo_Map& board, int levelNumber)
    : map(board), level(levelNumber), rows(board.getRows()), cols(board.getCols()) {}

// Asks the created cell, not the level's code, so it is only meaningful after createCells. An
// index outside the matrix or a cell not yet made answers false.
bool vimo_BoardBuilder::isHoleCode(int index) const {
    if (index < 0 || index >= static_cast<int>(map.gridMatrix.size())) return false;
    vimo_LowGrid* cell = map.gridMatrix[static_cast<size_t>(index)].get();
    return cell && cell->isHole();
}

void vimo_BoardBuilder::build() {
    createMatrices();
    createCells();
    readTutorialExclusions();
    pickColourBallGifts();
    createPieces();
    createOverlays();
    // Must come before removeStartingRuns: without the removal logic longestRunOfThree answers
    // false and every run would stay.
    createInteractionMode();
    removeStartingRuns();
    createGravity();
    // Comes after the redraws, which would otherwise throw away a random piece that had just been
    // given its special.
    placeOtherGifts();
    engine::RefPtr<engine::Sprite> background = createBackground();
    // The local reference holds the background sprite until the mask takes it as a child.
    mask(background.get());
    backdrop();
}

void vimo_BoardBuilder::createMatrices() {
    const size_t n = static_cast<size_t>(rows * cols);
    map.gridMatrix.assign(n, nullptr);
    map.objMatrix.assign(n, nullptr);
    map.appendMatrix.assign(n, nullptr);
    map.excluded.assign(n, false);
    // The three slots also cap the colour-ball gifts of one start at three.
    map.giftPicks.assign(3, kNoPick);
}

void vimo_BoardBuilder::createCells() {
    map.positionOfItem(0, 0);
    const auto& tiles = vimo_LevelJsonData::getInstance()->tileCodes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const std::string code = codeAt(tiles, map.indexOf(row, col), "", level, "tiles");
            auto cell =
                vimo_LowGrid::create(row, col, vimo_GridCsvData::SharedGridData()->GetGridByKey(code));
            cell->SetMapLayer(&map);
            cell->setPosition(map.positionOfItem(row, col));
            map.addChild(cell.get(), vimo_Map::kCellZ);
            map.setGrid(row, col, cell.get());
        }
    }
    // Corners and hole pieces wait for a second pass, so that the grid matrix is complete before
    // the first of them is made.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            vimo_LowGrid* cell = map.getGrid(row, col);
            cell->createCorner(row, col);
            if (cell->isHole()) cell->createPiece(row, col);
        }
    }
}

// The first step of the level's tutorial names cells the gift specials must keep away from.
void vimo_BoardBuilder::readTutorialExclusions() {
    if (!vimo_TutorialManager::getInstance()->isHasToutorial(level)) return;
    char name[64];
    std::snprintf(name, sizeof name, "vimo_GameJSON/tutorial_%04d.json", level);
    const std::string text = engine::Files::instance().readAll(name);
    rapidjson::Document doc;
    // The iterative parser keeps its state off the call stack, so deep nesting in the file cannot
    // exhaust it.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // A file that does not parse or lacks the expected shape excludes nothing, and gifts may then
    // go to any random cell.
    if (doc.HasParseError() || !doc.IsObject()) return;
    auto steps = doc.FindMember("steps");
    if (steps == doc.MemberEnd() || !steps->value.IsArray() || steps->value.Empty()) return;
    const auto& first = steps->value[0];
    if (!first.IsObject()) return;
    auto gems = first.FindMember("disabledGemsArray");
    if (gems == first.MemberEnd() || !gems->value.IsArray()) return;
    int i = 0;
    // Entry i stands for row i and character j for column j. A first entry "x01" leaves cell (0,
    // 0) free and excludes (0, 1) and (0, 2); other characters change nothing, and positions off
    // the board are skipped.
    for (const auto& line : gems->value.GetArray()) {
        if (line.IsString()) {
            const std::string text = line.GetString();
            for (int j = 0; j < static_cast<int>(text.size()); ++j) {
                if (!map.isInside(i, j)) continue;
                const size_t index = static_cast<size_t>(map.indexOf(i, j));
                if (text[static_cast<size_t>(j)] == 'x') map.excluded[index] = false;
                if (text[static_cast<size_t>(j)] == '0' || text[static_cast<size_t>(j)] == '1')
                    map.excluded[index] = true;
            }
        }
        // Counts entries that are not strings too, so the entries after them keep their row.
        ++i;
    }
}

// Colour-ball gifts replace random start pieces on distinct cells away from the tutorial's cells.
void vimo_BoardBuilder::pickColourBallGifts() {
    // Type 4 is the colour ball; the other types are left to placeOtherGifts, which skips type 4
    // in turn.
    if (vimo_ConfigCsvData::GameGiftSkillType != 4) return;
    const auto& pieces = vimo_LevelJsonData::getInstance()->pieceCodes;
    std::vector<int> candidates;
    // Works on the codes because no piece exists yet; the cells do, so holes can be ruled out.
    for (int index = 0; index < rows * cols; ++index)
        if (codeAt(pieces, index, " ", level, "pieces") == "@" && !map.excluded[static_cast<size_t>(index)] &&
            !isHoleCode(index))
            candidates.push_back(index);
    const int count = static_cast<int>(candidates.size());
    // Never more picks than candidates, or the search for an unused one below could not end. With
    // 5 gifts, 2 candidates and 3 slots, n is 2; without candidates nothing is drawn.
    const int n =
        std::min({vimo_ConfigCsvData::GameGiftCount, count, static_cast<int>(map.giftPicks.size())});
    for (int e = 0; e < n; ++e) {
        int pick;
        do {
            // A draw is compared with the e picks made so far and repeated until it differs from
            // them.
            pick = candidates[static_cast<size_t>(GameRandom::below(count))];
        } while (std::find(map.giftPicks.begin(), map.giftPicks.begin() + e, pick) !=
                 map.giftPicks.begin() + e);
        map.giftPicks[static_cast<size_t>(e)] = pick;
    }
}

// The cell must be empty on entry. The returned pointer does not own the piece: the board's child
// list and matrix keep it once the local reference is gone.
vimo_Object* vimo_BoardBuilder::placeNewPiece(int row, int col, const std::string& code) {
    auto piece = vimo_Object::create(row, col, code, true);
    piece->SetMapLayer(&map);
    piece->setPosition(map.positionOfItem(row, col));
    // Covers colour balls the level gives by code as well as those createPieces puts in as gifts.
    if (code == "N") piece->ChangeObjSkillType(SkillType::Caiqiu);
    map.addChild(piece.get(), vimo_Map::kPieceZ);
    map.setObj(row, col, piece.get());
    return piece.get();
}

void vimo_BoardBuilder::createPieces() {
    const auto& pieces = vimo_LevelJsonData::getInstance()->pieceCodes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int index = map.indexOf(row, col);
            const std::string code = codeAt(pieces, index, " ", level, "pieces");
            if (code == " " || code == "Z" || isHoleCode(index)) continue;
            bool colourBallGift = false;
            if (vimo_ConfigCsvData::GameGiftSkillType == 4 && vimo_ConfigCsvData::GameCanGift) {
                // The count is tested before a piece is placed, so after the last gift it is the
                // next piece that clears GameCanGift. With 5 gifts and 3 picks, 2 remain in the
                // count and the flag stays set.
                if (vimo_ConfigCsvData::GameGiftCount < 1) {
                    vimo_ConfigCsvData::GameCanGift = false;
                } else if (std::find(map.giftPicks.begin(), map.giftPicks.end(), index) !=
                           map.giftPicks.end()) {
                    colourBallGift = true;
                    vimo_ConfigCsvData::GameGiftCount -= 1;
                }
            }
            placeNewPiece(row, col, colourBallGift ? kColourBallCode : code);
        }
    }
}

void vimo_BoardBuilder::createOverlays() {
    const auto& codes = vimo_LevelJsonData::getInstance()->subjoinCodes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int index = map.indexOf(row, col);
            const std::string code = codeAt(codes, index, "@", level, "subjoin");
            if (code == "@" || isHoleCode(index)) continue;
            auto overlay = vimo_Append::create(row, col, code);
            overlay->SetMapLayer(&map);
            overlay->setPosition(map.positionOfItem(row, col));
            map.addChild(overlay.get(), vimo_Map::kOverlayZ);
            map.setAppend(row, col, overlay.get());
        }
    }
}

void vimo_BoardBuilder::createInteractionMode() {
    map.removeType = Swap;
    auto logic = vimo_RemoveLogic::create(Swap, &map);
    map.removeLogic = logic.get();
    // Being a child of the board keeps the logic alive after the local reference ends.
    if (map.removeLogic) map.addChild(map.removeLogic, 0);
}

// The two directions are judged apart: chains of 2 and 2 are no run, 3 and 1 are. Without a
// removal logic the answer is false.
bool vimo_BoardBuilder::longestRunOfThree(vimo_Object* piece) {
    if (!map.removeLogic) return false;
    std::vector<vimo_Object*> vertical;
    std::vector<vimo_Object*> horizontal;
    map.removeLogic->getRowChain(piece, vertical);
    map.removeLogic->getColChain(piece, horizontal);
    return std::max(vertical.size(), horizontal.size()) >= 3;
}

// The cell must be empty on entry. The piece is really placed before the test, because its chains
// are sought on the board; on true the cell is empty again, on false the new piece stays.
bool vimo_BoardBuilder::redrawPiece(int row, int col) {
    vimo_Object* piece = placeNewPiece(row, col, "@");
    if (!longestRunOfThree(piece)) return false;
    // Emptying the matrix entry leaves the piece in the board's child list, so it is still there
    // for the removal call.
    map.setObj(row, col, nullptr);
    piece->RemoveGameObj();
    return true;
}

// Random start pieces are drawn again until none stands in a run; pieces the level gives by kind stay.
void vimo_BoardBuilder::removeStartingRuns() {
    const auto& pieces = vimo_LevelJsonData::getInstance()->pieceCodes;
    // A cell whose draws ran out in the first pass gets another try in the second, when redraws in
    // later cells may have changed its neighbours.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                vimo_Object* piece = map.getObj(row, col);
                if (!piece || codeAt(pieces, map.indexOf(row, col), " ", level, "pieces") != "@") continue;
                if (!longestRunOfThree(piece)) continue;
                map.setObj(row, col, nullptr);
                piece->RemoveGameObj();
                // The limit counts placed pieces: after 99 failed redraws draws reaches 100, and
                // the hundredth piece is placed below without a test, so the cell is not left
                // empty.
                int draws = 1;
                while (redrawPiece(row, col)) {
                    if (++draws < kMaxStartDraws) continue;
                    LOG_ONCE(engine::LogLevel::Warning,
                             "%s: the spawn odds leave no kind that avoids a run at the start; a run stays",
                             vimo_LevelJsonData::fileNameOfLevel(level).c_str());
                    placeNewPiece(row, col, "@");
                    break;
                }
            }
        }
    }
}

void vimo_BoardBuilder::createGravity() {
    auto gravity = vimo_MoveLogic::create(&map);
    map.moveLogic = gravity.get();
    if (map.moveLogic) map.addChild(map.moveLogic, 0);
}

// Row, column and diagonal gifts upgrade pieces of the gift colour; without any, later pieces get them.
void vimo_BoardBuilder::placeOtherGifts() {
    if (!vimo_ConfigCsvData::GameCanGift || vimo_ConfigCsvData::GameGiftSkillType == 4) return;
    const std::string colour = vimo_GiftRules::colourKey(vimo_ConfigCsvData::GameGiftCondType);
    std::vector<vimo_Object*> list;
    // An empty colour key matches no piece, which leads to the same early return as a board
    // without that colour.
    for (auto& piece : map.objMatrix)
        if (piece && !colour.empty() && piece->getKindKey() == colour) list.push_back(piece.get());
    if (list.empty()) {
        vimo_ConfigCsvData::GameInitGiftFinish = true;
        return;
    }
    const int length = static_cast<int>(list.size());
    int slots[3] = {kNoPick, kNoPick, kNoPick};
    // Limiting n to the list's length leaves an unused entry for every draw, so the loop below can
    // end.
    const int n = std::min({vimo_ConfigCsvData::GameGiftCount, length, 3});
    for (int e = 0; e < n; ++e) {
        for (;;) {
            slots[e] = GameRandom::below(length);
            const bool repeated = slots[0] == slots[1] || slots[0] == slots[2] || slots[1] == slots[2];
            // The first draw is accepted at once, because the two slots still empty are equal to
            // each other and would count as a repeat. For the second draw only one slot is empty,
            // so the comparison tells real repeats.
            if (e == 0 || !repeated) break;
        }
    }
    for (int k = 0; k < length; ++k) {
        const bool drawn = slots[0] == k || slots[1] == k || slots[2] == k;
        vimo_Object* piece = list[static_cast<size_t>(k)];
        // A drawn piece that already has a special is passed over and its gift stays in the count:
        // with 3 gifts and one such piece, 2 are placed and 1 is left.
        if (drawn && vimo_ConfigCsvData::GameGiftCount > 0 && piece->getObjActionType() == ActionType::None) {
            piece->ChangeObjSkillType(vimo_GiftRules::skillOf(vimo_ConfigCsvData::GameGiftSkillType));
            vimo_ConfigCsvData::GameGiftCount -= 1;
        }
    }
    // When all gifts are placed, giving is switched off. Otherwise GameCanGift stays set and
    // GameInitGiftFinish becomes true with the remaining count.
    if (vimo_ConfigCsvData::GameGiftCount < 1) {
        vimo_ConfigCsvData::GameCanGift = false;
        vimo_ConfigCsvData::GameInitGiftFinish = false;
    } else {
        vimo_ConfigCsvData::GameInitGiftFinish = true;
    }
}

// The level's background, filling the window.
engine::RefPtr<engine::Sprite> vimo_BoardBuilder::levelBackground() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    auto sprite = engine::Sprite::create(kBackgroundImage);
    sprite->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // Width and height are scaled apart, so the picture fills the window even at another shape:
    // 1080 by 1920 gives 1.5 and 1.5, while 1440 by 1280 gives 2 and 1.
    sprite->setScale(visible.width / 720.0f, visible.height / 1280.0f);
    return sprite;
}

// Must stay referenced by the caller until it has a parent; build() passes it to mask() for that.
engine::RefPtr<engine::Sprite> vimo_BoardBuilder::createBackground() {
    auto sprite = levelBackground();
    map.background = sprite.get();
    return sprite;
}

// The cells lie on the level's background, which the board holds under them rather than the scene: the
// two make one opaque picture under the pieces, laid only where the frame does not hide it, drawn again
// only when a cell changes, and nothing is drawn beneath it. The picture ends below the pieces taken
// off the board: they wait over the cells while their removal plays, and were they inside it, every
// match would draw the cells directly for those frames and compose the picture again after.
void vimo_BoardBuilder::backdrop() {
    // A second sprite of the same image, since the first already has the mask as its parent.
    map.addChild(levelBackground().get(), vimo_Map::kBackgroundZ);
    // The mask node is passed along, so mask() must have run before this step.
    map.keepChildrenBelowAsBackdrop(vimo_Object::kRemovedZ, map.maskNode);
}

// Makes fresh cells from the level's codes, since the board's own cells already have a parent. The
// picture is not added to the board, so it lives only as long as the caller holds it. mask() calls
// it once for plain playable cells and once for all cells with borders.
engine::RefPtr<engine::Node> vimo_BoardBuilder::drawCellsPicture(bool playableOnly, bool withBorders) {
    auto picture = engine::Node::create();
    const auto& tiles = vimo_LevelJsonData::getInstance()->tileCodes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const Grid kind = vimo_GridCsvData::SharedGridData()->GetGridByKey(
                codeAt(tiles, map.indexOf(row, col), "", level, "tiles"));
            if (playableOnly && kind[Grid::kHole] != "N") continue;
            auto cell = vimo_LowGrid::create(row, col, kind);
            cell->SetMapLayer(&map);
            cell->setPosition(map.positionOfItem(row, col));
            if (withBorders) {
                cell->createCorner(row, col);
                if (cell->isHole()) cell->createPiece(row, col);
            }
            picture->addChild(cell.get());
        }
    }
    return picture;
}

// A window-sized picture of the given cells, turned upright (render targets are stored bottom row first).
engine::RefPtr<engine::Sprite> vimo_BoardBuilder::pictureSprite(engine::Node* picture) {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    auto target =
        engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    // Clearing to transparent leaves alpha 0 wherever no cell is drawn, which the stencil needs to
    // take the shape of the cells.
    target->beginWithClear(0, 0, 0, 0);
    target->visitNode(picture);
    target->end();
    auto sprite = engine::Sprite::createWithTexture(target->getTexture());
    sprite->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // Together the half turn and the mirroring flip the picture top to bottom only: a point at
    // (10, 20) from the centre is mirrored to (-10, 20) and turned to (10, -20).
    sprite->setRotation(180);
    sprite->setFlippedX(true);
    return sprite;
}

// The background shows everywhere but on the playable cells, with the borders drawn over it; pieces
// passing outside the playable cells are hidden behind it.
void vimo_BoardBuilder::mask(engine::Node* background) {
    auto clip = engine::ClippingNode::create();
    map.maskNode = clip.get();
    map.addChild(map.maskNode, vimo_Map::kMaskZ);
    if (background) map.maskNode->addChild(background);
    auto stencilCells = drawCellsPicture(true, false);
    auto borderCells = drawCellsPicture(false, true);
    auto stencil = pictureSprite(stencilCells.get());
    auto borders = pictureSprite(borderCells.get());
    clip->setStencil(stencil.get());
    // The stencil covers the playable cells, so inverting it cuts them out of the background
    // instead of limiting the background to them.
    clip->setInverted(true);
    // Keeps the stencil picture's transparent pixels out of the stencil, which would otherwise be
    // the whole window-sized sprite.
    clip->setAlphaThreshold(0);
    // The frame around the board stays still while pieces move under it: drawn once, not every frame.
    clip->setCachedAsPicture(true);
    // Added after the background, as the later child is drawn on top; the other way round the
    // background would cover the borders.
    map.maskNode->addChild(borders.get());
}
