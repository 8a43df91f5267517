// Figures of a level: the whole-frame cost (update and draw) of its busiest moment — two colour balls
// swapped on a full 9 x 9 board — rendered offscreen at 720 x 1280, and the time from process start to
// the first playable frame of `vimo --level 1`; and the heap allocations of frames at rest (a counting
// allocator stands in for operator new in this binary).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "app/vimo_AppDelegate.h"
#include "app/vimo_ScriptGame.h"
#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
#include "board/vimo_Object.h"
#include "engine/base/RequestRecording.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_EnterGameScene.h"

namespace fs = std::filesystem;

// Every operator new of this process is counted (Mesa's own C allocations are not: they are the driver's).
namespace {
std::atomic<long> gAllocations{0};
}

// The replacement new takes its memory from malloc, so free is the matching release; GCC 12 takes the
// pairing for new with free and warns when it inlines these into the library's deletes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr int kBusyLevel = 990;
constexpr float kFrame = 1.0f / 60.0f;

// A full 9 x 9 board of the six colours without a run, two colour balls side by side in the middle row.
std::string busyLevelJson() {
    const char* rows[9] = {"ABCDEFABC", "BCDEFABCD", "CDEFABCDE", "DEFABCDEF", "EFABNNEFA",
                           "FABCDEFAB", "ABCDEFABC", "BCDEFABCD", "CDEFABCDE"};
    auto grid = [&](auto code) {
        std::string s = "[";
        for (int r = 0; r < 9; ++r) {
            s += r ? ",[" : "[";
            for (int c = 0; c < 9; ++c) s += std::string(c ? "," : "") + "\"" + code(r, c) + "\"";
            s += "]";
        }
        return s + "]";
    };
    return std::string("{\"board\":{\"visibleSize\":{\"width\":9,\"height\":9},\"tiles\":") +
           grid([](int, int) { return std::string("X"); }) +
           ",\"pieces\":" + grid([&](int r, int c) { return std::string(1, rows[r][c]); }) +
           ",\"subjoin\":" + grid([](int, int) { return std::string("@"); }) +
           "},\"Objective\":{\"levelTpye\":1,\"levelCondition\":30,\"targetType\":1,\"target\":999999},"
           "\"gemSpawnChance\":{\"A\":1,\"B\":1,\"C\":1,\"D\":1,\"E\":1,\"F\":1},\"ActionChance\":{\"B\":0,"
           "\"T\":0},"
           "\"levelMasteryScore1\":1000,\"levelMasteryScore2\":2000,\"levelMasteryScore3\":3000}";
}

// The game's content with the busy level added, copied for this run and removed when it ends (each run
// left its 6.6 MB copy behind).
fs::path benchAssets() {
    static const struct Copy {
        fs::path dir = fs::temp_directory_path() / ("vimo_bench_level_" + std::to_string(::getpid()));
        Copy() {
            fs::remove_all(dir);
            fs::copy(VIMO_ASSETS, dir, fs::copy_options::recursive);
            std::ofstream(dir / "vimo_GuankaData" / (std::to_string(kBusyLevel) + ".json"))
                << busyLevelJson();
        }
        ~Copy() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } copy;
    return copy.dir;
}

struct Stage {
    std::unique_ptr<engine::SdlPlatform> platform;
    vimo_StarScene* game = nullptr;
};

// Leaves the running level as the game's end does, pool of piece armatures included, so that each
// wave is measured as the first level of a session. The pool outlives a level in play: the looks it
// keeps still hold the pictures of the level before, on that level's page, and a later level of the
// same session draws from two pages (about 9 calls a frame here instead of 7).
void leaveLevel() {
    vimo_MyArmaturePool::destroyInstance();
    engine::Director::reset();
}

// The level scene running on an offscreen surface, past its objective panel, board still.
bool openBusyLevel(Stage& stage) {
    leaveLevel();
    engine::Files::instance().setAssetRoot(benchAssets().string());
    engine::Settings::instance().openInMemory();
    if (!stage.platform) stage.platform = engine::SdlPlatform::createOffscreen(720, 1280);
    if (!stage.platform) return false;
    engine::Director::instance().setFrameSize({720, 1280});
    engine::Director::instance().setRenderer(stage.platform->renderer());
    vimo_AppDelegate::loadKindTables();
    srand48(1);
    UserData::sharedUserData()->currentLevel = kBusyLevel;
    engine::Director::instance().runWithScene(vimo_StarScene::scene().get());
    stage.game = vimo_ScriptGame::runningLevel();
    for (int i = 0; i < 60 * 5 && !vimo_ScriptGame::isIdle(); ++i)
        engine::Director::instance().drawFrame(kFrame);
    return stage.game && vimo_ScriptGame::isIdle();
}

// CPU time of the game's own thread (Mesa's rasteriser threads are counted by the process time).
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void swapBalls() {
    engine::Vec2 a, b;
    vimo_ScriptGame::cellCentre(4, 4, a);
    vimo_ScriptGame::cellCentre(4, 5, b);
    engine::Director& d = engine::Director::instance();
    d.queueTouchBegan(a);
    d.drawFrame(kFrame);
    for (int i = 1; i <= 6; ++i) {
        d.queueTouchMoved(a + (b - a) * (i / 6.0f));
        d.drawFrame(kFrame);
    }
    d.queueTouchEnded(b);
}

// The level's first frames and the swap's are drawn offscreen without waiting for them: Mesa may still
// be filling them (and the pictures they drew) when the wave begins, and the wave's first frame then
// paid for them (up to 0.9 s of one rasteriser thread). They are finished before the wave is timed.
void finishDrawingBeforeTheWave() {
    glFinish();
}

// Each iteration is one whole frame (queued input, updates, actions and drawing) of the second after
// the two colour balls were swapped; the board is rebuilt, outside the timing, when the wave is over.
// Finished (argument 1): each frame also waits for GL to rasterise it, as a window's present makes it;
// unfinished, Mesa may still be filling one frame when the next begins, or drop one the next clears.
void BM_BusiestFrame(benchmark::State& state) {
    const bool finished = state.range(0) != 0;
    Stage stage;
    if (!openBusyLevel(stage)) {
        state.SkipWithError("no offscreen GL or the level did not come to play");
        return;
    }
    swapBalls();
    finishDrawingBeforeTheWave();
    int framesInWave = 0;
    double drawCalls = 0, maxMs = 0, totalMs = 0, cpuMs = 0;
    int waveScore = 0;
    long frames = 0;
    for (auto _ : state) {
        const double cpu0 = threadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        engine::Director::instance().drawFrame(kFrame);
        if (finished) glFinish();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        cpuMs += threadCpuMs() - cpu0;
        maxMs = std::max(maxMs, ms);
        totalMs += ms;
        drawCalls += stage.platform->renderer()->drawCallsLastFrame();
        ++frames;
        if (++framesInWave >= 60) {
            state.PauseTiming();
            // The wave's points show that the two balls did clear the board.
            if (vimo_StarScene* game = vimo_ScriptGame::runningLevel())
                waveScore = game->getHappyLayer()->getScore();
            openBusyLevel(stage);
            swapBalls();
            finishDrawingBeforeTheWave();
            framesInWave = 0;
            state.ResumeTiming();
        }
    }
    state.counters["draw_calls"] = benchmark::Counter(drawCalls / std::max(1L, frames));
    state.counters["frame_ms_mean"] = benchmark::Counter(totalMs / std::max(1L, frames));
    state.counters["frame_ms_max"] = benchmark::Counter(maxMs);
    state.counters["score_after_one_second"] = benchmark::Counter(waveScore);
    state.counters["game_thread_cpu_ms"] = benchmark::Counter(cpuMs / std::max(1L, frames));
    leaveLevel();
}
BENCHMARK(BM_BusiestFrame)
    ->ArgName("finished")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(240);

enum class Rest { Menu, LevelBeforeHint, LevelHint };

// Pieces of the level's board running an action: at rest none does (their idle movements are
// armatures); the hint's pulse runs one on each piece it shows.
int piecesRunningActions() {
    vimo_StarScene* game = vimo_ScriptGame::runningLevel();
    vimo_Map* map = game ? game->getMap() : nullptr;
    int n = 0;
    for (int r = 0; map && r < map->getRows(); ++r)
        for (int c = 0; c < map->getCols(); ++c)
            if (vimo_Object* p = map->getObj(r, c)) n += p->getNumberOfRunningActions() > 0;
    return n;
}

// Heap allocations of the frames of a screen left alone: the main menu once its entrance is over, a
// level between its objective panel and its first hint (its pieces' idle movements play), and a level
// from half a second before its first hint (5 s after the level began) to the end of the hint's pulse
// (0.4 s): the frame in which the hint begins and the worst of the pulse's later frames are reported on
// their own.
void BM_AllocationsAtRest(benchmark::State& state) {
    const auto rest = static_cast<Rest>(state.range(0));
    // The game as played, with no script attached, keeps no record of its sound requests. On (the
    // default, for tests), the record of effect names grows with every effect asked for, and its vector
    // allocates each time it doubles: once in a while in whatever frame asks for the next effect (the
    // hint's "tips" sound in one of four hints, in one run).
    struct NoRecording {
        NoRecording() { engine::RequestRecording::setEnabled(false); }
        ~NoRecording() { engine::RequestRecording::setEnabled(true); }
    } asPlayed;
    Stage stage;
    engine::Director& d = engine::Director::instance();
    if (rest == Rest::Menu) {
        if (!openBusyLevel(stage)) {
            state.SkipWithError("no offscreen GL");
            return;
        }
        d.replaceScene(vimo_EnterGameScene::scene().get());
        for (int i = 0; i < 60 * 5; ++i) d.drawFrame(kFrame);
    } else if (!openBusyLevel(stage)) {
        state.SkipWithError("no offscreen GL or the level did not come to play");
        return;
    }
    // openBusyLevel stops once the board takes swaps (game time counts from the level's start).
    constexpr int kPulseFrames = 24;
    long frames = 0, allocations = 0, worst = 0, drawn = 0, hints = 0, hintStartWorst = 0, pulseWorst = 0;
    bool reopen = rest == Rest::LevelHint, pulsing = false;
    int pulseFrames = 0;
    for (auto _ : state) {
        if (reopen) {
            state.PauseTiming();
            openBusyLevel(stage);
            while (d.getTotalTime() < 4.5) d.drawFrame(kFrame);
            reopen = pulsing = false;
            pulseFrames = 0;
            state.ResumeTiming();
        }
        if (rest == Rest::LevelBeforeHint && d.getTotalTime() > 4.5) {
            state.PauseTiming();
            openBusyLevel(stage);
            state.ResumeTiming();
        }
        const long before = gAllocations.load();
        drawn += d.drawFrame(kFrame) ? 1 : 0;
        const long n = gAllocations.load() - before;
        allocations += n;
        worst = std::max(worst, n);
        ++frames;
        if (rest != Rest::LevelHint) continue;
        const bool pulseNow = piecesRunningActions() > 0;
        if (pulseNow && !pulsing) {
            ++hints;
            hintStartWorst = std::max(hintStartWorst, n);
        } else if (pulsing) {
            pulseWorst = std::max(pulseWorst, n);
        }
        pulsing = pulsing || pulseNow;
        if (pulsing && ++pulseFrames >= kPulseFrames) reopen = true;
    }
    state.counters["allocations_per_frame"] = benchmark::Counter(double(allocations) / std::max(1L, frames));
    state.counters["allocations_worst_frame"] = benchmark::Counter(double(worst));
    state.counters["drawn_share"] = benchmark::Counter(double(drawn) / std::max(1L, frames));
    if (rest == Rest::LevelHint) {
        state.counters["hints_shown"] = benchmark::Counter(double(hints));
        state.counters["hint_start_frame_allocations"] = benchmark::Counter(double(hintStartWorst));
        state.counters["hint_pulse_worst_frame"] = benchmark::Counter(double(pulseWorst));
    }
    leaveLevel();
}
BENCHMARK(BM_AllocationsAtRest)
    ->ArgName("menu0_level1_hint2")
    ->Arg(int(Rest::Menu))
    ->Arg(int(Rest::LevelBeforeHint))
    ->Arg(int(Rest::LevelHint))
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(240);

std::string vimoExe() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return "vimo";
    self[n] = 0;
    return (fs::path(self).parent_path() / "vimo").string();
}

// Wall time from starting the process to the first frame where level 1 takes a swap, read as the
// moment its dump arrives: the loading hand-over and the objective panel run on the virtual clock, so
// this is the real start-up and build cost (the game time of the same moment is reported too).
// Argument 1 renders every frame offscreen (--render), argument 0 runs without drawing.
void BM_StartToFirstPlayableFrame(benchmark::State& state) {
    const std::string exe = vimoExe();
    const bool render = state.range(0) == 1;
    const fs::path script =
        fs::temp_directory_path() / ("vimo_bench_start_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(script) << "idle 30\ndump -\nquit\n";
    const fs::path data = fs::temp_directory_path() / ("vimo_bench_data_" + std::to_string(::getpid()));
    double gameSeconds = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        const std::string cmd = "'" + exe + "' --headless" + std::string(render ? " --render" : "") +
                                " --seed 1 --level 1 --assets '" + std::string(VIMO_ASSETS) +
                                "' --data-dir '" + data.string() + "' --script '" + script.string() +
                                "' 2>/dev/null";
        const auto t0 = std::chrono::steady_clock::now();
        FILE* game = popen(cmd.c_str(), "r");
        char line[1 << 16];
        const bool got = game && fgets(line, sizeof(line), game);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        if (game) pclose(game);
        if (!got || std::string(line).find("\"playing\"") == std::string::npos) {
            state.SkipWithError("level 1 did not reach play");
            break;
        }
        gameSeconds = std::atof(line + std::string(line).find(':') + 1);
    }
    state.counters["game_seconds"] = benchmark::Counter(gameSeconds);
    fs::remove(script);
    fs::remove_all(data);
}
BENCHMARK(BM_StartToFirstPlayableFrame)
    ->ArgName("render")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
