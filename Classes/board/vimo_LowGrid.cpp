#include "board/vimo_LowGrid.h"

#include <memory>

#include "board/vimo_Map.h"
#include "data/vimo_GridCsvData.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "platform/vimo_EarController.h"

namespace {

constexpr const char* kBlank = "UI/vimo_Piece/kongbai.png";
constexpr const char* kSquareOdd = "UI/vimo_Piece/game_map.png";
constexpr const char* kSquareEven = "UI/vimo_Piece/game_map2.png";
constexpr const char* kHoleFill = "UI/vimo_Piece/Piece_C.png";
constexpr const char* kStraightEdge = "UI/vimo_Piece/Piece_1.png";
constexpr const char* kEdgeEnd = "UI/vimo_Piece/Piece_C_1.png";
constexpr const char* kInnerCorner = "UI/vimo_Piece/Piece_2.png";
// Cell art is drawn for 84-point cells.
constexpr float kArtCell = 84.0f;

std::string movementOf(const std::string& pattern, const std::string& name) {
    std::string m = pattern;
    m.replace(m.find("%s"), 2, name);
    return m;
}

// Border art faces up at rotation 0 (the playable side at the top of the picture); corner art opens
// towards the top-right. The rotation turns it clockwise to face the playable side.
float edgeRotation(int dRow, int dCol) {
    if (dRow < 0) return 0;
    if (dCol > 0) return 90;
    if (dRow > 0) return 180;
    return -90;
}

float cornerRotation(int dRow, int dCol) {
    if (dRow < 0 && dCol > 0) return 0;
    if (dRow > 0 && dCol > 0) return 90;
    if (dRow > 0 && dCol < 0) return 180;
    return -90;
}

}  // namespace

engine::RefPtr<vimo_LowGrid> vimo_LowGrid::create(int row, int col, const Grid& kind) {
    auto self = engine::RefPtr<vimo_LowGrid>::adopt(new vimo_LowGrid());
    self->init(row, col, kind);
    return self;
}

vimo_LowGrid::~vimo_LowGrid() = default;

bool vimo_LowGrid::isHole() const {
    return kind[Grid::kHole] == "Y";
}

bool vimo_LowGrid::init(int row, int col, const Grid& cellKind) {
    setRow(row);
    setCol(col);
    kind = cellKind;
    if (kind[Grid::kHole] == "N") {
        setIsNull(false);
        if (row >= 0) {
            squareImage = ((row + col) % 2 != 0) ? kSquareOdd : kSquareEven;
            auto squareSprite = engine::Sprite::create(squareImage);
            square = squareSprite.get();
            addChild(square);
        }
        if (kind[Grid::kAnimationFile] != "N") {
            auto look = engine::Armature::create(kind[Grid::kArmatureName]);
            armature = look.get();
            addChild(armature, 1, kArmatureTag);
            armature->play(movementOf("%s_Static", kind[Grid::kAnimationName]));
        }
    }
    auto blankSprite = engine::Sprite::create(kBlank);
    blank = blankSprite.get();
    addChild(blank);
    setContentSize(blank->getContentSize());
    return true;
}

void vimo_LowGrid::SetMapLayer(vimo_Map* board) {
    map = board;
    setScale(board->getCellSize() / kArtCell);
}

bool vimo_LowGrid::isNormal(int row, int col) const {
    if (!map || !map->isInside(row, col)) return false;
    vimo_LowGrid* cell = map->getGrid(row, col);
    return cell && !cell->isHole();
}

bool vimo_LowGrid::isBarrier(int row, int col) const {
    return !isNormal(row, col);
}

void vimo_LowGrid::addBorderSprite(const std::string& image, engine::Vec2 pos, float rotation, int z) {
    auto sprite = engine::Sprite::create(image);
    sprite->setPosition(pos);
    sprite->setRotation(rotation);
    addChild(sprite.get(), z);
    ++borderPieces;
}

// One quarter of the barrier position (row, col), facing (dRow, dCol): a straight edge towards a playable
// side, an edge end where two playable sides meet, an inner corner towards a playable diagonal.
// Answers whether anything was drawn.
bool vimo_LowGrid::drawQuarter(int row, int col, int dRow, int dCol) {
    const bool vertical = isNormal(row + dRow, col);
    const bool horizontal = isNormal(row, col + dCol);
    const bool diagonal = isNormal(row + dRow, col + dCol);
    const float w = kArtCell;
    const engine::Vec2 pos{(col - getCol()) * w + dCol * w * 0.25f, -(row - getRow()) * w - dRow * w * 0.25f};
    if (vertical && horizontal) {
        addBorderSprite(kEdgeEnd, pos, cornerRotation(dRow, dCol));
    } else if (vertical) {
        addBorderSprite(kStraightEdge, pos, edgeRotation(dRow, 0));
    } else if (horizontal) {
        addBorderSprite(kStraightEdge, pos, edgeRotation(0, dCol));
    } else if (diagonal) {
        addBorderSprite(kInnerCorner, pos, cornerRotation(dRow, dCol), kCornerZ);
    } else {
        return false;
    }
    return true;
}

void vimo_LowGrid::createPiece(int row, int col) {
    for (int dRow : {-1, 1})
        for (int dCol : {-1, 1}) {
            const bool edge = isNormal(row + dRow, col) || isNormal(row, col + dCol);
            if (edge)
                drawQuarter(row, col, dRow, dCol);
            else
                addBorderSprite(kHoleFill, {dCol * kArtCell * 0.25f, -dRow * kArtCell * 0.25f}, 0);
        }
}

void vimo_LowGrid::createCorner(int row, int col) {
    if (!map) return;
    if (isBarrier(row, col) && map->isInside(row, col)) {
        // Inner corners of a hole whose diagonal neighbour is playable while both cells between are not.
        for (int dRow : {-1, 1})
            for (int dCol : {-1, 1})
                if (isBarrier(row + dRow, col) && isBarrier(row, col + dCol) &&
                    isNormal(row + dRow, col + dCol))
                    addBorderSprite(kInnerCorner, {dCol * kArtCell * 0.25f, -dRow * kArtCell * 0.25f},
                                    cornerRotation(dRow, dCol), kCornerZ);
    }
    // The frame around the board: the quarters of the positions just outside the board that touch this
    // cell are drawn by this cell (each quarter by exactly one cell).
    const int rows = map->getRows();
    const int cols = map->getCols();
    auto frameQuarter = [&](int outRow, int outCol, int dRow, int dCol) {
        drawQuarter(outRow, outCol, dRow, dCol);
    };
    if (row == 0)
        for (int dCol : {-1, 1}) frameQuarter(-1, col, 1, dCol);
    if (row == rows - 1)
        for (int dCol : {-1, 1}) frameQuarter(rows, col, -1, dCol);
    if (col == 0)
        for (int dRow : {-1, 1}) frameQuarter(row, -1, dRow, 1);
    if (col == cols - 1)
        for (int dRow : {-1, 1}) frameQuarter(row, cols, dRow, -1);
    if (row == 0 && col == 0) frameQuarter(-1, -1, 1, 1);
    if (row == 0 && col == cols - 1) frameQuarter(-1, cols, 1, -1);
    if (row == rows - 1 && col == 0) frameQuarter(rows, -1, -1, 1);
    if (row == rows - 1 && col == cols - 1) frameQuarter(rows, cols, -1, -1);
}

void vimo_LowGrid::RemoveLowGrid() {
    setIsRemoveing(true);
    engine::RefPtr<vimo_LowGrid> keep(this);
    if (map) map->RemoveGrid(this);
    if (!kind[Grid::kSound].empty())
        vimo_EarController::shareSoundController()->effectSound(kind[Grid::kSound]);
    const std::string successor = successorKind();
    if (!armature) {
        // Nothing to wait for: the layer is gone at once.
        replaceBy(successor);
        return;
    }
    auto done = std::make_shared<bool>(false);
    auto finish = [this, done, successor]() {
        if (*done) return;
        *done = true;
        replaceBy(successor);
    };
    armature->setFrameEventListener([finish](engine::Armature*, const std::string&) { finish(); });
    armature->setMovementListener(
        [finish](engine::Armature*, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Start) finish();
        });
    armature->play(movementOf("%s_Remove", kind[Grid::kAnimationName]), 0);
}

// A cleared layer always leaves a cell: a kind that names none would stay "clearing" for ever and hold
// the whole board still, so it gives way to the plain cell.
std::string vimo_LowGrid::successorKind() const {
    if (kind[Grid::kNextKind] != "N" && !kind[Grid::kNextKind].empty()) return kind[Grid::kNextKind];
    LOG_ONCE(engine::LogLevel::Error,
             "vimo_GameCSV/vimo_Grid.csv: cell kind \"%s\" can be cleared but names no successor in "
             "column 5; the plain cell \"X\" takes its place",
             kind[Grid::kKey].c_str());
    return "X";
}

void vimo_LowGrid::recoverToNormal() {
    if (getIsRemoveing()) return;
    setIsRemoveing(true);
    if (!armature) {
        replaceBy("X");
        return;
    }
    auto done = std::make_shared<bool>(false);
    auto finish = [this, done]() {
        if (*done) return;
        *done = true;
        replaceBy("X");
    };
    armature->setFrameEventListener([finish](engine::Armature*, const std::string&) { finish(); });
    armature->setMovementListener(
        [finish](engine::Armature*, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Start) finish();
        });
    armature->play(movementOf("%s_Static", kind[Grid::kAnimationName]));
}

// The successor kind takes this cell's place on the board and in the cell matrix.
void vimo_LowGrid::replaceBy(const std::string& key) {
    if (!map) return;
    engine::RefPtr<vimo_LowGrid> keep(this);
    const int row = getRow();
    const int col = getCol();
    auto next = vimo_LowGrid::create(row, col, vimo_GridCsvData::SharedGridData()->GetGridByKey(key));
    next->SetMapLayer(map);
    next->setPosition(map->positionOfItem(row, col));
    map->addChild(next.get(), vimo_Map::kCellZ);
    map->setGrid(row, col, next.get());
    next->createCorner(row, col);
    if (next->isHole()) next->createPiece(row, col);
    // The old look goes with the old cell; off the stage it sends no more events.
    removeFromParent(true);
}
