/*
 * Measures a level by having the vimo-sim program play it in child processes and adding up the
 * JSON line each one prints. start() writes the edited text into a temporary asset folder and
 * launches the first chunks; the owner must then keep calling poll(), which drains the pipes,
 * reaps ended children, hands their output to absorb() and launches what is left. The children
 * share the temporary folder, so it has to stay until none is running or waiting. stop() ends the
 * work early.
 */
#include "editor/vimo_EditorEstimate.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "data/vimo_LevelJsonData.h"
#include "engine/base/Log.h"

extern char** environ;

namespace fs = std::filesystem;

vimo_EditorEstimate::~vimo_EditorEstimate() {
    stop();
}

std::string vimo_EditorEstimate::simulatorPath() {
    std::error_code ec;
    // The link names the running binary whatever the working directory is. A failure gives an
    // empty path, which start() reports as a missing simulator.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const fs::path sim = self.parent_path() / "vimo-sim";
    return fs::exists(sim, ec) ? sim.string() : "";
}

// The simulator reads levels from an asset folder: one of our own that shows the real assets and, in
// place of the level's file, the level being edited.
bool vimo_EditorEstimate::makeAssetFolder(int level, const std::string& levelText,
                                          const std::string& assetRoot, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "vimo-estimate-XXXXXX").string();
    // mkdtemp writes the generated name over the X's in place, so the buffer must be writable and
    // holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data())) {
        error = "no temporary folder for the estimate";
        return false;
    }
    folder_ = pattern;
    std::error_code ec;
    // A relative link target would be looked up from the link's own folder, so the root is made
    // absolute before anything links to it.
    const fs::path root = fs::absolute(assetRoot, ec);
    const std::string levels = "vimo_GuankaData";
    for (const auto& entry : fs::directory_iterator(root, ec))
        if (entry.path().filename() != levels)
            fs::create_directory_symlink(entry.path(), fs::path(folder_) / entry.path().filename(), ec);
    fs::create_directory(fs::path(folder_) / levels, ec);
    // The level's own file gets no link, because writing through one would overwrite the real
    // asset.
    const fs::path own = fs::path(vimo_LevelJsonData::fileNameOfLevel(level)).filename();
    for (const auto& entry : fs::directory_iterator(root / levels, ec))
        if (entry.path().filename() != own)
            fs::create_symlink(entry.path(), fs::path(folder_) / levels / entry.path().filename(), ec);
    std::ofstream(fs::path(folder_) / levels / own, std::ios::binary) << levelText;
    return true;
}

bool vimo_EditorEstimate::start(int level, const std::string& levelText, const std::string& assetRoot,
                                int games, std::string& error) {
    // Must come before makeAssetFolder(), which overwrites folder_: the former folder could no
    // longer be found and removed.
    stop();
    sim_ = simulatorPath();
    if (sim_.empty()) {
        error =
            "vimo-sim is not beside the vimo executable (build it: cmake --build BUILD --target vimo-sim)";
        return false;
    }
    if (!makeAssetFolder(level, levelText, assetRoot, error)) return false;
    level_ = level;
    // Rounds up to whole chunks of kGamesPerChunk games: 60 asked gives (60 + 24) / 25 = 3 chunks,
    // so 75 games. Zero or less still gives one chunk.
    chunks_ = std::max(1, (games + kGamesPerChunk - 1) / kGamesPerChunk);
    next_ = done_ = 0;
    result_ = Result{};
    movesSum_ = reshuffleSum_ = 0;
    poll();
    return true;
}

bool vimo_EditorEstimate::launch(int chunk) {
    int pipes[2];
    if (::pipe(pipes) != 0) return false;
    posix_spawn_file_actions_t actions;
    // The child carries these out in the order added: the pipe's write end becomes its stdout, its
    // copy of the read end is closed, and stderr is discarded.
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Each chunk plays games of its own seeds, so that chunks never repeat one another's games.
    std::vector<std::string> args = {sim_,
                                     "--level",
                                     std::to_string(level_),
                                     "--games",
                                     std::to_string(kGamesPerChunk),
                                     "--strategy",
                                     "planner",
                                     "--seed",
                                     std::to_string(1 + chunk * 7919),
                                     "--jobs",
                                     "1",
                                     "--assets",
                                     folder_};
    // argv holds pointers into args, so args must stay unchanged until posix_spawn returns. The
    // null pointer marks the end of the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, sim_.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end has to be closed too: while it is open, read() in poll() would not
    // report end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipes[1]);
    if (rc != 0) {
        ::close(pipes[0]);
        return false;
    }
    ::fcntl(pipes[0], F_SETFL, ::fcntl(pipes[0], F_GETFL) | O_NONBLOCK);
    children_.push_back({pid, pipes[0], ""});
    return true;
}

void vimo_EditorEstimate::absorb(const std::string& jsonLine) {
    rapidjson::Document d;
    d.Parse(jsonLine.c_str());
    // A line must have "games", since the averages are weighted by it. Other members that are
    // missing or of another type add nothing.
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("games") || !d["games"].IsInt()) {
        ++result_.failedChunks;
        return;
    }
    const int games = d["games"].GetInt();
    result_.games += games;
    if (d.HasMember("wins") && d["wins"].IsInt()) result_.wins += d["wins"].GetInt();
    if (d.HasMember("stars") && d["stars"].IsArray())
        for (rapidjson::SizeType i = 0; i < d["stars"].Size() && i < 4; ++i)
            if (d["stars"][i].IsInt()) result_.stars[i] += d["stars"][i].GetInt();
    if (d.HasMember("reshufflesPerGame") && d["reshufflesPerGame"].IsNumber())
        reshuffleSum_ += d["reshufflesPerGame"].GetDouble() * games;
    if (d.HasMember("movesUsed") && d["movesUsed"].IsObject() && d["movesUsed"].HasMember("mean") &&
        d["movesUsed"]["mean"].IsNumber())
        movesSum_ += d["movesUsed"]["mean"].GetDouble() * games;
    // Chunk averages count by their games: means of 18 and 20 over 25 games each give (450 + 500)
    // / 50 = 19.
    if (result_.games > 0) {
        result_.reshufflesPerGame = reshuffleSum_ / result_.games;
        result_.movesMean = movesSum_ / result_.games;
    }
}

void vimo_EditorEstimate::poll() {
    // i advances only past a child that has not ended; erasing an ended one brings the next child
    // to the same index.
    for (size_t i = 0; i < children_.size();) {
        Child& c = children_[i];
        char buf[4096];
        ssize_t n;
        while ((n = ::read(c.fd, buf, sizeof buf)) > 0) c.out.append(buf, size_t(n));
        // Zero bytes means end of file, so the child's stdout is closed. EAGAIN means it is still
        // open with nothing to read yet.
        const bool ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        if (!ended) {
            ++i;
            continue;
        }
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        ::close(c.fd);
        // Without a newline, end is npos and substr() takes the whole output.
        const size_t end = c.out.find('\n');
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            absorb(c.out.substr(0, end));
        else
            ++result_.failedChunks;
        ++done_;
        children_.erase(children_.begin() + long(i));
    }
    // A chunk that cannot be launched counts as failed and done, so progress() still reaches 1 and
    // the loop goes on to the next.
    while (next_ < chunks_ && int(children_.size()) < kParallel) {
        if (!launch(next_)) {
            ++result_.failedChunks;
            ++done_;
        }
        ++next_;
    }
    if (!running()) removeAssetFolder();
}

void vimo_EditorEstimate::stop() {
    // Waiting after the signal leaves no zombie and makes sure the child has finished with the
    // folder before it is removed.
    for (Child& c : children_) {
        ::kill(c.pid, SIGTERM);
        ::waitpid(c.pid, nullptr, 0);
        ::close(c.fd);
    }
    children_.clear();
    // With no children and nothing left to launch, running() turns false; result_ keeps what was
    // already counted.
    next_ = chunks_;
    removeAssetFolder();
}

void vimo_EditorEstimate::removeAssetFolder() {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);  // symbolic links go, never what they point at
    folder_.clear();
}
