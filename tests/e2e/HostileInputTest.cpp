// Bad command lines and script lines through the real executable: each is refused with exit status 2
// and one short line on standard error within seconds; never a signal, a hang, or a run that says it
// finished.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSecondsAllowed = 10;

struct Hostile {
    const char* name;
    std::vector<std::string> args;  // "{script}" stands for a file holding the script below
    std::string script;
    const char* stdinFrom;  // a file for standard input
    const char* says;       // part of the one line on standard error
};

struct Outcome {
    bool finished = false;  // false: still running after the allowed time (killed)
    bool signalled = false;
    int status = -1;
    std::vector<std::string> errLines;
};

class HostileInput : public ::testing::TestWithParam<Hostile> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vimo_hostile_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "empty-assets");
        fs::create_directories(dir_ / "tables-only" / "vimo_GameCSV");
        fs::create_directories(dir_ / "tables-only" / "vimo_GameJSON");
        for (const char* f : {"vimo_GameCSV/vimo_GameObject.csv", "vimo_GameCSV/vimo_Grid.csv",
                              "vimo_GameCSV/vimo_Append.csv", "vimo_GameCSV/vimo_Action.csv",
                              "vimo_GameCSV/vimo_config.csv", "vimo_GameJSON/sounds.json"})
            fs::copy_file(fs::path(VIMO_ASSETS) / f, dir_ / "tables-only" / f);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string expand(const std::string& arg) const {
        if (arg == "{script}") return (dir_ / "script.txt").string();
        if (arg == "{dir}") return dir_.string();
        if (arg.rfind("{dir}/", 0) == 0) return (dir_ / arg.substr(6)).string();
        return arg;
    }

    Outcome run(const Hostile& h) {
        std::string script = h.script;
        for (size_t at; (at = script.find("{dir}")) != std::string::npos;)
            script.replace(at, 5, dir_.string());
        std::ofstream(dir_ / "script.txt", std::ios::binary) << script;
        std::vector<std::string> args = {VIMO_EXE,    "--headless", "--assets",
                                         VIMO_ASSETS, "--data-dir", (dir_ / "data").string()};
        for (const std::string& a : h.args) args.push_back(expand(a));
        const fs::path errFile = dir_ / "stderr.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            const int in = ::open(h.stdinFrom ? h.stdinFrom : "/dev/null", O_RDONLY);
            const int out = ::open("/dev/null", O_WRONLY);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        Outcome o;
        int raw = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSecondsAllowed);
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid, &raw, WNOHANG) == pid) {
                o.finished = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!o.finished) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            return o;
        }
        o.signalled = WIFSIGNALED(raw);
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream err(errFile);
        for (std::string line; std::getline(err, line);) o.errLines.push_back(line);
        return o;
    }

    fs::path dir_;
};

TEST_P(HostileInput, ExitsTwoWithOneShortLineAtOnce) {
    const Hostile& h = GetParam();
    const Outcome o = run(h);
    ASSERT_TRUE(o.finished) << "still running after " << kSecondsAllowed << " s";
    EXPECT_FALSE(o.signalled) << "ended by a signal";
    EXPECT_EQ(o.status, 2);
    ASSERT_EQ(o.errLines.size(), 1u) << ::testing::PrintToString(o.errLines);
    EXPECT_NE(o.errLines[0].find(h.says), std::string::npos) << o.errLines[0];
    EXPECT_LE(o.errLines[0].size(), 200u) << "the line quotes at most 80 characters of the bad text";
}

const std::string kLongWord(100000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Lines, HostileInput,
    ::testing::Values(
        Hostile{"SpeedTooSmallForAnInteger", {"--speed", "1e-300"}, "", nullptr, "--speed"},
        Hostile{"SpeedThatSleepsForEver", {"--speed", "1e-6"}, "", nullptr, "--speed"},
        Hostile{"SpeedTooFast", {"--speed", "101"}, "", nullptr, "--speed"},
        Hostile{"SpeedNotANumber", {"--speed", "nan"}, "", nullptr, "--speed"},
        Hostile{"LevelWithoutItsFile", {"--level", "73"}, "", nullptr, "vimo_GuankaData/73.json"},
        Hostile{"EmptyAssetFolder",
                {"--assets", "{dir}/empty-assets"},
                "",
                nullptr,
                "vimo_GameCSV/vimo_GameObject.csv"},
        Hostile{
            "AssetsWithoutLevels", {"--assets", "{dir}/tables-only"}, "", nullptr, "vimo_GuankaData/1.json"},
        Hostile{"ScriptIsAFolder", {"--script", "{dir}"}, "", nullptr, "is a folder"},
        Hostile{"ScriptIsADevice", {"--script", "/dev/zero"}, "", nullptr, "is a device"},
        Hostile{"ScriptIsMissing", {"--script", "{dir}/none.txt"}, "", nullptr, "no such file"},
        Hostile{"EndlessLineOnStandardInput", {"--script", "-"}, "", "/dev/zero", "longer than 64 KiB"},
        Hostile{"LineLongerThan64KiB",
                {"--script", "{script}"},
                "tap-widget " + kLongWord + "\n",
                nullptr,
                "line 1: longer than 64 KiB"},
        Hostile{"WaitForAges",
                {"--script", "{script}"},
                "wait 1e308\n",
                nullptr,
                "line 1: bad number of seconds"},
        Hostile{"IdleForAges",
                {"--script", "{script}"},
                "wait 1\nidle 1e308\n",
                nullptr,
                "line 2: bad number of seconds"},
        Hostile{"WaitOverAnHour", {"--script", "{script}"}, "wait 3600.5\n", nullptr, "(0 to 3600)"},
        Hostile{"WaitNotANumber", {"--script", "{script}"}, "wait nan\n", nullptr, "bad number of seconds"},
        Hostile{"NegativeWait", {"--script", "{script}"}, "wait -1\n", nullptr, "bad number of seconds"},
        Hostile{"HugeSwapIndex",
                {"--script", "{script}"},
                "swap 99999999999999999999 0 0 1\n",
                nullptr,
                "rows and columns"},
        Hostile{"TapAtInfinity", {"--script", "{script}"}, "tap inf 0\n", nullptr, "bad coordinates"},
        Hostile{"LongUnknownCommand",
                {"--script", "{script}"},
                "x" + std::string(5000, 'y') + "\n",
                nullptr,
                "unknown command"},
        Hostile{"LongUnknownOption", {"--" + std::string(5000, 'o')}, "", nullptr, "unknown option"},
        Hostile{"LongOptionValue", {"--fps", std::string(5000, '9')}, "", nullptr, "--fps"},
        Hostile{"DumpIntoNowhere",
                {"--script", "{script}"},
                "dump {dir}/no/such/folder/x.json\n",
                nullptr,
                "cannot write the dump"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
