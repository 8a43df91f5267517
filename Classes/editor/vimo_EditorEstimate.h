#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

// How hard the level being edited is, measured by the simulator (vimo-sim, beside the vimo executable)
// playing it with the planner strategy. The game's state is global, so the games run in child
// processes: the level's games are split into chunks that a few children play at once, each printing
// one JSON line when it ends. poll() reads what finished without ever waiting, so the editor keeps
// answering while the estimate runs.
class vimo_EditorEstimate {
public:
    vimo_EditorEstimate() = default;
    ~vimo_EditorEstimate();
    vimo_EditorEstimate(const vimo_EditorEstimate&) = delete;
    vimo_EditorEstimate& operator=(const vimo_EditorEstimate&) = delete;

    // Plays `games` planner games of the level whose file text is given, the other assets coming from
    // `assetRoot`. False with a reason (no simulator, no temporary folder); a running estimate is
    // stopped first.
    bool start(int level, const std::string& levelText, const std::string& assetRoot, int games,
               std::string& error);
    // Collects the children that ended; starts the next chunks.
    void poll();
    void stop();

    bool running() const { return !children_.empty() || next_ < chunks_; }
    // Share of the games played, 0..1.
    float progress() const { return chunks_ ? float(done_) / float(chunks_) : 0.0f; }

    struct Result {
        int games = 0;
        int wins = 0;
        int stars[4] = {0, 0, 0, 0};
        double reshufflesPerGame = 0;
        double movesMean = 0;
        int failedChunks = 0;
    };
    const Result& result() const { return result_; }
    bool hasResult() const { return result_.games > 0; }

    // Where vimo-sim is: beside the running executable.
    static std::string simulatorPath();

    static constexpr int kGamesPerChunk = 25;
    static constexpr int kParallel = 4;

private:
    struct Child {
        pid_t pid = -1;
        int fd = -1;
        std::string out;
    };
    bool makeAssetFolder(int level, const std::string& levelText, const std::string& assetRoot,
                         std::string& error);
    bool launch(int chunk);
    void absorb(const std::string& jsonLine);
    void removeAssetFolder();

    std::string sim_;
    std::string folder_;
    int level_ = 0;
    int chunks_ = 0, next_ = 0, done_ = 0;
    std::vector<Child> children_;
    Result result_;
    double movesSum_ = 0, reshuffleSum_ = 0;
};
