#pragma once

// A running game process driven command by command through `--script -`, for scripted sessions of
// levels: each dump is read back as a JSON document.

#include <poll.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// The real assets with the fixture levels of this folder laid over them (levels 901..), copied once.
inline fs::path levelAssets() {
    // A static local is initialised once per process, so all sessions of one test program share
    // this directory. A fixture written into it later is seen by the sessions started after that.
    static const fs::path root = [] {
        fs::path dir = fs::path(VIMO_BUILD_DIR) / "e2e_level_assets";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::copy(VIMO_ASSETS, dir, fs::copy_options::recursive, ec);
        if (ec) fprintf(stderr, "copying the assets into %s failed: %s\n", dir.c_str(), ec.message().c_str());
        // The iterator is built without an error code, so a missing fixture folder throws, while a
        // failed copy is only printed and the loop goes on.
        for (const auto& entry : fs::directory_iterator(fs::path(VIMO_TEST_DATA) / "levels")) {
            fs::copy_file(entry.path(), dir / "vimo_GuankaData" / entry.path().filename(),
                          fs::copy_options::overwrite_existing, ec);
            if (ec) fprintf(stderr, "copying %s failed: %s\n", entry.path().c_str(), ec.message().c_str());
        }
        return dir;
    }();
    return root;
}

inline fs::path freshDataDir(const std::string& name) {
    // The directory is emptied on each call, so a session starts without saved state. Two sessions
    // alive at once need different names, or the second would wipe the data of the first.
    fs::path dir = fs::path(VIMO_BUILD_DIR) / "e2e_data" / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

class GameSession {
public:
    // Starts `vimo --headless --seed 1 --level N --script -` on the fixture assets (level 0: from the
    // main menu, without --level).
    GameSession(int level, const std::string& name, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {VIMO_EXE,     "--headless",
                                         "--seed",     "1",
                                         "--assets",   levelAssets().string(),
                                         "--data-dir", freshDataDir(name).string(),
                                         "--script",   "-"};
        if (level > 0) {
            args.push_back("--level");
            args.push_back(std::to_string(level));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        stderrPath_ = (fs::path(VIMO_BUILD_DIR) / "e2e_data" / (name + ".stderr")).string();
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            FILE* err = fopen(stderrPath_.c_str(), "w");
            if (err) dup2(fileno(err), 2);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGame_ = fdopen(in[1], "w");
        fromGame_ = fdopen(out[0], "r");
    }

    ~GameSession() {
        if (toGame_) fclose(toGame_);
        if (fromGame_) fclose(fromGame_);
        if (pid_ > 0) {
            int status = 0;
            // A result of 0 means the child is still running; it is then killed and waited for, so
            // no process outlives the test. After quit() pid_ is -1 and this is skipped.
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
    }

    // Tells that the fork and both streams succeeded, not that the executable could be run.
    bool started() const { return pid_ > 0 && toGame_ && fromGame_; }

    void send(const std::string& line) {
        if (!toGame_) return;
        fputs((line + "\n").c_str(), toGame_);
        // A stream on a pipe is fully buffered: without the flush the command would stay here
        // while dump() waits for its answer.
        fflush(toGame_);
    }

    // Sends `dump -` and parses the one line that comes back; an empty object when the game is gone.
    rapidjson::Document dump() {
        send("dump -");
        rapidjson::Document doc;
        std::string line;
        // Whatever fails, the result is an object, so HasMember can be called on it without a
        // check.
        if (!readLine(line) || doc.Parse(line.c_str()).HasParseError() || !doc.IsObject()) {
            doc.SetObject();
        }
        return doc;
    }

    // Sends `quit` and answers the exit status (-1 when it did not exit normally, or not within the
    // reply wait: a game that hangs on quit is killed and fails the test instead of hanging it).
    int quit() {
        send("quit");
        if (toGame_) fclose(toGame_);
        toGame_ = nullptr;
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < kReplyWaitMs && (done = waitpid(pid_, &status, WNOHANG)) == 0;
             waited += 10) {
            usleep(10 * 1000);
        }
        if (done == 0) {
            fprintf(stderr, "the game did not exit within %d ms of quit; killed\n", kReplyWaitMs);
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string errors() const {
        std::ifstream in(stderrPath_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    // One line of the game's answer; false at the end of its output or when no byte comes within the
    // reply wait (a game stuck in a loop fails the test rather than hanging it).
    bool readLine(std::string& line) {
        line.clear();
        if (!fromGame_) return false;
        for (;;) {
            if (size_t end = pending_.find('\n'); end != std::string::npos) {
                line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return true;
            }
            pollfd ready{fileno(fromGame_), POLLIN, 0};
            if (poll(&ready, 1, kReplyWaitMs) <= 0) {
                fprintf(stderr, "the game sent no answer within %d ms\n", kReplyWaitMs);
                return false;
            }
            char buffer[4096];
            ssize_t n = read(fileno(fromGame_), buffer, sizeof buffer);
            if (n <= 0) {
                line.swap(pending_);
                pending_.clear();
                return !line.empty();
            }
            pending_.append(buffer, static_cast<size_t>(n));
        }
    }

    // Generous even for a sanitizer build on a busy machine: the longest answer is a dump after a step.
    static constexpr int kReplyWaitMs = 60 * 1000;
    std::string pending_;

    pid_t pid_ = -1;
    FILE* toGame_ = nullptr;
    FILE* fromGame_ = nullptr;
    std::string stderrPath_;
};

// Readers of the dump's level member.
inline const rapidjson::Value* levelOf(const rapidjson::Document& d) {
    // The pointer leads into the document, so it is valid only while that document lives:
    // levelOf(game.dump()) may be used within one expression but not kept.
    if (!d.IsObject() || !d.HasMember("level") || !d["level"].IsObject()) return nullptr;
    return &d["level"];
}

inline std::string textOf(const rapidjson::Value* v, const char* member) {
    if (!v || !v->HasMember(member) || !(*v)[member].IsString()) return "";
    return (*v)[member].GetString();
}

inline int intOf(const rapidjson::Value* v, const char* member) {
    // The marker also stands for a number stored as a fraction, since IsInt() refuses 3.0. A test
    // can compare with -9999 to show that a member is absent.
    if (!v || !v->HasMember(member) || !(*v)[member].IsInt()) return -9999;
    return (*v)[member].GetInt();
}

// The piece code at (row, col) of the dump's board, "" for none.
inline std::string pieceAt(const rapidjson::Document& d, int row, int col) {
    if (!d.HasMember("board") || !d["board"].IsObject()) return "";
    const auto& pieces = d["board"]["pieces"];
    if (!pieces.IsArray() || row >= static_cast<int>(pieces.Size())) return "";
    const auto& r = pieces[row];
    if (!r.IsArray() || col >= static_cast<int>(r.Size()) || !r[col].IsString()) return "";
    return r[col].GetString();
}

}  // namespace e2e
