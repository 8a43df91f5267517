/*
 * Tests the command line at two levels. The first part calls the parser directly and looks at the
 * options or the error text. The rest starts the real executable in a scratch directory, feeds it
 * a script from a file or standard input, and judges it by exit status, standard output and
 * standard error. Most runs go through the shell with the streams redirected to files; the
 * conversation test forks and uses pipes instead, because it has to read answers while the program
 * is still running.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/platform/CommandLine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- parsing

bool parseLine(std::vector<const char*> args, CommandLineOptions& o, std::string& error) {
    // Stands in for argv[0], the program name, so that the rows list just the real arguments.
    args.insert(args.begin(), "vimo");
    return CommandLine::parse(int(args.size()), args.data(), o, error);
}

TEST(CommandLineParse, ReadsEveryOption) {
    CommandLineOptions o;
    std::string error;
    // Covers both spellings, "--speed=2.5" and a value as the next argument. "-42" and "-" must be
    // taken as values although they start with a dash.
    ASSERT_TRUE(parseLine(
        {"--assets", "a", "--data-dir", "d", "--window", "1080x1920", "--headless", "--render", "--seed",
         "-42", "--level", "12", "--script", "-", "--fps", "30", "--speed=2.5", "--full-redraw"},
        o, error))
        << error;
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.windowWidth, 1080);
    EXPECT_EQ(o.windowHeight, 1920);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.render);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, -42);
    EXPECT_EQ(o.level, 12);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.fps, 30);
    EXPECT_DOUBLE_EQ(o.speed, 2.5);
    EXPECT_FALSE(o.validate);
    EXPECT_TRUE(o.fullRedraw);
}

// A command line that must be refused, and a fragment its error text must contain: the offending
// option or the kind of mistake.
struct BadLine {
    std::vector<const char*> args;
    const char* mentions;
};

class CommandLineErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(CommandLineErrors, AreRefusedWithOneLineNamingTheProblem) {
    CommandLineOptions o;
    std::string error;
    EXPECT_FALSE(parseLine(GetParam().args, o, error));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    // The text itself carries no line break.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The rows cover unknown names, a stray word, missing or empty values, a value given to a plain
// switch, and numbers out of range. "1.5" for the seed and "7x" for the level show that the whole
// text must be an integer; "nan" must not slip through as a speed.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineErrors,
    ::testing::Values(BadLine{{"--bogus"}, "--bogus"}, BadLine{{"-x"}, "-x"}, BadLine{{"level3"}, "level3"},
                      BadLine{{"--seed"}, "needs a value"}, BadLine{{"--seed", "abc"}, "--seed"},
                      BadLine{{"--seed", "1.5"}, "--seed"}, BadLine{{"--level", "0"}, "--level"},
                      BadLine{{"--level", "-3"}, "--level"}, BadLine{{"--level", "7x"}, "--level"},
                      BadLine{{"--window", "720"}, "--window"}, BadLine{{"--window", "0x100"}, "--window"},
                      BadLine{{"--window", "720x1280x3"}, "--window"}, BadLine{{"--fps", "0"}, "--fps"},
                      BadLine{{"--fps", "99999"}, "--fps"}, BadLine{{"--speed", "0"}, "--speed"},
                      BadLine{{"--speed", "nan"}, "--speed"}, BadLine{{"--speed", "-1"}, "--speed"},
                      BadLine{{"--script", ""}, "--script"}, BadLine{{"--headless=yes"}, "takes no value"},
                      BadLine{{"--assets"}, "needs a value"}));

// ---------------------------------------------------------------- the real executable

struct VimoRun {
    // Stays -1 unless a normal exit is seen, so it cannot be mistaken for a status a test expects.
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up in the
// caller's own checks.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class VimoExe : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs in parallel processes apart. For table tests the
        // name holds a slash, as in "ExitTwoNamingTheLine/0", so the directory is nested and needs
        // create_directories.
        dir = fs::temp_directory_path() / ("vimo-exe-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the executable to its end and collects its status and both streams. The arguments go to
    // the shell as they are, so callers must quote paths themselves. The data directory is the
    // same for each call within a test, so whatever one run saves there is seen by the next unless
    // the test deletes it.
    VimoRun vimo(const std::string& args, const std::string& stdinText = "") {
        // Standard input is a file even when no text is given: "--script -" then meets the end of
        // input at once instead of waiting on a terminal.
        fs::path in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
        std::ofstream(in, std::ios::binary) << stdinText;
        std::string cmd = std::string("'") + VIMO_EXE + "' --data-dir '" + (dir / "data").string() + "' " +
                          args + " <'" + in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
        int raw = std::system(cmd.c_str());
        VimoRun r;
        // system() returns a wait status, not the exit code, so 2 has to be unpacked with
        // WEXITSTATUS before it can be compared.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }
    // Saves the text and returns its path for --script. The name is fixed, so a second call in the
    // same test overwrites the first script.
    std::string script(const std::string& text) {
        fs::path p = dir / "script.txt";
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // The final line break adds no empty entry: "a\nb\n" gives two lines, and an empty string
    // gives none.
    static std::vector<std::string> lines(const std::string& s) {
        std::vector<std::string> out;
        std::istringstream in(s);
        std::string l;
        while (std::getline(in, l)) out.push_back(l);
        return out;
    }
    fs::path dir;
};

TEST_F(VimoExe, BadOptionsExitTwoWithOneLineOnStandardError) {
    // Each row fails for one reason, so exactly one line of complaint is expected; status 2 stands
    // for wrong usage, as opposed to 0 for a completed script.
    for (std::string args :
         {"--bogus", "--seed x --headless", "--level", "--window 12 --headless", "--fps 0"}) {
        VimoRun r = vimo(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(lines(r.err).size(), 1u) << args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

TEST_F(VimoExe, MissingAssetsOrScriptExitTwo) {
    VimoRun r = vimo("--headless --assets '" + (dir / "nowhere").string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("nowhere"), std::string::npos);
    r = vimo("--headless --script '" + (dir / "none.txt").string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("none.txt"), std::string::npos);
}

// The executable runs whatever game is built in; these checks hold for any game.
TEST_F(VimoExe, ScriptRunsOnTheVirtualClockAndDumpsTheState) {
    // Comments, a trailing comment and a blank line are mixed in to show that they take no time.
    // The wait after "quit" would add 100 seconds to the clock if it were reached.
    std::string s = script(
        "# a comment line\n"
        "wait 0.5   # half a second: 30 frames\n"
        "\n"
        "touch down 5 5\n"
        "touch move 6 5\n"
        "touch up 7 5\n"
        "key back\n"
        "dump -\n"
        "dump " +
        (dir / "state.json").string() +
        "\n"
        "quit\n"
        "wait 100\n");
    VimoRun r = vimo("--headless --seed 7 --script '" + s + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto out = lines(r.out);
    // Just one line, because the second dump goes to the file and nothing else may be printed on
    // standard output.
    ASSERT_EQ(out.size(), 1u) << r.out;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(out[0].c_str()).HasParseError()) << out[0];
    // 30 + 3 touches + 1 key = 34 frames of 1/60 s; "quit" ends it before the long wait.
    EXPECT_NEAR(d["time"].GetDouble(), 34.0 / 60, 1e-5);
    // RapidJSON keeps members in the order of the text, so this comparison fixes the order of the
    // names as well as the set.
    std::vector<std::string> members;
    for (auto& m : d.GetObject()) members.push_back(m.name.GetString());
    EXPECT_EQ(members, (std::vector<std::string>{"time", "screen", "dialogs", "level", "board", "layout",
                                                 "settings", "sounds", "music", "host", "analytics"}));
    EXPECT_TRUE(d["screen"].IsString());
    EXPECT_TRUE(d["dialogs"].IsArray());
    EXPECT_TRUE(d["settings"].IsObject());
    for (const char* list : {"sounds", "music", "host", "analytics"}) EXPECT_TRUE(d[list].IsArray()) << list;
    // The file dump follows with no frame between: same time and screen. (Its lists are empty: they hold
    // only what was requested since the previous dump.)
    rapidjson::Document f;
    std::string saved = readFile(dir / "state.json");
    ASSERT_FALSE(f.Parse(saved.c_str()).HasParseError()) << saved;
    // Exact equality is right here: both numbers are printed from the same clock reading and
    // parsed the same way.
    EXPECT_EQ(f["time"].GetDouble(), d["time"].GetDouble());
    EXPECT_STREQ(f["screen"].GetString(), d["screen"].GetString());
}

TEST_F(VimoExe, SameSeedAndScriptGiveTheSameDumps) {
    std::string s = script("wait 1\ntap 360 640\nwait 2\ndump -\ntap 100 100\nwait 3\ndump -\n");
    VimoRun a = vimo("--headless --seed 99 --script '" + s + "'");
    fs::remove_all(dir / "data");  // the same first run again
    VimoRun b = vimo("--headless --seed 99 --script '" + s + "'");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(lines(a.out).size(), 2u);
    // The raw text is compared, so any difference in the two dumps counts, down to the formatting
    // of a number.
    EXPECT_EQ(a.out, b.out);
}

// A script with one faulty line, and the start of the message that must name that line.
struct BadScript {
    const char* text;
    const char* expected;  // on standard error
};

// VimoExe is already a gtest fixture, so the parameter is mixed in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class VimoBadScripts : public VimoExe, public ::testing::WithParamInterface<BadScript> {};

TEST_P(VimoBadScripts, ExitTwoNamingTheLine) {
    VimoRun r = vimo("--headless --script '" + script(GetParam().text) + "'");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().expected), std::string::npos) << r.err;
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    // A file script is checked whole first: nothing ran, nothing was dumped.
    EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Table, VimoBadScripts,
                         ::testing::Values(BadScript{"dump -\njump 3\n", "line 2: unknown command 'jump'"},
                                           BadScript{"wait\n", "line 1: 'wait' takes"},
                                           BadScript{"wait -1\n", "line 1: bad number"},
                                           BadScript{"wait soon\n", "line 1: bad number"},
                                           BadScript{"idle 0\n", "line 1: bad number"},
                                           BadScript{"swap 1 2 3\n", "line 1: 'swap' takes"},
                                           BadScript{"swap 1 2 3 x\n", "line 1: rows and columns"},
                                           BadScript{"touch press 1 2\n", "line 1: touch phase"},
                                           BadScript{"touch down 1\n", "line 1: 'touch' takes"},
                                           BadScript{"tap 1 y\n", "line 1: bad coordinates"},
                                           BadScript{"key home\n", "line 1: unknown key"},
                                           BadScript{"\n\n# c\nscreenshot -\n",
                                                     "line 4: screenshot needs a file name"},
                                           BadScript{"quit now\n", "line 1: 'quit' takes no arguments"}));

TEST_F(VimoExe, ScreenshotWithoutARendererFailsAtItsLine) {
    VimoRun r = vimo("--headless --script '" +
                     script("wait 0.1\nscreenshot " + (dir / "s.png").string() + "\n") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2: "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "s.png"));
}

TEST_F(VimoExe, StandardInputIsReadLineByLineAndABadLineStopsThere) {
    VimoRun r = vimo("--headless --script -", "wait 1\ndump -\nwait 1\ndump -\nbogus\ndump -\n");
    EXPECT_EQ(r.status, 2);
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    // The comma closes the number, so a time such as 1.01 would not match.
    EXPECT_NE(out[0].find("\"time\":1.0,"), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("\"time\":2.0,"), std::string::npos) << out[1];
    EXPECT_NE(r.err.find("line 5: unknown command 'bogus'"), std::string::npos) << r.err;
}

TEST_F(VimoExe, EndOfInputEndsTheScriptWithStatusZero) {
    // There is no "quit": running out of lines is a normal end.
    VimoRun r = vimo("--headless --script -", "wait 0.25\ndump -\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"time\":0.25,"), std::string::npos) << r.out;
}

// A bot drives vimo through pipes: it must get each dump before it writes the next command.
TEST_F(VimoExe, DumpsAreFlushedSoAnotherProgramCanConverse) {
    // In each pair index 0 is the reading end and index 1 the writing end. Each process closes the
    // ends it does not use, since a spare writing end left open would keep the reader from seeing
    // the end of the stream.
    int toVimo[2], fromVimo[2];
    ASSERT_EQ(::pipe(toVimo), 0);
    ASSERT_EQ(::pipe(fromVimo), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child puts the pipes in place of its standard input and output, then becomes vimo. If
    // that fails it leaves with 127, which the status check at the end reports.
    if (pid == 0) {
        ::dup2(toVimo[0], 0);
        ::dup2(fromVimo[1], 1);
        ::close(toVimo[1]);
        ::close(fromVimo[0]);
        std::string data = (dir / "data").string();
        ::execl(VIMO_EXE, VIMO_EXE, "--headless", "--data-dir", data.c_str(), "--script", "-",
                (char*)nullptr);
        ::_exit(127);
    }
    ::close(toVimo[0]);
    ::close(fromVimo[1]);
    FILE* in = ::fdopen(fromVimo[0], "r");
    // Sends commands and waits for one line of answer. Reading blocks until a line or the end of
    // the stream arrives, so a dump held back in a buffer would leave both programs waiting for
    // each other. A closed stream gives an empty string.
    auto ask = [&](const std::string& cmd) {
        EXPECT_EQ(::write(toVimo[1], cmd.data(), cmd.size()), ssize_t(cmd.size()));
        // Holds one dump line of up to 4095 characters; the rest of a longer one would be taken
        // for the next answer.
        char buf[4096];
        return std::string(std::fgets(buf, sizeof buf, in) ? buf : "");
    };
    // Each answer arrives while the pipe is still open: vimo has not seen the end of its input.
    EXPECT_NE(ask("wait 0.5\ndump -\n").find("\"time\":0.5,"), std::string::npos);
    EXPECT_NE(ask("wait 0.5\ndump -\n").find("\"time\":1.0,"), std::string::npos);
    // No dump is asked for, so this read returns when vimo exits and its end of the pipe closes.
    ask("quit\n");
    ::close(toVimo[1]);
    std::fclose(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(VimoExe, RenderedHeadlessRunSavesAScreenshot) {
    fs::path png = dir / "shot.png";
    VimoRun r = vimo("--headless --render --window 360x640 --script -",
                     "wait 0.1\nscreenshot " + png.string() + "\n");
    // Skips just for this one reported reason; any other failure still reaches the status check
    // below.
    if (r.status == 2 && r.err.find("not available") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL on this machine: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes = readFile(png);
    // A PNG file opens with an 8-byte signature whose second to fourth bytes spell "PNG". Asking
    // for more than 8 bytes rules out an empty file and one holding nothing but the signature.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace
