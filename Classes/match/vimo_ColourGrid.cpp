/*
 * Copies the colours of a vimo_Map into a flat, bordered array and measures lines of one colour by
 * walking it. read must run before longestLineThrough, and again once the board has changed. Both
 * use the same numbering, so a colour gets the same number in either.
 */
#include "match/vimo_ColourGrid.h"

#include <algorithm>

#include "board/vimo_Map.h"
#include "board/vimo_Object.h"

void vimo_ColourGrid::read(const vimo_Map& map) {
    rows = map.getRows();
    cols = map.getCols();
    stride = cols + 2;
    fits = rows >= 0 && cols >= 0 && (rows + 2) * stride <= kMaxGrid;
    if (!fits) return;
    numbers.clear();
    const auto used = static_cast<std::ptrdiff_t>((rows + 2) * stride);
    std::fill(colour.begin(), colour.begin() + used, vimo_ColourNumbers::kNone);
    std::fill(pieces.begin(), pieces.begin() + used, nullptr);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const vimo_Object* p = map.getObj(r, c);
            if (!p) continue;
            // With 9 columns stride is 11, so row 0, column 0 lands at index 12, inside the
            // border.
            const auto at = static_cast<size_t>((r + 1) * stride + c + 1);
            pieces[at] = p;
            ownColour[at] = numbers.numberOf(p->getKind()[OBJ::kColour]);
            if (!p->getIsRemoveing()) colour[at] = ownColour[at];
        }
    }
}

int vimo_ColourGrid::lineLength(int at, int step, int8_t of) const {
    int n = 0;
    // The border holds kNone, which differs from a real colour's number, so the walk needs no
    // bounds check.
    for (int i = at + step; colour[static_cast<size_t>(i)] == of; i += step) ++n;
    return n;
}

int vimo_ColourGrid::longestLineThrough(const vimo_Object* piece) {
    if (!fits) return kUnknown;
    const int row = piece->getRow(), col = piece->getCol();
    if (row < 0 || row >= rows || col < 0 || col >= cols) return 1;
    const int at = (row + 1) * stride + col + 1;
    // A piece being removed has kNone in colour, so its number comes from ownColour.
    const int8_t of = pieces[static_cast<size_t>(at)] == piece
                          ? ownColour[static_cast<size_t>(at)]
                          : numbers.numberOf(piece->getKind()[OBJ::kColour]);
    if (of == vimo_ColourNumbers::kNone) return kUnknown;
    const int inRow = 1 + lineLength(at, -1, of) + lineLength(at, 1, of);
    const int inColumn = 1 + lineLength(at, -stride, of) + lineLength(at, stride, of);
    return std::max(inRow, inColumn);
}
