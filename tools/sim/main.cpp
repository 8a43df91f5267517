// vimo-sim: plays a level many times in-process with the game's own board, match engine and level
// rules, on the virtual clock without drawing, and prints one JSON line of figures per level.
//
//   vimo-sim --level N [--games G] [--seed S] [--strategy greedy|random|planner] [--jobs J] [--assets DIR]
//   vimo-sim --all ...                 every level, one line each
//   --script-out FILE                  game 0's commands as a `vimo --script` file, and FILE.json the
//                                      dump's "level" and "board" members when its play ended
//   --games-out FILE                   one JSON line a game appended to FILE (for tuning the levels)
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "SimGame.h"
#include "SimReport.h"
#include "SimRunner.h"
#include "SimStrategy.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/storage/Files.h"
#include "screens/vimo_GuankaScene.h"

namespace {

struct Options {
    int level = 0;
    bool all = false;
    int games = 100;
    long seed = 1;
    std::string strategy = "planner";
    int jobs = 1;
    std::string assets;
    std::string scriptOut;
    std::string gamesOut;
};

const char* kUsage =
    "usage: vimo-sim --level N | --all [--games G] [--seed S] [--strategy greedy|random|planner] [--jobs J]\n"
    "                [--assets DIR] [--script-out FILE] [--games-out FILE]\n";

bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--all") {
            o.all = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = a + " needs a value";
            return false;
        }
        const char* v = argv[++i];
        long n = 0;
        if (a == "--level" && parseInt(v, 1, 9999, n)) {
            o.level = int(n);
        } else if (a == "--games" && parseInt(v, 1, 10000000, n)) {
            o.games = int(n);
        } else if (a == "--seed" && parseInt(v, 0, 2147483647L, n)) {
            o.seed = n;
        } else if (a == "--jobs" && parseInt(v, 1, 256, n)) {
            o.jobs = int(n);
        } else if (a == "--strategy" && SimStrategy::create(v, 0)) {
            o.strategy = v;
        } else if (a == "--assets") {
            o.assets = v;
        } else if (a == "--script-out") {
            o.scriptOut = v;
        } else if (a == "--games-out") {
            o.gamesOut = v;
        } else {
            error = "bad option or value: " + a + " " + v;
            return false;
        }
    }
    if (!o.all && o.level == 0) {
        error = "--level N or --all is needed";
        return false;
    }
    return true;
}

// Game i of a run plays the game's seed S + i, as `vimo --seed S+i` would; the strategy's own draws
// come from a seed of its own for that game.
uint64_t strategySeed(long gameSeed, int level) {
    return uint64_t(gameSeed) * 0x9E3779B97F4A7C15ULL ^ (uint64_t(level) << 32) ^ 0x5851F42D4C957F2DULL;
}

void writeScript(const Options& o, int level, long seed, const SimGame& game) {
    std::ofstream f(o.scriptOut, std::ios::trunc);
    f << "# vimo --headless --seed " << seed << " --level " << level << " --script " << o.scriptOut << "\n";
    for (const std::string& line : game.script()) f << line << "\n";
    std::ofstream(o.scriptOut + ".json", std::ios::trunc) << game.endOfPlay() << "\n";
}

SimResult playOne(const Options& o, int level, int index) {
    const long seed = o.seed + index;
    SimGame game(level, seed);
    auto strategy = SimStrategy::create(o.strategy, strategySeed(seed, level));
    if (!game.open()) {
        SimResult r;
        r.level = level;
        r.seed = seed;
        r.fault = 1;
        return r;
    }
    SimResult r = game.play(*strategy);
    if (index == 0 && !o.scriptOut.empty()) writeScript(o, level, seed, game);
    return r;
}

void writeGames(const std::string& path, const std::string& strategy, const std::vector<SimResult>& games) {
    std::ofstream f(path, std::ios::app);
    for (const SimResult& g : games) {
        f << "{\"level\":" << g.level << ",\"seed\":" << g.seed << ",\"strategy\":\"" << strategy
          << "\",\"won\":" << g.won << ",\"movesUsed\":" << g.movesUsed << ",\"stars\":" << g.stars
          << ",\"score\":" << g.score << ",\"reshuffles\":" << g.reshuffles << ",\"timed\":" << g.timed
          << ",\"secondsStart\":" << g.secondsStart << ",\"secondsAtEnd\":" << g.secondsAtEnd
          << ",\"secondsGained\":" << g.secondsGained << ",\"propsUsed\":" << g.propsUsed
          << ",\"fault\":" << g.fault << "}\n";
    }
}

std::string runLevel(const Options& o, int level) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto results = SimRunner::run(o.games, o.jobs, [&](int i) { return playOne(o, level, i); });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!o.gamesOut.empty()) writeGames(o.gamesOut, o.strategy, results);
    return SimReport::json(level, o.strategy, o.seed, results, wall);
}

bool isDirectory(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "vimo-sim: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    engine::Files& files = engine::Files::instance();
    if (!o.assets.empty()) {
        if (!isDirectory(o.assets)) {
            std::fprintf(stderr, "vimo-sim: assets folder '%s' does not exist\n", o.assets.c_str());
            return 2;
        }
        files.setAssetRoot(o.assets);
    } else if (!files.findDefaultAssetRoot(argv[0])) {
        files.setAssetRoot(VIMO_SOURCE_ASSETS);
    }
    // The game's warnings are the content's business, not the figures'.
    engine::Log::setLevel(engine::LogLevel::Error);
    // Nothing is drawn: a picture's size is all the game reads of it.
    engine::Texture::setPixelsNeeded(false);
    if (!o.all) {
        std::printf("%s\n", runLevel(o, o.level).c_str());
        return 0;
    }
    const int count = vimo_GuankaScene::levelCount();
    for (int level = 1; level <= count; ++level) {
        std::printf("%s\n", runLevel(o, level).c_str());
        std::fflush(stdout);
    }
    return 0;
}
