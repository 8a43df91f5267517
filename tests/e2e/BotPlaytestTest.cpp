// The playtest bot plays real levels through `vimo --script -` and reports crashes, hangs, bad exit
// statuses and broken board rules; these tests run it briefly on a few kinds of level, and first make
// sure its board checks catch what they claim to catch.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path repoRoot() {
    return fs::path(VIMO_ASSETS).parent_path();
}

std::string botCommand(const std::string& args) {
    return "/usr/bin/python3 " + (repoRoot() / "tools" / "playtest" / "bot.py").string() + " " + args +
           " --assets " + std::string(VIMO_ASSETS);
}

// Runs a command; answers its standard output and sets its exit status.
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

// A dump holding only a board, written from rows of "cell piece overlay" triples.
struct Cell {
    const char* cell;
    const char* piece;  // nullptr: empty
    const char* overlay;
};

std::string quoted(const char* s) {
    return s ? std::string("\"") + s + "\"" : "null";
}

fs::path writeDump(const std::string& name, const std::vector<std::vector<Cell>>& rows) {
    std::string cells, pieces, overlays;
    for (size_t r = 0; r < rows.size(); ++r) {
        std::string c, p, o;
        for (size_t k = 0; k < rows[r].size(); ++k) {
            const char* sep = k ? "," : "";
            c.append(sep).append(quoted(rows[r][k].cell));
            p.append(sep).append(quoted(rows[r][k].piece));
            o.append(sep).append(quoted(rows[r][k].overlay));
        }
        const char* sep = r ? "," : "";
        cells += std::string(sep) + "[" + c + "]";
        pieces += std::string(sep) + "[" + p + "]";
        overlays += std::string(sep) + "[" + o + "]";
    }
    fs::path dir = fs::path(VIMO_BUILD_DIR) / "e2e_data" / "bot";
    fs::create_directories(dir);
    fs::path file = dir / (name + ".json");
    std::ofstream(file) << "{\"board\":{\"rows\":" << rows.size() << ",\"cols\":" << rows[0].size()
                        << ",\"cells\":[" << cells << "],\"pieces\":[" << pieces << "],\"overlays\":["
                        << overlays << "]}}\n";
    return file;
}

struct CheckCase {
    const char* name;
    std::vector<std::vector<Cell>> board;
    const char* faultWanted;  // a text one fault must hold, or nullptr for a board without fault
};

class BotBoardCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BotBoardCheck, FindsExactlyTheFaultsOfAStillBoard) {
    const CheckCase& c = GetParam();
    int status = 0;
    std::string out = run(botCommand("check " + writeDump(c.name, c.board).string()), status);
    ASSERT_EQ(status, 0) << out;
    rapidjson::Document d;
    d.Parse(out.c_str());
    ASSERT_TRUE(d.IsObject() && d.HasMember("faults")) << out;
    const auto& faults = d["faults"].GetArray();
    if (!c.faultWanted) {
        EXPECT_EQ(faults.Size(), 0u) << out;
        return;
    }
    bool found = false;
    for (const auto& f : faults)
        found = found || std::string(f.GetString()).find(c.faultWanted) != std::string::npos;
    EXPECT_TRUE(found) << "wanted a fault with \"" << c.faultWanted << "\", got " << out;
}

const Cell A{"X", "A", nullptr}, B{"X", "B", nullptr}, C{"X", "C", nullptr}, D{"X", "D", nullptr};
const Cell Empty{"X", nullptr, nullptr}, Hole{"O", nullptr, nullptr}, Stone{"X", "S", nullptr};

INSTANTIATE_TEST_SUITE_P(
    StillBoards, BotBoardCheck,
    ::testing::Values(CheckCase{"clean", {{A, B, C}, {B, C, A}, {C, A, B}}, nullptr},
                      CheckCase{"row_of_three", {{A, A, A}, {B, C, D}, {C, D, B}}, "run of 3 A in a row"},
                      // A special is still a piece of its colour: the run stands.
                      CheckCase{"column_with_special",
                                {{A, B}, {{"X", "A:H", nullptr}, C}, {A, D}},
                                "run of 3 A in a column"},
                      // Stones have no colour to match.
                      CheckCase{"stones_in_a_row", {{Stone, Stone, Stone}, {A, B, C}}, nullptr},
                      CheckCase{"gap_under_a_piece", {{A, B}, {Empty, C}, {D, A}}, "empty cell (1,0)"},
                      CheckCase{"gap_open_to_the_top", {{Empty, B}, {C, D}}, "empty cell (0,0)"},
                      // Nothing can come straight down into these: a hole, a caged piece or a stone above.
                      CheckCase{"gap_under_a_hole", {{Hole, B}, {Empty, C}}, nullptr},
                      CheckCase{"gap_under_a_cage", {{{"X", "A", "C"}, B}, {Empty, C}}, nullptr},
                      CheckCase{"gap_under_a_stone", {{Stone, B}, {Empty, C}}, nullptr},
                      CheckCase{"piece_on_a_hole", {{{"O", "A", nullptr}, B}, {C, D}}, "on the hole (0,0)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BotSwaps, OffersOnlySwapsTheGameWouldTake) {
    // (0,1)<->(1,1) would make a row of A, but the piece at (0,1) sits in a cage; (2,2)<->(2,3) makes a
    // row of B from free pieces.
    fs::path file = writeDump("swaps", {{A, {"X", "B", "C"}, A, C}, {C, A, D, A}, {B, B, D, B}});
    int status = 0;
    std::string out = run(botCommand("check " + file.string()), status);
    ASSERT_EQ(status, 0) << out;
    rapidjson::Document d;
    d.Parse(out.c_str());
    ASSERT_TRUE(d.IsObject() && d.HasMember("swaps")) << out;
    std::vector<std::string> swaps;
    for (const auto& s : d["swaps"].GetArray()) {
        const auto& a = s.GetArray();
        swaps.push_back(std::to_string(a[0].GetInt()) + std::to_string(a[1].GetInt()) +
                        std::to_string(a[2].GetInt()) + std::to_string(a[3].GetInt()));
    }
    EXPECT_NE(std::find(swaps.begin(), swaps.end(), "2223"), swaps.end()) << out;
    for (const std::string& s : swaps)
        EXPECT_TRUE(s.find("01") != 0 && s.substr(2) != "01") << s << " moves the caged piece";
}

// Stand-ins for the game that fail in the ways the bot exists to catch; each must end as a fault.
struct FakeGame {
    const char* name;
    const char* body;  // shell commands; DUMP is the file of a one-line dump of a playing level
    const char* faultWanted;
};

class BotCatchesFailingGame : public ::testing::TestWithParam<FakeGame> {};

TEST_P(BotCatchesFailingGame, ReportsItAsAFault) {
    const FakeGame& g = GetParam();
    fs::path dir = fs::path(VIMO_BUILD_DIR) / "e2e_data" / "bot";
    fs::create_directories(dir);
    fs::path dump = dir / "standing_run_dump.json";
    std::ofstream(dump)
        << "{\"time\":1.0,\"screen\":\"level\",\"level\":{\"phase\":\"playing\",\"budget\":"
           "\"moves\",\"moves\":5,\"seconds\":0,\"objective\":\"score\",\"targetScore\":900,"
           "\"score\":0,\"stars\":0,\"targets\":[]},\"board\":{\"rows\":2,\"cols\":3,\"cells\":"
           "[[\"X\",\"X\",\"X\"],[\"X\",\"X\",\"X\"]],\"pieces\":[[\"A\",\"A\",\"A\"],[\"B\","
           "\"C\",\"D\"]],\"overlays\":[[null,null,null],[null,null,null]]}}\n";
    fs::path fake = dir / g.name;
    std::ofstream(fake) << "#!/bin/sh\nDUMP='" << dump.string() << "'\n" << g.body << "\n";
    fs::permissions(fake, fs::perms::owner_all);
    int status = 0;
    std::string out = run(botCommand("play --vimo " + fake.string() + " --level 1 --dump-timeout 2"), status);
    rapidjson::Document d;
    d.Parse(out.c_str());
    ASSERT_TRUE(d.IsObject() && d.HasMember("faults")) << out;
    std::string faults;
    for (const auto& f : d["faults"].GetArray()) faults += std::string(f.GetString()) + "\n";
    EXPECT_NE(faults.find(g.faultWanted), std::string::npos) << faults;
    EXPECT_NE(status, 0) << "a game with a fault must fail the bot's run";
}

INSTANTIATE_TEST_SUITE_P(
    Fakes, BotCatchesFailingGame,
    ::testing::Values(
        FakeGame{"dies", "exit 3", "exit status 3"}, FakeGame{"hangs", "exec sleep 600", "hang"},
        FakeGame{"answers_garbage", "while read l; do echo '{not json'; done", "not JSON"},
        FakeGame{"keeps_a_run_standing",
                 "while read l; do case \"$l\" in 'dump -') cat \"$DUMP\";; quit) exit 0;; esac; done",
                 "run of 3 A in a row"}),
    [](const auto& info) { return std::string(info.param.name); });

// A level kind per case: score, timed, holes and empty cells, crates, cages, ground layers.
class BotPlaysLevel : public ::testing::TestWithParam<int> {};

TEST_P(BotPlaysLevel, PlaysWithoutCrashHangOrBrokenBoard) {
    int level = GetParam();
    int status = 0;
    std::string out = run(botCommand("play --vimo " + std::string(VIMO_EXE) + " --level " +
                                     std::to_string(level) + " --seed 1 --max-moves 12"),
                          status);
    rapidjson::Document d;
    d.Parse(out.c_str());
    ASSERT_TRUE(d.IsObject() && d.HasMember("faults")) << "the bot gave no result: " << out;
    std::string faults;
    for (const auto& f : d["faults"].GetArray()) faults += std::string("\n  ") + f.GetString();
    EXPECT_TRUE(faults.empty()) << "level " << level << ":" << faults;
    EXPECT_EQ(status, 0);
    EXPECT_GT(d["swaps"].GetInt(), 0) << "the bot made no swap on level " << level;
}

INSTANTIATE_TEST_SUITE_P(Levels, BotPlaysLevel, ::testing::Values(1, 6, 12, 30, 54, 60));

}  // namespace
