#include "SimPlanner.h"

#include <algorithm>

#include "SimGame.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "level/vimo_HappyLayer.h"
#include "match/vimo_MoveMode.h"

int SimPlanner::firstLook(const SimSwap& s) {
    return s.targetsInRuns * 4 + (s.combination ? 12 : s.longestRun);
}

double SimPlanner::value(const SimLookahead::Outcome& before, const SimLookahead::Outcome& after,
                         bool scoreLevel) {
    if (!after.ok) return -1e9;
    double v = 0;
    if (after.objectiveMet) v += 1e6;
    v += 40.0 * (after.targets - before.targets);
    v += (after.score - before.score) / (scoreLevel ? 10.0 : 100.0);
    v += 15.0 * (after.specials - before.specials);
    // A board left without a move is dealt again: the player loses the specials' places and waits.
    if (!after.moveAfter && !after.objectiveMet) v -= 20;
    return v;
}

SimSwap SimPlanner::choose(SimGame& game, const std::vector<SimSwap>& legal) {
    // The order in which the board offers them, with ties among equal looks broken at random.
    std::vector<std::pair<uint64_t, const SimSwap*>> order;
    for (const SimSwap& s : legal) order.push_back({draw(), &s});
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
        const int fx = firstLook(*x.second), fy = firstLook(*y.second);
        return fx != fy ? fx > fy : x.first < y.first;
    });
    if (order.size() == 1) return *order[0].second;
    const bool scoreLevel = game.layer()->getTargetType() == vimo_HappyLayer::kScoreTarget;
    const SimLookahead::Outcome before = SimLookahead::measure(game, false);
    const SimSwap* best = order[0].second;
    double bestValue = -1e18;
    const uint64_t refills = draw();
    const size_t tried = std::min(order.size(), size_t(kLookahead));
    for (size_t i = 0; i < tried; ++i) {
        // Every candidate sees the same refills, so they are compared on what they do themselves.
        const SimLookahead::Outcome after = SimLookahead::play(game, *order[i].second, refills);
        const double v = value(before, after, scoreLevel);
        if (v > bestValue) {
            bestValue = v;
            best = order[i].second;
        }
    }
    return *best;
}

bool SimPlanner::useProps(SimGame& game) {
    // Only to save a level that would be lost on its last move with one or two targets left.
    const int left = game.targetsLeft();
    if (left < 1 || left > 2) return false;
    if (game.timed() ? game.budgetLeft() > 3 : game.budgetLeft() > 1) return false;
    vimo_Map* map = game.map();
    vimo_MoveMode* mode = game.mode();
    if (!map || !mode) return false;
    for (int r = 0; r < map->getRows(); ++r) {
        for (int c = 0; c < map->getCols(); ++c) {
            vimo_Object* p = map->getObj(r, c);
            const vimo_LowGrid* cell = map->getGrid(r, c);
            if (!p) continue;
            const bool onTarget =
                game.isTarget(p->getKindKey()) || (cell && game.isTarget(cell->getKind().key()));
            if (!onTarget) continue;
            for (PropsSpriteType prop : {PropsSpriteType::Danxiao, PropsSpriteType::Fanwei})
                if (game.useProp(prop, r, c)) return true;
        }
    }
    return false;
}
