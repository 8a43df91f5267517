#pragma once

#include <array>

class vimo_Map;
class vimo_Object;
class vimo_RemoveLogic;

// The search for a swap open to the player on a still board: special pairs first, then the six line
// patterns, anchors in reading order, the first move found wins. The stalemate test and the hint search
// run it in two variants that differ in a few conditions and in one neighbour order. It only reads the
// board and allocates nothing.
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
    bool fromAnchor(Variant variant, int r, int c, Move& move) const;
    bool specialPair(Variant variant, vimo_Object* a, int r, int c, Move& move) const;
    bool linePatterns(Variant variant, vimo_Object* a, int r, int c, Move& move) const;
    bool pairPattern(vimo_Object* a, int pr, int pc, int tr, int tc, const int (&cand)[3][2], int n,
                     Move& move) const;
    bool outerPattern(Variant variant, vimo_Object* a, int o1r, int o1c, int o2r, int o2c,
                      const int (&cand)[3][2], Move& move) const;

    vimo_Object* at(int r, int c) const;
    bool canMove(vimo_Object* p) const;
    static bool sameColour(const vimo_Object* p, const vimo_Object* q);
    static bool removable(const vimo_Object* p);
    static bool ballPartner(const vimo_Object* p);

    const vimo_RemoveLogic& logic;
    const vimo_Map& map;
    int rows, cols;
};
