// Scripted sessions of the screens around the levels, through the real executable started without
// --level: the main menu first, then the level map, the way back, and a level chosen on the map.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Unlike a piped session, each test here writes its whole script first, runs the game to its end
// and only then reads the dumps, which the script stored as files. Nothing can be decided halfway,
// so the waits between the commands are fixed in advance.
class MenuSession : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the name of the running test, so tests do not overwrite each other's
        // scripts and dumps.
        dir_ = fs::path(VIMO_BUILD_DIR) / "e2e_data" /
               (std::string("menu_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // The data folder is new and empty, which makes each test start as a first-time player.
        // Creating it also creates dir_ for the script and the output files.
        fs::create_directories(dir_ / "data");
    }

    // Runs the script on a fresh player and answers the exit status.
    int run(const std::vector<std::string>& lines) {
        std::ofstream script(dir_ / "session.txt");
        for (const auto& l : lines) script << l << "\n";
        // Closing writes out the buffered lines; the game is started while this object still
        // exists and could otherwise read an incomplete script.
        script.close();
        // The shell sends standard error to err.txt, which errors() reads back for the failure
        // messages.
        const std::string command = std::string(VIMO_EXE) + " --headless --seed 1 --assets " + VIMO_ASSETS +
                                    " --data-dir " + (dir_ / "data").string() + " --script " +
                                    (dir_ / "session.txt").string() + " > " + (dir_ / "out.txt").string() +
                                    " 2> " + (dir_ / "err.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Used on both sides: the script names this path in its dump command and dump() opens the same
    // one, so the names must match.
    std::string dumpPath(const std::string& name) const { return (dir_ / (name + ".json")).string(); }
    rapidjson::Document dump(const std::string& name) const {
        std::ifstream in(dumpPath(name));
        std::stringstream s;
        s << in.rdbuf();
        rapidjson::Document d;
        d.Parse(s.str().c_str());
        // A dump that was never written reads as empty text, which is a parse error, and so
        // becomes an empty object instead of stopping the test program.
        if (d.HasParseError() || !d.IsObject()) d.SetObject();
        return d;
    }
    std::string errors() const {
        std::ifstream in(dir_ / "err.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string screenOf(const rapidjson::Document& d) {
        // A missing screen gives "", which matches none of the expected names.
        return d.HasMember("screen") && d["screen"].IsString() ? d["screen"].GetString() : "";
    }
    // A missing key answers false for either value, so a setting that was never stored does not
    // pass as switched off.
    static bool hasSetting(const rapidjson::Document& d, const char* key, bool value) {
        if (!d.HasMember("settings") || !d["settings"].HasMember(key)) return false;
        const auto& v = d["settings"][key];
        return v.IsBool() && v.GetBool() == value;
    }
    // Entries that are not integers are passed over.
    static bool listHas(const rapidjson::Document& d, const char* member, int value) {
        if (!d.HasMember(member) || !d[member].IsArray()) return false;
        for (const auto& v : d[member].GetArray())
            if (v.IsInt() && v.GetInt() == value) return true;
        return false;
    }

    fs::path dir_;
};

TEST_F(MenuSession, GameOpensOnTheMenuPlayLeadsToTheMapAndBackReturns) {
    const int status = run({
        "wait 0.2",
        "dump " + dumpPath("menu"),
        "tap-widget btn_play",
        "wait 0.3",
        "dump " + dumpPath("map"),
        "tap-widget btn_back",
        "wait 0.5",
        "dump " + dumpPath("back"),
        "quit",
    });
    // The status is asserted first, because after a failed run the dumps may be missing and the
    // checks below would only hide the message from errors().
    ASSERT_EQ(status, 0) << errors();
    const auto menu = dump("menu");
    EXPECT_EQ(screenOf(menu), "menu");
    EXPECT_TRUE(listHas(menu, "music", 101)) << "the menu starts the menu track";
    EXPECT_EQ(screenOf(dump("map")), "map");
    EXPECT_EQ(screenOf(dump("back")), "menu");
}

// Sound is switched before leaving the menu and dumped there. The return from the map then uses
// the back key, where the test above taps the button.
TEST_F(MenuSession, SoundBoxSwitchesSoundOffAndTheBackKeyOnTheMapReturnsToTheMenu) {
    const int status = run({
        "wait 0.2",
        "tap-widget CheckBox_sound",
        "wait 0.5",
        "dump " + dumpPath("switched"),
        "tap-widget btn_play",
        "wait 0.3",
        "key back",
        "wait 0.5",
        "dump " + dumpPath("back"),
        "quit",
    });
    ASSERT_EQ(status, 0) << errors();
    EXPECT_TRUE(hasSetting(dump("switched"), "SOUND_ON", false));
    EXPECT_EQ(screenOf(dump("back")), "menu");
}

// The two dumps catch both sides of the change: 0.2 s after the tap the loading screen must still
// stand, and 1.8 s after it the level must have taken over.
TEST_F(MenuSession, FirstLevelChosenOnTheMapStartsAfterTheLoadingScreen) {
    // A new player's map shows the top of the list: level 1's button centre is at (142.5, 970).
    const int status = run({
        "wait 0.2",
        "tap-widget btn_play",
        "wait 0.3",
        "tap 142.5 970",
        "wait 0.2",
        "dump " + dumpPath("loading"),
        "wait 1.6",
        "dump " + dumpPath("level"),
        "quit",
    });
    ASSERT_EQ(status, 0) << errors();
    EXPECT_EQ(screenOf(dump("loading")), "loading");
    const auto level = dump("level");
    // These two are assertions because the last line indexes into the level object, which needs it
    // to exist.
    ASSERT_EQ(screenOf(level), "level");
    ASSERT_TRUE(level["level"].IsObject());
    EXPECT_EQ(level["level"]["number"].GetInt(), 1);
}

}  // namespace
