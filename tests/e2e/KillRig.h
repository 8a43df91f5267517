#pragma once

// Kills a running game with SIGKILL in the middle of what a player does, and reads back what the next
// start would find: the store must hold each thing done wholly or not at all. Used by the kill test
// (a few hundred kills) and by the soak run (tens of thousands, `make soak-kill`).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameSession.h"
#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "player/EncrytionUtil.h"
#include "player/UserData.h"

namespace killrig {

namespace fs = std::filesystem;

// One thing (or a few in a row) a player does on a level. In `steps`, a line "@" marks a moment
// between two events: every stored state the game may legally leave on disk is one of those moments.
// "@ KEY=VALUE ..." also says what the rules store by that moment; the whole run checks it.
struct Flow {
    const char* name;
    int level;
    std::map<std::string, int> seed;  // plain integers stored before the flow starts
    std::vector<std::string> steps;
};

// A store as the next start reads it: every key with its value decoded (scrambled ones as integers).
using Store = std::map<std::string, std::string>;

struct Counts {
    int kills = 0;
    int tornFiles = 0;
    int halfKept = 0;
    int lostCoins = 0;
    int undone = 0;  // events finished before the kill (their moment was reported) but not on disk
    std::vector<std::string> examples;  // the first few faults, for the failure message
};

inline bool readStore(const fs::path& dir, Store& out) {
    out.clear();
    engine::Settings s;
    s.open(dir.string());
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("settings.txt.corrupt-", 0) == 0) return false;
    for (const auto& [key, value] : s.all()) {
        if (UserData::isScrambledKey(key))
            out[key] = std::to_string(UserData::textToInt(EncrytionUtil::scramble(value.text)));
        else
            out[key] = value.text;
    }
    return true;
}

inline Store only(const Store& store, const std::vector<std::string>& keys) {
    Store out;
    for (const std::string& k : keys) {
        auto it = store.find(k);
        out[k] = it == store.end() ? "(none)" : it->second;
    }
    return out;
}

inline std::string describe(const Store& s) {
    std::string out;
    for (const auto& [k, v] : s) out += k + "=" + v + " ";
    return out;
}

// A game process fed a whole script on standard input; its dumps come back on a pipe.
class Game {
public:
    Game(int level, const fs::path& dataDir) {
        args_ = {VIMO_EXE,     "--headless",
                 "--seed",     "1",
                 "--assets",   e2e::levelAssets().string(),
                 "--data-dir", dataDir.string(),
                 "--level",    std::to_string(level),
                 "--script",   "-"};
    }
    ~Game() { stop(); }

    bool start() {
        int in[2], out[2];
        if (pipe(in) != 0) return false;
        if (pipe(out) != 0) {
            close(in[0]);
            close(in[1]);
            return false;
        }
        std::vector<char*> argv;
        for (auto& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGame_ = in[1];
        fromGame_ = out[0];
        return pid_ > 0;
    }

    void send(const std::string& line) {
        std::string text = line + "\n";
        if (toGame_ >= 0 && ::write(toGame_, text.data(), text.size()) < 0) closeInput();
    }
    void closeInput() {
        if (toGame_ >= 0) close(toGame_);
        toGame_ = -1;
    }

    // One line of output (a dump); false when the game is gone.
    bool readLine(std::string& line) {
        line.clear();
        char c;
        while (fromGame_ >= 0 && ::read(fromGame_, &c, 1) == 1) {
            if (c == '\n') return true;
            line += c;
        }
        return false;
    }

    void killNow() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }

    // Waits for the end; the exit status, or -1 when killed.
    int wait() {
        closeInput();
        if (fromGame_ >= 0) close(fromGame_);
        fromGame_ = -1;
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    void stop() {
        if (pid_ > 0) {
            killNow();
            wait();
        }
        closeInput();
        if (fromGame_ >= 0) close(fromGame_);
    }
    std::vector<std::string> args_;
    pid_t pid_ = -1;
    int toGame_ = -1;
    int fromGame_ = -1;
};

inline void copyStore(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to, ec);
    fs::copy_file(from / "settings.txt", to / "settings.txt", ec);
}

// What the rig learns from one whole run of a flow: the stored states between its events, the keys
// they change, and how long the events take (the span the kills are spread over).
struct Reference {
    std::vector<Store> moments;
    std::vector<std::string> keys;
    double seconds = 0;
    std::string error;
};

class Rig {
public:
    Rig(const Flow& flow, const std::string& tag) : flow_(flow) {
        root_ = fs::path(VIMO_BUILD_DIR) / "kill_data" / (std::string(flow.name) + tag);
        std::error_code ec;
        fs::remove_all(root_, ec);
        fs::create_directories(root_, ec);
    }

    // The store the flow starts from: the game's first start on the level, then the flow's own seed.
    bool prepareSeed() {
        const fs::path seed = root_ / "seed";
        fs::create_directories(seed);
        Game game(flow_.level, seed);
        if (!game.start()) return false;
        game.send("idle 20");
        game.send("quit");
        if (game.wait() != 0) return false;
        engine::Settings s;
        s.open(seed.string());
        for (const auto& [key, value] : flow_.seed) s.setInt(key, value);
        return s.flush();
    }

    // Plays the flow once, stopping at every "@" to read the store from the disk while the game
    // waits for its next line; then once more without stops, to time the span from the first "@".
    Reference reference() {
        Reference ref;
        const fs::path dir = root_ / "reference";
        copyStore(root_ / "seed", dir);
        {
            Game game(flow_.level, dir);
            if (!game.start()) return fail(ref, "the game did not start");
            for (const std::string& step : flow_.steps) {
                if (!isMoment(step)) {
                    game.send(step);
                    continue;
                }
                game.send("dump -");
                std::string line;
                if (!game.readLine(line)) return fail(ref, "the game stopped before a moment");
                Store store;
                if (!readStore(dir, store)) return fail(ref, "the reference run tore its own file");
                const std::string wrong = unmet(step, store);
                if (!wrong.empty()) return fail(ref, "at '" + step + "' the store holds " + wrong);
                ref.moments.push_back(store);
            }
            game.send("quit");
            if (game.wait() != 0) return fail(ref, "the reference run did not end well");
        }
        for (const auto& [key, value] : ref.moments.front()) (void)value, noteKey(ref, key);
        for (const Store& m : ref.moments)
            for (const auto& [key, value] : m) noteKey(ref, key);
        std::vector<std::string> changing;
        for (const std::string& key : ref.keys) {
            for (const Store& m : ref.moments)
                if (only(m, {key}) != only(ref.moments.front(), {key})) {
                    changing.push_back(key);
                    break;
                }
        }
        ref.keys = changing;
        copyStore(root_ / "seed", dir);
        Game timed(flow_.level, dir);
        if (!timed.start()) return fail(ref, "the game did not start");
        sendAll(timed);
        std::string line;
        if (!timed.readLine(line)) return fail(ref, "the timed run gave no first moment");
        const auto from = std::chrono::steady_clock::now();
        timed.wait();
        ref.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        return ref;
    }

    // `kills` runs, `workers` at a time, each killed at a random moment of the flow's events.
    Counts killMany(const Reference& ref, int kills, int workers, unsigned seed) {
        Counts counts;
        std::mutex mutex;
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                std::mt19937 rng(seed * 7919u + unsigned(w));
                const fs::path dir = root_ / ("worker" + std::to_string(w));
                while (next.fetch_add(1) < kills) {
                    const Verdict v = killOnce(ref, dir, rng);
                    std::lock_guard<std::mutex> lock(mutex);
                    ++counts.kills;
                    counts.tornFiles += v.torn;
                    counts.halfKept += v.halfKept;
                    counts.lostCoins += v.lostCoins;
                    counts.undone += v.undone;
                    if (!v.note.empty() && counts.examples.size() < 5) counts.examples.push_back(v.note);
                }
            });
        }
        for (auto& t : threads) t.join();
        return counts;
    }

private:
    struct Verdict {
        bool torn = false, halfKept = false, lostCoins = false, undone = false;
        std::string note;
    };

    Verdict killOnce(const Reference& ref, const fs::path& dir, std::mt19937& rng) {
        Verdict v;
        int reported = 0;
        copyStore(root_ / "seed", dir);
        {
            Game game(flow_.level, dir);
            if (!game.start()) return v;
            sendAll(game);
            std::string line;
            if (!game.readLine(line)) return v;  // the first moment: the flow's events start now
            std::uniform_real_distribution<double> when(0.0, ref.seconds * 1.1);
            const double delay = when(rng);
            timespec pause{static_cast<time_t>(delay), static_cast<long>((delay - long(delay)) * 1e9)};
            nanosleep(&pause, nullptr);
            game.killNow();
            // A moment the game reported before it died follows events it had finished storing.
            reported = 1;
            while (game.readLine(line)) ++reported;
            game.wait();
        }
        Store store;
        if (!readStore(dir, store)) {
            v.torn = true;
            v.note = "a torn file";
            return v;
        }
        const std::vector<std::string> coins = {"USER_GOLD"};
        bool coinsSeen = false;
        for (const Store& m : ref.moments) coinsSeen |= only(m, coins) == only(store, coins);
        v.lostCoins = !coinsSeen;
        const Store kept = only(store, ref.keys);
        int latest = -1;
        for (size_t i = 0; i < ref.moments.size(); ++i)
            if (only(ref.moments[i], ref.keys) == kept) latest = int(i);
        v.halfKept = latest < 0;
        v.undone = !v.halfKept && latest < reported - 1;
        if (v.halfKept) v.note = "half kept: " + describe(kept);
        if (v.undone) v.note = "undone after moment " + std::to_string(reported - 1) + ": " + describe(kept);
        return v;
    }

    void sendAll(Game& game) {
        for (const std::string& step : flow_.steps) game.send(isMoment(step) ? "dump -" : step);
        game.send("quit");
        game.closeInput();
    }

    static bool isMoment(const std::string& step) { return !step.empty() && step[0] == '@'; }

    // The expectations of a moment line that the store does not meet, "" when all are met.
    static std::string unmet(const std::string& step, const Store& store) {
        std::istringstream words(step.substr(1));
        std::string pair, wrong;
        while (words >> pair) {
            const size_t eq = pair.find('=');
            const std::string key = pair.substr(0, eq);
            const Store held = only(store, {key});
            if (held.at(key) != pair.substr(eq + 1)) wrong += key + "=" + held.at(key) + " ";
        }
        return wrong;
    }

    static void noteKey(Reference& ref, const std::string& key) {
        for (const std::string& k : ref.keys)
            if (k == key) return;
        ref.keys.push_back(key);
    }

    static Reference fail(Reference& ref, const std::string& why) {
        ref.error = why;
        return ref;
    }

    Flow flow_;
    fs::path root_;
};

}  // namespace killrig
