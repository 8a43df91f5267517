#pragma once

#include <array>
#include <cstdint>

#include "board/vimo_Enums.h"
#include "match/vimo_ColourNumbers.h"

class vimo_Map;
class vimo_Object;
class vimo_RemoveLogic;

// The search for a swap open to the player on a still board: special pairs first, then the six line
// patterns, anchors in reading order, the first move found wins. The stalemate test and the hint search
// run it in two variants that differ in a few conditions and in one neighbour order. It only reads the
// board and allocates nothing.
//
// The stalemate test runs in every idle frame, and each anchor looks at up to a dozen cells around it:
// what the search needs of a cell (its piece, its special, whether it can move, whether it is removable,
// its colour) is read once, when the anchors come within two rows of it, into a grid with a border of
// two empty cells on every side, so that no look needs a bounds test.
class vimo_MoveSearch {
public:
    enum class Variant { Stalemate, Hint };

    // The pieces a hint shows for the move found (the piece that would be exchanged into the line is not
    // shown).
    struct Move {
        int count = 0;
        std::array<vimo_Object*, 3> pieces{};
        int anchorRow = -1, anchorCol = -1;
        // 0 for a special pair, else the line pattern 1..6.
        int pattern = -1;
    };

    vimo_MoveSearch(const vimo_RemoveLogic& logic, const vimo_Map& map);

    // True when a move exists; `out` (optional) receives it.
    bool find(Variant variant, Move* out = nullptr) const;

private:
    // A board has at most 81 cells; with the border, at most (81 + 4) x (1 + 4) cells (a single column).
    static constexpr int kBorder = 2;
    static constexpr int kMaxGrid = 425;

    // What the search knows of one cell.
    struct Cell {
        vimo_Object* piece;
        SkillType skill;
        // Number of the colour text; kNone without a piece.
        int8_t colour;
        bool canMove;
        bool removable;
    };

    bool fromAnchor(Variant variant, int at, Move& move) const;
    bool specialPair(Variant variant, int at, Move& move) const;
    bool linePatterns(Variant variant, int at, Move& move) const;
    // Patterns 1 to 4 once A and its pair are of one colour: the exchanged cell, the candidates (offsets
    // from A).
    bool pairPattern(int at, int pair, int exchanged, const int (&cand)[3], Move& move) const;
    // Patterns 5 and 6 once the outer cells are of one colour: the candidates (offsets from A).
    bool outerPattern(Variant variant, int at, int first, int second, const int (&cand)[2], Move& move) const;

    // Reads the board's row into the grid.
    void readRow(int row) const;
    const Cell& cell(int at) const { return grid[static_cast<size_t>(at)]; }
    static bool sameColour(const Cell& p, const Cell& q) {
        return p.colour != vimo_ColourNumbers::kNone && p.colour == q.colour;
    }
    static bool ballPartner(const Cell& p);

    const vimo_RemoveLogic& logic;
    const vimo_Map& map;
    int rows, cols;
    // Cells of the grid, row-major with the border; `stride` cells a row.
    int stride;
    mutable int rowsRead = 0;
    mutable std::array<Cell, kMaxGrid> grid;
    mutable vimo_ColourNumbers colours;
};
