#pragma once

// The board invariant every scripted game test checks after each frame:
//  - no piece stands in a hole, and every piece of the matrix is on the board and stands in its own cell
//    (its row and column fields agree with the cell);
//  - no piece is listed in two cells;
//  - once the board is idle: no vacancy remains that gravity can reach (straight from above, from the
//    top edge, or diagonally from a standing piece above-left or above-right), and no run of three of one
//    colour stands that starts from a removable piece.
// Returns "" when all holds, else a line naming the first fault found.

#include <set>
#include <sstream>
#include <string>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"

namespace match_invariant {

inline bool isHole(const vimo_Map& map, int r, int c) {
    vimo_LowGrid* g = map.getGrid(r, c);
    return g && g->getKind().isYes(Grid::kHole);
}

// A cell gravity lets pieces through (cell, piece and overlay all allow it).
inline bool lets(const vimo_Map& map, int r, int c) {
    vimo_LowGrid* g = map.getGrid(r, c);
    if (g && g->getKind()[Grid::kPassable] == "N") return false;
    vimo_Object* p = map.getObj(r, c);
    if (p && p->getKind()[OBJ::kFalls] == "N") return false;
    vimo_Append* a = map.getAppend(r, c);
    return !(a && a->getKind()[Subjoin::kPassable] == "N");
}

inline bool catches(const vimo_Map& map, int r, int c) {
    vimo_Append* a = map.getAppend(r, c);
    return a && a->getKind()[Subjoin::kPassable] != "Y" && a->getKind()[Subjoin::kCatches] == "Y";
}

// A piece that may leave its cell downwards.
inline bool canFallOut(const vimo_Map& map, int r, int c) {
    vimo_Object* p = map.getObj(r, c);
    if (!p || p->getKind()[OBJ::kFalls] != "Y") return false;
    vimo_Append* a = map.getAppend(r, c);
    return !(a && a->getKind()[Subjoin::kPassable] == "N");
}

inline bool reachableVacancy(const vimo_Map& map, int r, int c) {
    if (!lets(map, r, c) && !catches(map, r, c)) return false;
    // Straight from above: through empty passable cells to a falling piece or past the top edge.
    bool straight = true;
    for (int rr = r - 1; rr >= 0; --rr) {
        if (map.getObj(rr, c)) {
            straight = canFallOut(map, rr, c);
            break;
        }
        if (!lets(map, rr, c) || isHole(map, rr, c)) {
            straight = false;
            break;
        }
    }
    if (straight) return true;
    // Diagonally from a falling piece above-left or above-right.
    for (int dc : {-1, 1}) {
        const int cc = c + dc;
        if (r > 0 && map.isInside(r - 1, cc) && canFallOut(map, r - 1, cc)) return true;
    }
    return false;
}

inline int runThrough(const vimo_Map& map, vimo_Object* p, int dr, int dc) {
    int n = 1;
    for (int s : {-1, 1}) {
        int r = p->getRow() + s * dr, c = p->getCol() + s * dc;
        while (map.isInside(r, c) && map.getObj(r, c) &&
               map.getObj(r, c)->getKind()[OBJ::kColour] == p->getKind()[OBJ::kColour]) {
            ++n;
            r += s * dr;
            c += s * dc;
        }
    }
    return n;
}

inline std::string violation(const vimo_Map& map, bool idle) {
    std::set<const vimo_Object*> seen;
    std::ostringstream out;
    for (int r = 0; r < map.getRows(); ++r) {
        for (int c = 0; c < map.getCols(); ++c) {
            vimo_Object* p = map.getObj(r, c);
            if (!p) continue;
            if (isHole(map, r, c))
                out << "a piece stands in the hole (" << r << "," << c << ")";
            else if (p->getRow() != r || p->getCol() != c)
                out << "piece in cell (" << r << "," << c << ") says it stands at (" << p->getRow() << ","
                    << p->getCol() << ")";
            else if (!seen.insert(p).second)
                out << "a piece is listed twice, again at (" << r << "," << c << ")";
            else if (p->getParent() != &map)
                out << "the piece at (" << r << "," << c << ") is not on the board";
            if (!out.str().empty()) return out.str();
        }
    }
    if (!idle) return "";
    for (int r = 0; r < map.getRows(); ++r) {
        for (int c = 0; c < map.getCols(); ++c) {
            vimo_Object* p = map.getObj(r, c);
            if (!p && !isHole(map, r, c) && reachableVacancy(map, r, c)) {
                out << "idle board keeps the reachable vacancy (" << r << "," << c << ")";
                return out.str();
            }
            if (p && p->getKind().isYes(OBJ::kRemovable) &&
                (runThrough(map, p, 0, 1) >= 3 || runThrough(map, p, 1, 0) >= 3)) {
                out << "idle board keeps a run of three through (" << r << "," << c << ")";
                return out.str();
            }
        }
    }
    return "";
}

}  // namespace match_invariant
