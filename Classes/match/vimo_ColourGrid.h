#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "match/vimo_ColourNumbers.h"

class vimo_Map;
class vimo_Object;

// The colour of every piece on the board that is not being removed, as numbers in a grid with a border
// of empty cells. The run scan asks, for every piece in every still frame, how long the line of its
// colour through it is; most pieces stand in no line of three, and only those that do need their runs
// listed piece by piece.
class vimo_ColourGrid {
public:
    // Reads the board: every piece's colour; nothing for empty cells and pieces being removed.
    void read(const vimo_Map& map);
    // The longer of the two lines through the piece's cell (its row and column), in its row and in its
    // column, of pieces of its colour not being removed, the piece counted once; 1 off the board. A
    // colour or a board the grid cannot number answers kUnknown.
    int longestLineThrough(const vimo_Object* piece);

    static constexpr int kUnknown = 1 << 20;

private:
    // A board has at most 81 cells; with the border, at most (81 + 2) x (1 + 2) cells (a single column).
    static constexpr int kMaxGrid = 249;

    int lineLength(int at, int step, int8_t colour) const;

    vimo_ColourNumbers numbers;
    // Colours of the pieces that lines may pass through; the pieces read and their own colours.
    std::array<int8_t, kMaxGrid> colour{};
    std::array<int8_t, kMaxGrid> ownColour{};
    std::array<const vimo_Object*, kMaxGrid> pieces{};
    int rows = 0, cols = 0, stride = 0;
    bool fits = false;
};
