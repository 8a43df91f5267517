#include "match/vimo_MoveSearch.h"

#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "match/vimo_RemoveLogic.h"

namespace {
constexpr int kColour = 1;
constexpr int kRemovable = 3;
constexpr int kMayBecomeSpecial = 12;

bool isLineSpecial(SkillType s) {
    return s == SkillType::H || s == SkillType::V || s == SkillType::HV;
}
}  // namespace

vimo_MoveSearch::vimo_MoveSearch(const vimo_RemoveLogic& l, const vimo_Map& m)
    : logic(l), map(m), rows(m.getRows()), cols(m.getCols()) {}

vimo_Object* vimo_MoveSearch::at(int r, int c) const {
    if (r < 0 || r >= rows || c < 0 || c >= cols) return nullptr;
    return map.getObj(r, c);
}

bool vimo_MoveSearch::canMove(vimo_Object* p) const {
    return p && logic.isCanMove(p);
}

bool vimo_MoveSearch::sameColour(const vimo_Object* p, const vimo_Object* q) {
    return p && q && p->getKind()[kColour] == q->getKind()[kColour];
}

bool vimo_MoveSearch::removable(const vimo_Object* p) {
    return p && p->getKind().isYes(kRemovable);
}

// The swap sets a colour ball off with an ordinary piece only when that piece can be removed (a cake
// cannot), so the search must not count such a pair or the board would wait for ever on a move that
// only answers "error".
bool vimo_MoveSearch::ballPartner(const vimo_Object* p) {
    if (!p->getKind().isYes(kMayBecomeSpecial)) return false;
    return p->getObjSkillType() != SkillType::Normal || removable(p);
}

bool vimo_MoveSearch::find(Variant variant, Move* out) const {
    Move move;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (!fromAnchor(variant, r, c, move)) continue;
            move.anchorRow = r;
            move.anchorCol = c;
            if (out) *out = move;
            return true;
        }
    }
    return false;
}

bool vimo_MoveSearch::fromAnchor(Variant variant, int r, int c, Move& move) const {
    vimo_Object* a = at(r, c);
    if (!a) return false;
    if (canMove(a) && specialPair(variant, a, r, c, move)) return true;
    if (variant == Variant::Hint && !removable(a)) return false;
    return linePatterns(variant, a, r, c, move);
}

bool vimo_MoveSearch::specialPair(Variant variant, vimo_Object* a, int r, int c, Move& move) const {
    const SkillType skill = a->getObjSkillType();
    const bool ball = skill == SkillType::Caiqiu;
    if (!ball && !isLineSpecial(skill)) return false;
    // Right and left first; then above before below, except that the hint search looks below first
    // for a row or column special.
    const int first = (!ball && variant == Variant::Hint) ? 1 : -1;
    const int around[4][2] = {{r, c + 1}, {r, c - 1}, {r + first, c}, {r - first, c}};
    for (const auto& cell : around) {
        vimo_Object* n = at(cell[0], cell[1]);
        if (!canMove(n)) continue;
        const SkillType ns = n->getObjSkillType();
        const bool pairs = ball ? ballPartner(n) : (isLineSpecial(ns) || ns == SkillType::Caiqiu);
        if (!pairs) continue;
        move.count = 2;
        move.pieces = {a, n, nullptr};
        move.pattern = 0;
        return true;
    }
    return false;
}

bool vimo_MoveSearch::pairPattern(vimo_Object* a, int pr, int pc, int tr, int tc, const int (&cand)[3][2],
                                  int n, Move& move) const {
    vimo_Object* second = at(pr, pc);
    if (!sameColour(a, second) || !removable(a) || !canMove(at(tr, tc))) return false;
    for (int i = 0; i < n; ++i) {
        vimo_Object* q = at(cand[i][0], cand[i][1]);
        if (canMove(q) && sameColour(a, q)) {
            move.count = 3;
            move.pieces = {a, second, q};
            return true;
        }
    }
    return false;
}

bool vimo_MoveSearch::outerPattern(Variant variant, vimo_Object* a, int o1r, int o1c, int o2r, int o2c,
                                   const int (&cand)[3][2], Move& move) const {
    vimo_Object* o1 = at(o1r, o1c);
    vimo_Object* o2 = at(o2r, o2c);
    if (!canMove(a) || !o1 || !o2 || !sameColour(o1, o2)) return false;
    if (variant == Variant::Stalemate && !removable(o1)) return false;
    for (int i = 0; i < 2; ++i) {
        vimo_Object* q = at(cand[i][0], cand[i][1]);
        if (canMove(q) && sameColour(o1, q)) {
            move.count = 3;
            move.pieces = {o1, o2, q};
            return true;
        }
    }
    return false;
}

bool vimo_MoveSearch::linePatterns(Variant variant, vimo_Object* a, int r, int c, Move& move) const {
    const int p1[3][2] = {{r - 1, c - 1}, {r + 1, c - 1}, {r, c - 2}};
    const int p2[3][2] = {{r - 1, c + 1}, {r + 1, c + 1}, {r, c + 2}};
    const int p3[3][2] = {{r + 1, c - 1}, {r + 1, c + 1}, {r + 2, c}};
    const int p4[3][2] = {{r - 1, c - 1}, {r - 1, c + 1}, {r - 2, c}};
    const int p5[3][2] = {{r - 1, c}, {r + 1, c}, {0, 0}};
    const int p6[3][2] = {{r, c - 1}, {r, c + 1}, {0, 0}};
    auto tag = [&](int pattern) {
        move.pattern = pattern;
        return true;
    };
    if (pairPattern(a, r, c + 1, r, c - 1, p1, 3, move)) return tag(1);
    if (pairPattern(a, r, c - 1, r, c + 1, p2, 3, move)) return tag(2);
    if (pairPattern(a, r - 1, c, r + 1, c, p3, 3, move)) return tag(3);
    if (pairPattern(a, r + 1, c, r - 1, c, p4, 3, move)) return tag(4);
    if (outerPattern(variant, a, r, c - 1, r, c + 1, p5, move)) return tag(5);
    if (outerPattern(variant, a, r - 1, c, r + 1, c, p6, move)) return tag(6);
    return false;
}
