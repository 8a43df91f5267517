#include "match/vimo_MoveSearch.h"

#include <algorithm>

#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "match/vimo_RemoveLogic.h"

namespace {
bool isLineSpecial(SkillType s) {
    return s == SkillType::H || s == SkillType::V || s == SkillType::HV;
}
}  // namespace

vimo_MoveSearch::vimo_MoveSearch(const vimo_RemoveLogic& l, const vimo_Map& m)
    : logic(l), map(m), rows(m.getRows()), cols(m.getCols()), stride(m.getCols() + 2 * kBorder) {
    const auto used = static_cast<std::ptrdiff_t>((rows + 2 * kBorder) * stride);
    std::fill(grid.begin(), grid.begin() + used,
              Cell{nullptr, SkillType::Normal, vimo_ColourNumbers::kNone, false, false});
}

void vimo_MoveSearch::readRow(int row) const {
    Cell* out = &grid[static_cast<size_t>((row + kBorder) * stride + kBorder)];
    for (int c = 0; c < cols; ++c, ++out) {
        vimo_Object* piece = map.getObj(row, c);
        if (!piece) continue;
        out->piece = piece;
        out->skill = piece->getObjSkillType();
        out->canMove = logic.isCanMove(piece);
        out->removable = piece->getKind().isYes(OBJ::kRemovable);
        out->colour = colours.numberOf(piece->getKind()[OBJ::kColour]);
    }
}

// The swap sets a colour ball off with an ordinary piece only when that piece can be removed (a cake
// cannot), so the search must not count such a pair or the board would wait for ever on a move that
// only answers "error".
bool vimo_MoveSearch::ballPartner(const Cell& p) {
    if (!p.piece->getKind().isYes(OBJ::kMayBecomeSpecial)) return false;
    return p.skill != SkillType::Normal || p.removable;
}

bool vimo_MoveSearch::find(Variant variant, Move* out) const {
    Move move;
    for (int r = 0; r < rows; ++r) {
        // The patterns of an anchor reach two rows below it.
        for (const int needed = std::min(rows, r + kBorder + 1); rowsRead < needed; ++rowsRead)
            readRow(rowsRead);
        for (int c = 0; c < cols; ++c) {
            if (!fromAnchor(variant, (r + kBorder) * stride + c + kBorder, move)) continue;
            move.anchorRow = r;
            move.anchorCol = c;
            if (out) *out = move;
            return true;
        }
    }
    return false;
}

bool vimo_MoveSearch::fromAnchor(Variant variant, int at, Move& move) const {
    const Cell& a = cell(at);
    if (!a.piece) return false;
    if (a.canMove && a.skill != SkillType::Normal && specialPair(variant, at, move)) return true;
    if (variant == Variant::Hint && !a.removable) return false;
    return linePatterns(variant, at, move);
}

bool vimo_MoveSearch::specialPair(Variant variant, int at, Move& move) const {
    const Cell& a = cell(at);
    const bool ball = a.skill == SkillType::Caiqiu;
    if (!ball && !isLineSpecial(a.skill)) return false;
    // Right and left first; then above before below, except that the hint search looks below first
    // for a row or column special.
    const int first = (!ball && variant == Variant::Hint) ? stride : -stride;
    for (const int step : {1, -1, first, -first}) {
        const Cell& n = cell(at + step);
        if (!n.piece || !n.canMove) continue;
        const bool pairs = ball ? ballPartner(n) : (isLineSpecial(n.skill) || n.skill == SkillType::Caiqiu);
        if (!pairs) continue;
        move.count = 2;
        move.pieces = {a.piece, n.piece, nullptr};
        move.pattern = 0;
        return true;
    }
    return false;
}

bool vimo_MoveSearch::pairPattern(int at, int pair, int exchanged, const int (&cand)[3], Move& move) const {
    const Cell& a = cell(at);
    if (!a.removable || !cell(at + exchanged).canMove) return false;
    for (const int step : cand) {
        const Cell& q = cell(at + step);
        if (q.canMove && sameColour(a, q)) {
            move.count = 3;
            move.pieces = {a.piece, cell(at + pair).piece, q.piece};
            return true;
        }
    }
    return false;
}

bool vimo_MoveSearch::outerPattern(Variant variant, int at, int first, int second, const int (&cand)[2],
                                   Move& move) const {
    const Cell& o1 = cell(at + first);
    if (!cell(at).canMove) return false;
    if (variant == Variant::Stalemate && !o1.removable) return false;
    for (const int step : cand) {
        const Cell& q = cell(at + step);
        if (q.canMove && sameColour(o1, q)) {
            move.count = 3;
            move.pieces = {o1.piece, cell(at + second).piece, q.piece};
            return true;
        }
    }
    return false;
}

// Each pattern starts from two pieces of one colour, beside the anchor (A and a neighbour, patterns 1 to
// 4) or across it (patterns 5 and 6); most anchors have none, and are done with after six comparisons.
bool vimo_MoveSearch::linePatterns(Variant variant, int at, Move& move) const {
    // Offsets in the grid: one column is 1, one row is `stride`.
    const int right = 1, left = -1, up = -stride, down = stride;
    const Cell& a = cell(at);
    auto tag = [&](int pattern) {
        move.pattern = pattern;
        return true;
    };
    if (sameColour(a, cell(at + right)) &&
        pairPattern(at, right, left, {up + left, down + left, 2 * left}, move))
        return tag(1);
    if (sameColour(a, cell(at + left)) &&
        pairPattern(at, left, right, {up + right, down + right, 2 * right}, move))
        return tag(2);
    if (sameColour(a, cell(at + up)) &&
        pairPattern(at, up, down, {down + left, down + right, 2 * down}, move))
        return tag(3);
    if (sameColour(a, cell(at + down)) && pairPattern(at, down, up, {up + left, up + right, 2 * up}, move))
        return tag(4);
    if (sameColour(cell(at + left), cell(at + right)) &&
        outerPattern(variant, at, left, right, {up, down}, move))
        return tag(5);
    if (sameColour(cell(at + up), cell(at + down)) &&
        outerPattern(variant, at, up, down, {left, right}, move))
        return tag(6);
    return false;
}
