#pragma once

#include <string>

#include "board/vimo_Enums.h"
#include "data/Grid.h"
#include "engine/armature/Armature.h"
#include "engine/scene/Node.h"

class vimo_Map;

// The cell under one board position: a hole, or a playable square that may carry layers to clear.
class vimo_LowGrid : public engine::Node {
public:
    static constexpr int kArmatureTag = 1;
    static constexpr int kCornerZ = 100;

    static engine::RefPtr<vimo_LowGrid> create(int row, int col, const Grid& kind);

    // Stores the board and scales the cell to the board's cells.
    void SetMapLayer(vimo_Map* map);
    vimo_Map* getMap() const { return map; }

    // A cell object stands at (row, col) of the board and is not a hole.
    bool isNormal(int row, int col) const;
    // No cell object there, or a hole.
    bool isBarrier(int row, int col) const;
    // Border pieces: edges of a hole facing playable cells, and corners and the outer frame.
    void createPiece(int row, int col);
    void createCorner(int row, int col);

    // Clears one layer: the successor kind (column 5) takes the cell's place when the animation ends.
    void RemoveLowGrid();
    // Turns the cell back into the plain kind "X".
    void recoverToNormal();

    const Grid& getKind() const { return kind; }
    bool isHole() const;
    engine::Armature* getArmature() const { return armature; }
    engine::Node* getSquare() const { return square; }
    // Picture of the board square ("" for a hole).
    const std::string& getSquareImage() const { return squareImage; }
    // Number of border sprites drawn on this cell.
    int borderPieceCount() const { return borderPieces; }

    VIMO_PROPERTY(int32_t, Row, 0)
    VIMO_PROPERTY(int32_t, Col, 0)
    VIMO_PROPERTY(int32_t, Level, 1)
    VIMO_PROPERTY(bool, IsNull, true)
    VIMO_PROPERTY(int32_t, targetNum, 0)
    VIMO_PROPERTY(int32_t, targetNowNum, 0)
    VIMO_PROPERTY(int32_t, targetNowNum2, 0)
    VIMO_PROPERTY(bool, IsRemoveing, false)
    VIMO_PROPERTY(float, GridScale, 1.0f)

public:
    ~vimo_LowGrid() override;

private:
    vimo_LowGrid() = default;
    bool init(int row, int col, const Grid& kind);
    void replaceBy(const std::string& key);
    std::string successorKind() const;
    void addBorderSprite(const std::string& image, engine::Vec2 pos, float rotation, int z = 0);
    bool drawQuarter(int row, int col, int dRow, int dCol);

    engine::Node* blank = nullptr;
    vimo_Map* map = nullptr;
    engine::Armature* armature = nullptr;
    Grid kind;
    engine::Node* square = nullptr;
    std::string squareImage;
    int borderPieces = 0;
};
