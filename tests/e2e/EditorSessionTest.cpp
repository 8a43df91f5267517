// The level editor driven through the real executable: taps on its palette, panels and board, dumps of
// the level being edited, saving, the validator on what was saved, and the game playing it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameSession.h"

namespace e2e {
namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the real assets that a session may save into.
fs::path editableAssets(const std::string& name) {
    const fs::path dir = fs::path(VIMO_BUILD_DIR) / "e2e_editor" / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir.parent_path(), ec);
    fs::copy(VIMO_ASSETS, dir, fs::copy_options::recursive, ec);
    return dir;
}

// In a data folder of its own: the default one may be held by another game running on the machine, and
// a game that cannot take its folder exits with an error whatever it was asked.
int runGame(const std::vector<std::string>& args) {
    std::string command = std::string(VIMO_EXE) + " --data-dir '" + freshDataDir("editor-run").string() + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    return std::system((command + " >/dev/null 2>&1").c_str()) >> 8;
}

class EditorSession : public ::testing::Test {
protected:
    std::unique_ptr<GameSession> open(int level, const fs::path& assets, const std::string& name) {
        auto game = std::make_unique<GameSession>(
            0, name, std::vector<std::string>{"--assets", assets.string(), "--edit", std::to_string(level)});
        EXPECT_TRUE(game->started());
        game->send("wait 0.2");
        return game;
    }
    // One tap and the frames for the panels to take it and the board to be built again.
    void tap(GameSession& game, const std::string& widget) {
        game.send("tap-widget " + widget);
        game.send("wait 0.1");
    }
    static const rapidjson::Value& level(const rapidjson::Document& d) { return d["editor"]["level"]; }
    static std::string cell(const rapidjson::Document& d, const char* grid, int r, int c) {
        return level(d)["board"][grid][r][c].GetString();
    }
};

TEST_F(EditorSession, ALevelMadeFromNothingIsSavedValidatedAndPlayed) {
    // A level after the last one: no file and no tutorial yet.
    const fs::path assets = editableAssets("new");
    auto game = open(73, assets, "editor-new");
    rapidjson::Document d = game->dump();
    ASSERT_TRUE(d.HasMember("editor")) << game->errors();
    EXPECT_STREQ(d["screen"].GetString(), "editor");
    EXPECT_TRUE(d["editor"]["new"].GetBool());
    EXPECT_EQ(level(d)["board"]["visibleSize"]["width"].GetInt(), 7);

    // A hole in the middle, a crate beside it, a fill of sand over the top row, one row more.
    tap(*game, "palette.cell.O");
    tap(*game, "cell.3.3");
    tap(*game, "palette.piece.K");
    tap(*game, "cell.3.4");
    tap(*game, "palette.cell.G");
    tap(*game, "tool.fill");
    tap(*game, "cell.0.0");
    tap(*game, "size.rows.plus");
    // Collect the crate and ten reds in 25 moves.
    tap(*game, "tab.goal");
    tap(*game, "objective.collect");
    tap(*game, "goal.add.K");
    tap(*game, "goal.add.A");
    for (int i = 0; i < 5; ++i) tap(*game, "budget.value.plus");
    d = game->dump();
    ASSERT_TRUE(d.HasMember("editor"));
    EXPECT_EQ(cell(d, "tiles", 3, 3), "O");
    EXPECT_EQ(cell(d, "pieces", 3, 4), "K");
    EXPECT_EQ(cell(d, "tiles", 0, 6), "G") << "the fill spread over the connected plain cells";
    EXPECT_EQ(cell(d, "tiles", 1, 0), "G");
    EXPECT_EQ(level(d)["board"]["visibleSize"]["height"].GetInt(), 8);
    EXPECT_EQ(level(d)["Objective"]["targetType"].GetInt(), 2);
    EXPECT_EQ(level(d)["Objective"]["levelCondition"].GetInt(), 25);
    EXPECT_TRUE(level(d)["Objective"]["target"].HasMember("K"));
    EXPECT_EQ(d["editor"]["problems"].Size(), 0u) << d["editor"]["problems"][0].GetString();

    tap(*game, "editor.save");
    d = game->dump();
    EXPECT_FALSE(d["editor"]["new"].GetBool()) << d["editor"]["message"].GetString();
    EXPECT_EQ(game->quit(), 0) << game->errors();

    const std::string saved = readFile(assets / "vimo_GuankaData" / "73.json");
    EXPECT_NE(saved.find("\"targetType\": 2"), std::string::npos) << saved;
    // The game counts it once the level count says so (what tools/gen does for a hand-made level after
    // the last one).
    const fs::path config = assets / "vimo_GameCSV" / "vimo_config.csv";
    std::string table = readFile(config);
    const size_t at = table.find("max_level,72,");
    ASSERT_NE(at, std::string::npos);
    table.replace(at, 13, "max_level,73,");
    std::ofstream(config, std::ios::binary) << table;
    EXPECT_EQ(runGame({"--headless", "--assets", assets.string(), "--validate"}), 0)
        << "the validator takes it";

    GameSession play(0, "editor-new-play", {"--assets", assets.string(), "--level", "73"});
    play.send("idle 20");
    d = play.dump();
    EXPECT_EQ(d["level"]["number"].GetInt(), 73);
    EXPECT_STREQ(d["level"]["phase"].GetString(), "playing");
    EXPECT_STREQ(d["level"]["objective"].GetString(), "collect");
    EXPECT_EQ(d["board"]["rows"].GetInt(), 8);
    EXPECT_STREQ(d["board"]["cells"][3][3].GetString(), "O") << "the hole";
    EXPECT_TRUE(d["board"]["pieces"][3][3].IsNull()) << "nothing stands in the hole";
    EXPECT_STREQ(d["board"]["pieces"][3][4].GetString(), "K");
    EXPECT_EQ(play.quit(), 0) << play.errors();
}

TEST_F(EditorSession, AShippedLevelSavedUnchangedIsTheSameFile) {
    const fs::path assets = editableAssets("unchanged");
    const std::string before = readFile(assets / "vimo_GuankaData" / "12.json");
    auto game = open(12, assets, "editor-unchanged");
    tap(*game, "tab.goal");
    tap(*game, "editor.save");
    EXPECT_EQ(game->quit(), 0) << game->errors();
    EXPECT_EQ(readFile(assets / "vimo_GuankaData" / "12.json"), before);
}

TEST_F(EditorSession, AShippedLevelWithProblemsIsWrittenOnlyWhenTheDesignerSaysSo) {
    const fs::path assets = editableAssets("problems");
    const std::string before = readFile(assets / "vimo_GuankaData" / "12.json");
    auto game = open(12, assets, "editor-problems");
    tap(*game, "tab.goal");
    // A collect objective without a target: the checks name it at once.
    tap(*game, "objective.collect");
    rapidjson::Document d = game->dump();
    ASSERT_GT(d["editor"]["problems"].Size(), 0u);
    EXPECT_NE(std::string(d["editor"]["problems"][0].GetString()).find("vimo_GuankaData/12.json"),
              std::string::npos);
    tap(*game, "editor.save");
    EXPECT_EQ(readFile(assets / "vimo_GuankaData" / "12.json"), before) << "not written without asking";
    d = game->dump();
    ASSERT_TRUE(d["layout"]["widgets"].HasMember("editor.save.anyway"));
    tap(*game, "editor.save.anyway");
    EXPECT_EQ(game->quit(), 0) << game->errors();
    EXPECT_NE(readFile(assets / "vimo_GuankaData" / "12.json"), before);
    EXPECT_NE(runGame({"--headless", "--assets", assets.string(), "--validate"}), 0)
        << "the validator still names the problem";
}

TEST_F(EditorSession, PlayingInPlaceAndComingBackKeepsTheEdits) {
    const fs::path assets = editableAssets("play");
    auto game = open(12, assets, "editor-play");
    tap(*game, "palette.piece.N");
    tap(*game, "cell.8.0");
    tap(*game, "editor.play");
    game->send("idle 20");
    rapidjson::Document d = game->dump();
    EXPECT_STREQ(d["screen"].GetString(), "level");
    EXPECT_TRUE(d["editor"]["playing"].GetBool());
    EXPECT_STREQ(d["board"]["pieces"][8][0].GetString(), "N:Caiqiu") << "the edited board is the one played";
    tap(*game, "editor.back");
    game->send("wait 0.3");
    d = game->dump();
    EXPECT_STREQ(d["screen"].GetString(), "editor");
    EXPECT_EQ(cell(d, "pieces", 8, 0), "N");
    EXPECT_EQ(game->quit(), 0) << game->errors();
}

// The estimate runs the simulator beside the game in child processes; the editor answers meanwhile.
TEST_F(EditorSession, TheEstimatePlaysTheEditedLevelWithoutHoldingTheEditorUp) {
#if defined(__SANITIZE_ADDRESS__)
    // The simulator's planner games take minutes in the sanitizer build; the simulator's own tests run
    // there, and this one in the plain build.
    GTEST_SKIP() << "the estimate's games run in the plain build";
#endif
    // One chunk of games keeps the test short; the editor plays 200 by default.
    ::setenv("VIMO_ESTIMATE_GAMES", "25", 1);
    const fs::path assets = editableAssets("estimate");
    auto game = open(12, assets, "editor-estimate");
    ::unsetenv("VIMO_ESTIMATE_GAMES");
    tap(*game, "editor.estimate");
    rapidjson::Document d = game->dump();
    ASSERT_TRUE(d["editor"]["estimate"]["running"].GetBool()) << d["editor"]["message"].GetString();
    EXPECT_TRUE(d["layout"]["widgets"].HasMember("editor.estimate.progress"));
    // Edits go on while it runs.
    tap(*game, "palette.piece.N");
    tap(*game, "cell.0.0");
    d = game->dump();
    EXPECT_EQ(cell(d, "pieces", 0, 0), "N");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (d["editor"]["estimate"]["running"].GetBool() && std::chrono::steady_clock::now() < deadline) {
        game->send("wait 1");
        d = game->dump();
    }
    const rapidjson::Value& e = d["editor"]["estimate"];
    ASSERT_FALSE(e["running"].GetBool()) << "the estimate did not end within three minutes";
    EXPECT_EQ(e["failedChunks"].GetInt(), 0);
    EXPECT_EQ(e["games"].GetInt(), 25);
    EXPECT_GT(e["wins"].GetInt(), 0);
    int stars = 0;
    for (const auto& n : e["stars"].GetArray()) stars += n.GetInt();
    EXPECT_EQ(stars, 25) << "every game ends with 0 to 3 stars";
    EXPECT_EQ(game->quit(), 0) << game->errors();
}

}  // namespace
}  // namespace e2e
