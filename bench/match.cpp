// Figures of the match engine, headless (no renderer): the cost of one idle scan for runs plus the
// stalemate test on a full 9 x 9 board, and how many simulated moves per second a game reaches with
// random legal swaps on a full board, cascades, refills and reshuffles included.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "match/vimo_MoveMode.h"
#include "match/vimo_MoveSearch.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kStillLevel = 991;   // given pieces: no run and no move anywhere (the test searches all)
constexpr int kRandomLevel = 992;  // random pieces of six kinds

std::string levelJson(bool random) {
    // Builds a 9 x 9 JSON array of arrays, asking code(r, c) for the text of each cell. The comma
    // goes before every row and cell but the first, so none trails: [["A","B",...],["C","D",...]].
    auto grid = [&](auto code) {
        std::string s = "[";
        for (int r = 0; r < 9; ++r) {
            s += r ? ",[" : "[";
            for (int c = 0; c < 9; ++c) s += std::string(c ? "," : "") + "\"" + code(r, c) + "\"";
            s += "]";
        }
        return s + "]";
    };
    // Columns of two alternating kinds, neighbouring columns shifted: no swap lines up three.
    const std::string kinds = "ABCD";
    // Since (c + 2 * r) % 4 is 0 at (0, 0) and 2 at (1, 0), row 0 starts A B C D and row 1 starts
    // C D A B. Column 0 then holds just A and C, and column 1 just B and D.
    auto piece = [&](int r, int c) {
        return random ? std::string("@") : std::string(1, kinds[(c + 2 * r) % 4]);
    };
    return std::string("{\"board\":{\"visibleSize\":{\"width\":9,\"height\":9},\"tiles\":") +
           grid([](int, int) { return std::string("X"); }) + ",\"pieces\":" + grid(piece) +
           ",\"subjoin\":" + grid([](int, int) { return std::string("@"); }) +
           "},\"Objective\":{\"levelTpye\":1,\"levelCondition\":999,\"targetType\":1,\"target\":99999999},"
           "\"gemSpawnChance\":{\"A\":1,\"B\":1,\"C\":1,\"D\":1,\"E\":1,\"F\":1},\"ActionChance\":{},"
           "\"levelMasteryScore1\":1,\"levelMasteryScore2\":2,\"levelMasteryScore3\":3}";
}

// The static root is built on the first call, so both benchmarks share one copy of the assets and
// the extra levels stay out of the source folder. The process id keeps runs at the same time
// apart.
fs::path benchAssets() {
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("vimo_bench_match_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(VIMO_ASSETS, dir, fs::copy_options::recursive);
        // The temporary stream closes at the end of the statement, so the level file is complete
        // before any board is opened.
        std::ofstream(dir / "vimo_GuankaData" / (std::to_string(kStillLevel) + ".json")) << levelJson(false);
        std::ofstream(dir / "vimo_GuankaData" / (std::to_string(kRandomLevel) + ".json")) << levelJson(true);
        return dir;
    }();
    return root;
}

struct Game {
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<vimo_Map> map;
    // The cast is unchecked: it holds only while the map's remove logic is a vimo_MoveMode.
    vimo_MoveMode* mode() const { return static_cast<vimo_MoveMode*>(map->getRemoveLogic()); }
};

// The reset comes first because neither benchmark below resets the Director when it ends. The
// asset root must be set before the tables and the map are loaded, as the added levels exist only
// in the copied folder.
Game openBoard(int level) {
    engine::Log::setLevel(engine::LogLevel::Off);
    engine::Director::reset();
    engine::Files::instance().setAssetRoot(benchAssets().string());
    engine::Settings::instance().openInMemory();
    vimo_GridCsvData::SharedGridData()->initData();
    vimo_ObjectCsvData::SharedGameObjData()->initData();
    vimo_AppendCsvData::SharedGameSubjoinData()->initData();
    vimo_ActionCsvData::SharedActionData()->initData();
    Game g;
    g.scene = engine::Scene::create();
    g.map = vimo_Map::create(level);
    g.scene->addChild(g.map.get());
    vimo_Map* board = g.map.get();
    // The map's update is driven by this timer on the scene. The lambda holds a raw pointer, so
    // the map has to live as long as the timer; the scene and Game both keep it.
    g.scene->schedule("board", [board](float dt) { board->update(dt); });
    engine::Director::instance().runWithScene(g.scene.get());
    return g;
}

// One busy piece is enough to answer false. Cells without a piece are skipped, so a gap alone does
// not count as busy; the last test covers what no single piece shows, the touch lock and a
// reshuffle.
bool isIdle(const Game& g) {
    const vimo_Map& m = *g.map;
    for (int r = 0; r < m.getRows(); ++r)
        for (int c = 0; c < m.getCols(); ++c)
            if (vimo_Object* p = m.getObj(r, c))
                if (p->getActionByTag(100) || p->getActionByTag(600) || p->getIsMoveing() ||
                    p->getIsRemoveing() || p->getIsNeedRemove())
                    return false;
    return g.mode()->getCanTouch() && !g.mode()->getIsShuffling();
}

// Every neighbouring pair whose exchange would form a run or set off a special pair.
std::vector<std::pair<vimo_Object*, vimo_Object*>> legalSwaps(const Game& g) {
    std::vector<std::pair<vimo_Object*, vimo_Object*>> out;
    vimo_Map& m = *g.map;
    vimo_MoveMode* mode = g.mode();
    for (int r = 0; r < m.getRows(); ++r) {
        for (int c = 0; c < m.getCols(); ++c) {
            // Looking only at the next column and the next row lists each neighbouring pair once.
            // At the far edges isInside fails, b stays null and the pair is skipped.
            for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                vimo_Object* a = m.getObj(r, c);
                vimo_Object* b = m.isInside(r + dr, c + dc) ? m.getObj(r + dr, c + dc) : nullptr;
                if (!a || !b || !mode->isCanMove(a) || !mode->isCanMove(b)) continue;
                const bool ball =
                    a->getObjSkillType() == SkillType::Caiqiu || b->getObjSkillType() == SkillType::Caiqiu;
                const bool bothSpecial =
                    a->getObjSkillType() != SkillType::Normal && b->getObjSkillType() != SkillType::Normal;
                bool runs = ball || bothSpecial;
                if (!runs) {
                    // The exchange is tried on the real board. These references keep both pieces
                    // alive while their cells are overwritten: after the first setObj, a is in no
                    // cell.
                    engine::RefPtr<vimo_Object> ka(a), kb(b);
                    m.setObj(r, c, b);
                    m.setObj(r + dr, c + dc, a);
                    // The chain searches are given only the piece, so its stored row and column
                    // must agree with its trial cell.
                    a->setRow(r + dr), a->setCol(c + dc), b->setRow(r), b->setCol(c);
                    for (vimo_Object* p : {a, b}) {
                        std::vector<vimo_Object*> h, v;
                        mode->getColChain(p, h);
                        mode->getRowChain(p, v);
                        runs = runs || h.size() >= 3 || v.size() >= 3;
                    }
                    // Cells and stored positions are put back whether or not a run was found;
                    // otherwise the next pair would be tested on a changed board.
                    m.setObj(r, c, a);
                    m.setObj(r + dr, c + dc, b);
                    a->setRow(r), a->setCol(c), b->setRow(r + dr), b->setCol(c + dc);
                }
                if (runs) out.push_back({a, b});
            }
        }
    }
    return out;
}

// Feeds the touches straight to the map, with no frame between them. Both ends are read before the
// first touch, so the path stays fixed even if the pieces shift; for a distance of 100 the moves
// land at 25, 50, 75 and 100.
void drag(const Game& g, vimo_Object* a, vimo_Object* b) {
    engine::Touch t;
    const engine::Vec2 from = a->getPosition(), to = b->getPosition();
    t.location = from;
    g.map->TouchBegan(t);
    for (int i = 1; i <= 4; ++i) {
        t.location = from + (to - from) * (i / 4.0f);
        g.map->TouchMoved(t);
    }
    g.map->TouchEnded(t);
}

// One idle frame's match work on a still, full board: the scan finds no run and the stalemate test
// walks every anchor without finding a move.
void BM_IdleScanAndStalemateTest(benchmark::State& state) {
    Game g = openBoard(kStillLevel);
    // One frame is stepped before the timed loop, so the scene's first-frame work is not measured.
    engine::Director::instance().drawFrame(kFrame);
    vimo_MoveMode* mode = g.mode();
    int answer = 0;
    for (auto _ : state) {
        mode->CheckAndRemoveChain();
        answer += mode->CheckGameStalemate();
    }
    benchmark::DoNotOptimize(answer);
    // This is the sum of the answers over all iterations, not an average.
    state.counters["moves_found"] = answer;
    state.SetLabel("9x9, no run, no move");
}
BENCHMARK(BM_IdleScanAndStalemateTest);

// Random legal swaps, each played until the board is idle again (cascades, refills and reshuffles).
void BM_SimulatedMoves(benchmark::State& state) {
    // Seeding before the board opens also fixes any lrand48 draws made while it is built. The
    // benchmark library may call this function several times, and each call starts from the same
    // seed.
    srand48(12345);
    Game g = openBoard(kRandomLevel);
    // Lets the opening board settle untimed, for at most 600 frames or 10 seconds of game time.
    for (int i = 0; i < 600 && !isIdle(g); ++i) engine::Director::instance().drawFrame(kFrame);
    long moves = 0, frames = 0;
    for (auto _ : state) {
        // The list is rebuilt for each move because its raw pointers may not outlive the frames
        // that follow. Its cost is part of the measured time.
        auto swaps = legalSwaps(g);
        // The test also guards the modulo against an empty list. With no legal swap the frames
        // below still run, which gives the board time to reshuffle, but no move is counted.
        if (!swaps.empty()) {
            auto [a, b] = swaps[static_cast<size_t>(lrand48()) % swaps.size()];
            drag(g, a, b);
            ++moves;
        }
        int f = 0;
        // At least one frame runs before the idle test, since the board can still look idle right
        // after the drag. The limit of 3600 frames, one minute of game time, ends a move that
        // never settles.
        do {
            engine::Director::instance().drawFrame(kFrame);
            ++f;
        } while (!isIdle(g) && f < 60 * 60);
        frames += f;
    }
    state.counters["moves_per_s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    // The divisor is at least 1, so a run without any legal swap does not divide by zero.
    state.counters["frames_per_move"] = benchmark::Counter(static_cast<double>(frames) / std::max(1L, moves));
    state.SetLabel("9x9, six kinds, headless");
}
BENCHMARK(BM_SimulatedMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
