#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class vimo_Map;
class vimo_Object;

// The gravity of the board: pieces drop straight into vacancies, slide in diagonally under cells that
// block the way from above, and new pieces drop in from above the board. It runs in every frame in which
// nothing is being removed and moves only pieces that stand still; each moved piece is written into its
// new cell at once, so later steps of the same frame see it there.
class vimo_MoveLogic : public engine::Node {
public:
    static engine::RefPtr<vimo_MoveLogic> create(vimo_Map* map);

    bool Init(vimo_Map* map);
    // Per-frame entry, called by the board unless a reshuffle runs.
    void CheckMove();
    void fillVacancies();
    void fillVacanciesExisting();
    void fillVacanciesExistingByCol(int col);
    void createAndDropObjByPoint(int k, int startRow, int startCol, int row, int col);
    void fillVacanciesByCol(int col);
    bool moveDownL(int row, int col);
    bool moveDownR(int row, int col);
    void fillVacanciesByNearby(int row, int col);
    bool moveDownL2(int row, int col);
    bool moveDownR2(int row, int col);
    void checkNearby();
    // Passable: the cell lets pieces through and neither its piece nor its overlay blocks.
    bool isCanMoveDown(int row, int col) const;
    // A hole: no piece ever stands here.
    bool isNullGrid(int row, int col) const;

    int32_t getRows() const { return rows; }
    int32_t getCols() const { return cols; }
    int32_t getLeftToRight() const { return leftToRight; }
    float getFallSpeed() const { return fallSpeed; }
    bool getIsDirty() const { return isDirty; }
    // Seconds a fall from startY to targetY takes (board points).
    float fallDuration(float startY, float targetY) const;

protected:
    vimo_MoveLogic() = default;

    bool isVacancy(int row, int col) const;
    bool hasCatchingOverlay(int row, int col) const;
    bool isStandingStill(vimo_Object* piece) const;
    // Writes the piece into (row, col), clears its old cell and animates the fall there.
    void fallInto(vimo_Object* piece, int row, int col, const char* landingSound);
    bool slideFrom(int fromRow, int fromCol, int row, int col, bool refillTarget);
    bool anyBlockingRemoval() const;
    bool drawLeftFirst() const;

    int32_t rows = 0;
    int32_t leftToRight = 1;
    float fallSpeed = 0.5f;
    bool isDirty = true;
    vimo_Map* map = nullptr;
    int32_t cols = 0;
};
