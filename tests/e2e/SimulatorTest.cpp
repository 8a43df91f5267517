// vimo-sim plays levels in-process with the game's own rules. These tests hold it to what its figures
// are worth: the same seed gives the same figures however many processes play, a simulated game ends
// exactly as the real executable ends when it is sent the same commands, and no strategy ever sends a
// swap the board refuses.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    status = pclose(pipe);
    return out;
}

std::string sim(const std::string& args, int& status) {
    return run(std::string(VIMO_SIM_EXE) + " --assets " + VIMO_ASSETS + " " + args + " 2>/dev/null", status);
}

// The figures without the two members that measure the machine.
std::string withoutTiming(std::string line) {
    const size_t at = line.find(",\"wallSeconds\"");
    return at == std::string::npos ? line : line.substr(0, at);
}

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    return d;
}

struct Case {
    int level;
    const char* strategy;
};

// A collect level with a tutorial, a timed level with time charges, a sand level that reshuffles.
const Case kCases[] = {{3, "planner"}, {15, "greedy"}, {23, "random"}, {23, "planner"}, {44, "greedy"}};

TEST(Simulator, SameSeedGivesTheSameFiguresWhateverTheJobs) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.strategy);
        const std::string args =
            "--level " + std::to_string(c.level) + " --games 6 --seed 11 --strategy " + c.strategy;
        int s1 = 0, s3 = 0;
        const std::string one = sim(args + " --jobs 1", s1);
        const std::string three = sim(args + " --jobs 3", s3);
        ASSERT_EQ(s1, 0) << one;
        ASSERT_EQ(s3, 0) << three;
        EXPECT_EQ(withoutTiming(one), withoutTiming(three));
        const auto d = parse(one);
        ASSERT_TRUE(d.IsObject()) << one;
        EXPECT_EQ(d["games"].GetInt(), 6);
        // Every game came to an end by itself, and the strategy never sent a swap the board refused.
        EXPECT_EQ(d["faults"].GetInt(), 0);
        EXPECT_EQ(d["refusedSwaps"].GetInt(), 0);
        EXPECT_GT(d["movesUsed"]["mean"].GetDouble(), 0);
    }
}

TEST(Simulator, AGameEndsAsTheRealGameEndsOnTheSameSwaps) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.strategy);
        const fs::path script =
            fs::path(VIMO_BUILD_DIR) / ("sim_agree_" + std::to_string(c.level) + c.strategy + ".txt");
        int status = 0;
        const std::string line =
            sim("--level " + std::to_string(c.level) + " --games 1 --seed 5 --strategy " + c.strategy +
                    " --script-out " + script.string(),
                status);
        ASSERT_EQ(status, 0) << line;
        std::ifstream expectedFile(script.string() + ".json");
        std::stringstream expectedText;
        expectedText << expectedFile.rdbuf();
        const auto expected = parse(expectedText.str());
        ASSERT_TRUE(expected.IsObject()) << expectedText.str();
        // The script holds swaps: the game was played, not only opened.
        std::ifstream scriptFile(script);
        std::stringstream scriptText;
        scriptText << scriptFile.rdbuf();
        ASSERT_NE(scriptText.str().find("\nswap "), std::string::npos);
        std::ofstream(script, std::ios::app) << "dump -\nquit\n";

        const fs::path data =
            fs::path(VIMO_BUILD_DIR) / "e2e_data" / ("sim_agree_" + std::to_string(c.level));
        fs::remove_all(data);
        const std::string dump =
            run(std::string(VIMO_EXE) + " --headless --seed 5 --level " + std::to_string(c.level) +
                    " --assets " + VIMO_ASSETS + " --data-dir " + data.string() + " --script " +
                    script.string() + " 2>/dev/null",
                status);
        ASSERT_EQ(status, 0);
        const auto actual = parse(dump);
        ASSERT_TRUE(actual.IsObject()) << dump.substr(0, 300);
        EXPECT_TRUE(actual["level"] == expected["level"]) << "level differs: " << dump.substr(0, 600);
        EXPECT_TRUE(actual["board"] == expected["board"]) << "board differs";
        EXPECT_STRNE(actual["level"]["phase"].GetString(), "playing");
    }
}

TEST(Simulator, RefusesBadOptions) {
    for (const char* bad : {"", "--level 0", "--level 3 --strategy clever", "--level 3 --games x",
                            "--level 3 --assets /nonexistent/vimo"}) {
        SCOPED_TRACE(bad);
        int status = 0;
        run(std::string(VIMO_SIM_EXE) + " " + bad + " >/dev/null 2>&1", status);
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

}  // namespace
