// Long games of random legal swaps on boards with holes, stones, crates, cages, ice, nets and ground:
// after every frame the board invariant holds, every move settles, and the board is never left without
// a move while it stays playable.

#include "tests/game/MatchFixture.h"

// Each instance plays one whole game of forty moves, and its integer parameter is the random seed,
// so a failing seed can be played again on its own.
class MatchSoakTest : public MatchFixture, public ::testing::WithParamInterface<int> {
protected:
    // Neighbouring pairs whose exchange forms a run or sets off a special pair.
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> legalSwaps() {
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> out;
        vimo_MoveMode* m = mode();
        for (int r = 0; r < map_->getRows(); ++r) {
            for (int c = 0; c < map_->getCols(); ++c) {
                // Looking only right and down meets every neighbouring pair once: the pair
                // (2,3)-(2,4) is tried from (2,3) and not again from (2,4).
                for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    if (!map_->isInside(r + dr, c + dc)) continue;
                    vimo_Object* a = at(r, c);
                    vimo_Object* b = at(r + dr, c + dc);
                    if (!a || !b || !m->isCanMove(a) || !m->isCanMove(b)) continue;
                    const bool ball = (a->getObjSkillType() == SkillType::Caiqiu && m->isCanRemove(b)) ||
                                      (b->getObjSkillType() == SkillType::Caiqiu && m->isCanRemove(a));
                    const bool specials = a->getObjSkillType() != SkillType::Normal &&
                                          b->getObjSkillType() != SkillType::Normal;
                    // A ball beside a removable piece, or two pieces that are both not Normal,
                    // needs no run, so the trial exchange below is skipped for them.
                    bool legal = ball || specials;
                    if (!legal) {
                        // Both pieces stay referenced during the trial, because the first setObj
                        // overwrites the cell of a before the second one gives it a new place.
                        engine::RefPtr<vimo_Object> ka(a), kb(b);
                        map_->setObj(r, c, b);
                        map_->setObj(r + dr, c + dc, a);
                        // The chain search is handed only the piece, so its own row and column
                        // must agree with the cell it now stands in.
                        a->setRow(r + dr), a->setCol(c + dc), b->setRow(r), b->setCol(c);
                        // Either piece can complete a run at its new place, so both are measured
                        // in both directions.
                        for (vimo_Object* p : {a, b}) {
                            std::vector<vimo_Object*> h, v;
                            m->getColChain(p, h);
                            m->getRowChain(p, v);
                            legal = legal || h.size() >= 3 || v.size() >= 3;
                        }
                        // The exchange is undone in the cells and in the pieces; otherwise the
                        // next pair would be judged on a changed board and the game would go on
                        // from it.
                        map_->setObj(r, c, a);
                        map_->setObj(r + dr, c + dc, b);
                        a->setRow(r), a->setCol(c), b->setRow(r + dr), b->setCol(c + dc);
                    }
                    if (legal) out.push_back({{r, c}, {r + dr, c + dc}});
                }
            }
        }
        return out;
    }
};

TEST_P(MatchSoakTest, RandomGameKeepsTheBoardSound) {
    // Seeding comes before the build because random pieces and the choice of swaps below draw from
    // the same lrand48 sequence.
    srand48(GetParam());
    Level level;
    level.tiles = {"XXXXXXXXX", "XOXXXXXOX", "XXXGGGXXX", "XXWXXXWXX", "XXXXOXXXX",
                   "XXXXXXXXX", "XRXXXXXRX", "XXXXXXXXX", "XXXXXXXXX"};
    level.pieces = {"@@@@@@@@@", "@.@@S@@.@", "@@@@@@@@@", "@@@@@@@@@", "@@@@.@@@@",
                    "@K@@@@@J@", "@@@@@@@@@", "@@@@@@@@@", "@@@@@@@@@"};
    level.overlays = {".........", ".........", "..C...D..", ".........", ".........",
                      ".........", "...I.T...", ".........", "........."};
    level.spawn = R"({"A":1,"B":1,"C":1,"D":1,"E":1})";
    build(level);
    ASSERT_TRUE(settle(30.0f));
    int moves = 0;
    for (int step = 0; step < 40; ++step) {
        auto swaps = legalSwaps();
        ASSERT_FALSE(swaps.empty()) << "an idle board always offers a move (reshuffled otherwise)\n"
                                    << describe();
        // The modulo needs the check above: with no swaps it would divide by zero.
        auto [a, b] = swaps[static_cast<size_t>(lrand48()) % swaps.size()];
        swap(a.first, a.second, b.first, b.second);
        ++moves;
        ASSERT_TRUE(settle(30.0f)) << "move " << step;
        // A fault in the twelfth move leaves moves at 12, so the count check after the loop fails
        // along with the fault check.
        if (faults_) break;
    }
    EXPECT_EQ(moves, 40);
    EXPECT_EQ(faults_, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MatchSoakTest, ::testing::Values(1, 2, 3, 4));
