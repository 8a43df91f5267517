/*
 * Starts the real game executable on data folders prepared in advance and checks its exit status,
 * its standard error and what it leaves in the store. Two ways of running serve this: runScript
 * plays a whole script to its end and returns an Outcome, while a GameSession stays open so that a
 * test can act while the game holds its folder. Between runs, storedInt reads the settings
 * straight from disk. Each test begins with caseDir, which empties the work folder, so whatever it
 * plants there has to be written afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameSession.h"
#include "engine/storage/Settings.h"
#include "player/EncrytionUtil.h"

// The data folder at start: refused when unusable or held by another game, cleared of what a stopped
// game left, and a tampered store with the largest numbers played without an overflow (the sanitizer
// build turns any signed overflow into a failure).
namespace {

namespace fs = std::filesystem;
using e2e::GameSession;

// Names must differ between cases: the folder is wiped on entry, so a shared name would delete
// another case's files. Errors land in ec instead of being thrown, and a folder that isn't there
// yet is no error.
fs::path caseDir(const std::string& name) {
    fs::path dir = fs::path(VIMO_BUILD_DIR) / "e2e_data" / ("folder_" + name);
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

// A file that cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status;
    std::string err;
};

// Runs a whole script file on a data folder; standard error is kept.
Outcome runScript(const fs::path& work, const std::string& dataDir, const std::vector<std::string>& lines,
                  const std::string& extra = "") {
    {
        // The inner block closes the stream, which writes the script out before the game reads it.
        std::ofstream script(work / "session.txt");
        for (const auto& l : lines) script << l << "\n";
    }
    // The data folder stands in single quotes, so its path must not hold one. The two output
    // streams go to separate files, so that the line counts see standard error only.
    const std::string command = std::string(VIMO_EXE) + " --headless --seed 1 --assets " +
                                e2e::levelAssets().string() + " --data-dir '" + dataDir + "' " + extra +
                                " --script " + (work / "session.txt").string() + " > " +
                                (work / "out.txt").string() + " 2> " + (work / "err.txt").string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: an exit with 2 arrives as 512 on Linux
    // and is unpacked to 2 here. -1 stands for a shell that did not exit normally.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(work / "err.txt")};
}

// Counts line ends, so a last line without one is not counted: "a\nb" gives 1.
size_t lineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

struct Refused {
    // Serves as both the work folder's name and the test's name, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    // Makes the unusable folder inside the case's work folder; answers its path.
    std::string (*make)(const fs::path& work);
    const char* why;
};

// The cases do not rely on permission bits, which root would pass: a regular file cannot act as a
// folder, and the kernel's own trees accept no ordinary new entries.
const Refused kRefused[] = {
    {"a_file",
     [](const fs::path& w) {
         std::ofstream(w / "progress") << "not a folder";
         return (w / "progress").string();
     },
     "is not a folder"},
    {"under_a_file",
     [](const fs::path& w) {
         std::ofstream(w / "progress") << "not a folder";
         return (w / "progress" / "vimo").string();
     },
     "cannot be created"},
    {"kernel_folder", [](const fs::path&) { return std::string("/proc/1"); }, "is not writable"},
    {"read_only_kernel_tree", [](const fs::path&) { return std::string("/sys/vimo-progress"); },
     "cannot be created"},
};

class RefusedDataFolder : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedDataFolder, ExitsTwoWithOneLineNamingTheFolderAndWhy) {
    const Refused& c = GetParam();
    const fs::path work = caseDir(c.name);
    const std::string dataDir = c.make(work);
    const Outcome run = runScript(work, dataDir, {"wait 0.5", "quit"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("'" + dataDir + "'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDataFolder, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads through a Settings object of its own. -1 marks a missing key, which keeps it apart from a
// stored 0.
int storedInt(const fs::path& dir, const std::string& key) {
    engine::Settings s;
    s.open(dir.string());
    return s.getInt(key, -1);
}

TEST(DataFolderLock, SecondGameOnTheFolderExitsTwoAndTheFirstKeepsItsProgress) {
    const fs::path work = caseDir("lock");
    const fs::path data = work / "data";
    std::vector<std::string> extra = {"--data-dir", data.string()};
    // 905 is lost with its only move: the first game stores the loss and stays open on the offer.
    GameSession first(905, "lock_first", extra);
    ASSERT_TRUE(first.started());
    first.send("idle 20");
    first.send("swap 2 2 2 3");
    first.send("idle 20");
    first.send("wait 2");
    // The answer is dropped; waiting for it means the game has worked through the lines above
    // before the store is read.
    first.dump();
    ASSERT_EQ(storedInt(data, "LEVEL_905_LOSE_TIMES"), 1) << first.errors();

    // Runs while the first game is still open, which is what keeps the folder held.
    const Outcome second = runScript(work, data.string(), {"wait 0.5", "quit"}, "--level 905");
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(lineCount(second.err), 1u) << second.err;
    EXPECT_NE(second.err.find("another game holds the data folder '" + data.string() + "'"),
              std::string::npos)
        << second.err;

    first.send("tap-widget reborn_btn_buy");
    first.send("wait 1.5");
    EXPECT_EQ(first.quit(), 0) << first.errors();
    EXPECT_EQ(storedInt(data, "LEVEL_905_LOSE_TIMES"), 1);
    // A fresh folder starts with 50 coins, as the next test shows, so the revive took 10.
    EXPECT_EQ(storedInt(data, "USER_GOLD"), 40) << "the first game's revive is kept";
    EXPECT_EQ(storedInt(data, "GAME_RESURRECTION"), 1);
}

TEST(DataFolderLock, TheNextGameStartsOnceTheFirstIsGoneAndClearsItsLeftovers) {
    const fs::path work = caseDir("leftovers");
    const fs::path data = work / "data";
    fs::create_directories(data);
    // A game killed mid-save leaves its temporary file; the lock file of a stopped game stays too.
    std::ofstream(data / "settings.txt.tmp.4242.7") << "vimo-settings 1\nb half";
    // Nobody holds this file, so its mere presence must not stop the start.
    std::ofstream(data / "vimo.lock") << "";
    const Outcome run = runScript(work, data.string(), {"wait 0.5", "quit"}, "--level 905");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(data / "settings.txt.tmp.4242.7"));
    EXPECT_EQ(storedInt(data, "USER_GOLD"), 50) << "a first start on the folder";
}

// Every number the player keeps, tampered to the largest the file can hold.
void writeTamperedStore(const fs::path& data) {
    engine::Settings s;
    s.open(data.string());
    const int big = 2147483647;
    s.setBool("INIT_PROP_CNT", true);
    s.setInt("USER_GOLD", big);
    for (const char* key : {"PRO_1_CONT", "PRO_2_CONT", "PRO_3_CONT", "PRO_4_CONT", "HAVE_RATE_LEVEL",
                            "GAME_RESURRECTION", "LEVEL_905_LOSE_TIMES"})
        s.setInt(key, big);
    // These values are kept as scrambled text, so they can exceed what an int holds: 99999999999
    // is far above 2147483647, and the conversion on reading is tested too.
    for (const char* key : {"UNLOCK_LEVEL", "LEVEL_STAR_1", "LEVEL_SCORE_905", "LEVEL_HIGH_SCORE_905"})
        s.setString(key, EncrytionUtil::scramble("99999999999"));
    ASSERT_TRUE(s.flush());
}

// -1 when the dump lacks the key or its value does not fit an int.
int settingOf(const rapidjson::Document& d, const char* key) {
    if (!d.HasMember("settings") || !d["settings"].HasMember(key) || !d["settings"][key].IsInt()) return -1;
    return d["settings"][key].GetInt();
}

// Three runs share one folder, each starting from what the one before stored, so their order
// matters.
TEST(TamperedStore, TheLargestStoredNumbersPlayWithoutOverflow) {
    const fs::path work = caseDir("tampered");
    const fs::path data = work / "data";
    writeTamperedStore(data);
    // The level map counts the unlocked levels.
    const Outcome menu =
        runScript(work, data.string(), {"wait 0.2", "tap-widget btn_play", "wait 0.5", "quit"});
    EXPECT_EQ(menu.status, 0) << menu.err;
    // The undefined behaviour sanitizer prints this text and may let the program carry on, so a
    // zero exit status alone would not prove the run free of overflow.
    EXPECT_EQ(menu.err.find("runtime error"), std::string::npos) << menu.err;

    // A prop used, a loss, a video's 20 coins: each counts with the stored numbers.
    GameSession game(905, "tampered_level", {"--data-dir", data.string()});
    ASSERT_TRUE(game.started());
    game.send("idle 20");
    game.send("swap 2 2 2 3");
    game.send("idle 20");
    game.send("wait 2");
    game.send("tap-widget btn_coins");
    game.send("wait 1");
    game.send("tap-widget btn_free");
    game.send("wait 2");
    const auto paid = game.dump();
    // Adding 20 to 2147483647 would overflow an int; the total must come out at the cap instead.
    EXPECT_EQ(settingOf(paid, "USER_GOLD"), 999999999) << "the most coins the game shows";
    EXPECT_EQ(game.quit(), 0) << game.errors();
    EXPECT_EQ(game.errors().find("runtime error"), std::string::npos) << game.errors();
    EXPECT_EQ(storedInt(data, "USER_GOLD"), 999999999);

    GameSession prop(903, "tampered_prop", {"--data-dir", data.string()});
    ASSERT_TRUE(prop.started());
    for (const char* line : {"idle 20", "touch down 108 215", "wait 0.1", "touch move 200 400", "wait 0.1",
                             "touch move 360 640", "wait 0.1", "touch up 360 640", "idle 10"})
        prop.send(line);
    const auto used = prop.dump();
    // The stored 2147483647 counts as 999999999, and the one use takes it to 999999998.
    EXPECT_EQ(settingOf(used, "PRO_1_CONT"), 999999998) << "one used from the most the game counts";
    EXPECT_EQ(settingOf(used, "UNLOCK_LEVEL"), 903) << "no more levels than the game has (or plays)";
    EXPECT_EQ(prop.quit(), 0) << prop.errors();
    EXPECT_EQ(prop.errors().find("runtime error"), std::string::npos) << prop.errors();
}

}  // namespace
