/*
 * Gives board tests a complete small game to run in: a temporary asset folder, settings in memory,
 * fresh singletons, a captured log and a running scene. A test describes a level as a LevelPlan;
 * buildBoard turns it into the level's JSON file, creates the map from that file and adds it to
 * the scene. Time moves only when the test calls frames, seconds or poolFrames. State kept in
 * singletons and statics is reset both before and after each test, so tests do not depend on their
 * order.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_MyArmature.h"
#include "board/vimo_MyArmaturePool.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tests/support/FreshGame.h"
#include "tutorial/vimo_TutorialManager.h"

namespace boardtest {

// A fixed step, so that animation timing does not depend on the speed of the machine.
constexpr float kFrame = 1.0f / 60.0f;

// One level of the fixture: rows of codes, each row a string of one-character codes ("." = "@" for
// pieces and overlays, " " = no piece).
struct LevelPlan {
    // The number of rows and the length of the first one become the board's size, so the rows must
    // be equally long, and pieces and overlays must match them.
    std::vector<std::string> tiles;
    std::vector<std::string> pieces;
    // Left empty, this means no overlay on any cell.
    std::vector<std::string> overlays;
    // Relative odds of the kinds drawn for "@" cells; by default four kinds are equally likely.
    std::map<std::string, int> spawn{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}};
    std::map<std::string, int> actions;
};

// A throw-away asset root holding the board fixture (small tables, animations and pictures), fresh
// singletons, an in-memory settings store, a running scene and the virtual clock stepped by hand.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's folder.
        root_ = std::filesystem::temp_directory_path() /
                ("vimo_board_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        std::filesystem::copy(std::string(VIMO_TEST_DATA) + "/fixtures/board", root_,
                              std::filesystem::copy_options::recursive);
        // Kept for TearDown, because the asset root belongs to a singleton that outlives the test.
        savedRoot_ = engine::Files::instance().assetRoot();
        engine::Files::instance().setAssetRoot(root_.string());
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
        engine::Log::resetOnce();
        resetSingletons();
        engine::Director::reset();
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
        // A fixed seed gives each test the same draws on each run; tests that want other boards
        // seed again.
        srand48(7);
    }

    void TearDown() override {
        // The board leaves the scene before the references are released, and the director and
        // singletons are reset after that, so the board is not left hanging on a scene that is
        // being taken down.
        if (map_) map_->removeFromParent(true);
        map_.reset();
        scene_.reset();
        engine::Director::reset();
        resetSingletons();
        // The sink captured this fixture, so it has to go before the fixture is destroyed.
        engine::Log::setSink({});
        engine::Files::instance().setAssetRoot(savedRoot_);
        std::filesystem::remove_all(root_);
    }

    static void resetSingletons() {
        testsupport::freshGame();
        // The gift box's choice for the next board is kept in statics, as at process start here.
        vimo_ConfigCsvData::GameCanGift = false;
        vimo_ConfigCsvData::GameGiftSkillType = 0;
        vimo_ConfigCsvData::GameGiftCondType = 0;
        vimo_ConfigCsvData::GameGiftCount = 0;
        vimo_ConfigCsvData::GameInitGiftFinish = false;
    }

    // Creates missing folders and replaces an existing file. The stream is a temporary, so the
    // file is closed, and can be read, once the statement ends.
    void write(const std::string& relative, const std::string& content) {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // Turns rows of characters into a JSON array of arrays, swapping two characters for codes:
    // "I." with '.' standing for "@" becomes [["I","@"]]. Passing 0 for a character switches its
    // swap off, as plan rows hold no null characters.
    static std::string grid(const std::vector<std::string>& rows, char dot, const char* dotCode, char blank,
                            const char* blankCode) {
        std::string out = "[";
        for (size_t r = 0; r < rows.size(); ++r) {
            out += r ? ",[" : "[";
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const char ch = rows[r][c];
                std::string code = ch == dot ? dotCode : ch == blank ? blankCode : std::string(1, ch);
                out += (c ? ",\"" : "\"") + code + "\"";
            }
            out += "]";
        }
        return out + "]";
    }

    static std::string weights(const std::map<std::string, int>& w) {
        std::string out = "{";
        // The opening brace makes the length 1, so a longer string means an entry is already there
        // and a comma is due.
        for (const auto& [k, v] : w) out += (out.size() > 1 ? ",\"" : "\"") + k + "\":" + std::to_string(v);
        return out + "}";
    }

    // Writes "vimo_GuankaData/<level>.json". Piece rows may hold multi-character codes separated by
    // '|' (e.g. "A#B|.|C").
    void writeLevel(int level, const LevelPlan& plan) {
        const int rows = static_cast<int>(plan.tiles.size());
        const int cols = rows ? static_cast<int>(plan.tiles[0].size()) : 0;
        std::string pieces = "[";
        for (size_t r = 0; r < plan.pieces.size(); ++r) {
            pieces += r ? ",[" : "[";
            std::vector<std::string> codes;
            const std::string& row = plan.pieces[r];
            // One bar anywhere switches the whole row to split codes, so each cell of that row
            // then needs its own bar-separated entry.
            if (row.find('|') != std::string::npos) {
                size_t start = 0;
                // Running one step past the end closes the last code, which has no bar after it:
                // "A#B|.|C" yields "A#B", "." and "C".
                for (size_t i = 0; i <= row.size(); ++i)
                    if (i == row.size() || row[i] == '|') {
                        codes.push_back(row.substr(start, i - start));
                        start = i + 1;
                    }
            } else {
                for (char ch : row) codes.emplace_back(1, ch);
            }
            for (size_t c = 0; c < codes.size(); ++c) {
                // Only a code that is exactly "." becomes "@"; a space is kept as " ", which means
                // no piece.
                std::string code = codes[c] == "." ? "@" : codes[c];
                pieces += (c ? ",\"" : "\"") + code + "\"";
            }
            pieces += "]";
        }
        pieces += "]";
        std::vector<std::string> overlays = plan.overlays;
        if (overlays.empty())
            overlays.assign(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
        // The goal and the score steps are the same for each plan; only size, codes and odds vary.
        const std::string json = "{\"board\":{\"visibleSize\":{\"width\":" + std::to_string(cols) +
                                 ",\"height\":" + std::to_string(rows) +
                                 "},\"tiles\":" + grid(plan.tiles, 0, "", 0, "") + ",\"pieces\":" + pieces +
                                 ",\"subjoin\":" + grid(overlays, '.', "@", 0, "") +
                                 "},\"Objective\":{\"levelTpye\":1,\"levelCondition\":20,\"targetType\":1,"
                                 "\"target\":1000},\"gemSpawnChance\":" +
                                 weights(plan.spawn) + ",\"ActionChance\":" + weights(plan.actions) +
                                 ",\"levelMasteryScore1\":100,\"levelMasteryScore2\":200,"
                                 "\"levelMasteryScore3\":300}";
        write("vimo_GuankaData/" + std::to_string(level) + ".json", json);
    }

    // Loads the tables as the main menu does, then a level's data (for piece tests without a board).
    void loadLevelData(int level) {
        // Does not write the level's file, so that must already be under the asset root, for
        // instance through writeLevel.
        vimo_GridCsvData::SharedGridData()->initData();
        vimo_ObjectCsvData::SharedGameObjData()->initData();
        vimo_AppendCsvData::SharedGameSubjoinData()->initData();
        vimo_ActionCsvData::SharedActionData()->initData();
        UserData::sharedUserData()->currentLevel = level;
        vimo_LevelJsonData::getInstance()->InitLveleData(level);
    }

    // Builds the board of a level and puts it on the running scene.
    vimo_Map* buildBoard(int level, const LevelPlan& plan) {
        // The file has to exist and the current level has to be set before the map is created. The
        // returned pointer is borrowed: map_ and the scene own the board. A second call replaces
        // map_ but leaves the old board on the scene, so remove that one first.
        writeLevel(level, plan);
        UserData::sharedUserData()->currentLevel = level;
        map_ = vimo_Map::create(level);
        scene_->addChild(map_.get());
        return map_.get();
    }

    // One frame as the game scene runs it: the engine's frame, then the board's update.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Director::instance().drawFrame(kFrame);
            // A board taken off the scene is no longer updated, although map_ still keeps it
            // alive.
            if (map_ && map_->getParent()) map_->update(kFrame);
        }
    }
    // Adding a half rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20, where plain
    // truncation would run 19.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Runs engine frames only (no gravity, no swap scan), stepping the pool by hand.
    void poolFrames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Director::instance().drawFrame(kFrame);
            vimo_MyArmaturePool::SharedArmaturePool()->upstate();
        }
    }

    static std::string keyAt(vimo_Map* map, int row, int col) {
        vimo_Object* p = map->getObj(row, col);
        // An empty cell gives an empty string, so a comparison with a kind fails cleanly instead
        // of reading through null.
        return p ? p->getKindKey() : "";
    }

    bool logMentions(const std::string& text) const {
        // Matches part of a line, among all lines logged since SetUp installed the sink.
        for (const std::string& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root_;
    std::string savedRoot_;
    std::vector<std::string> log_;
    engine::RefPtr<engine::Scene> scene_;
    // Null until a board is built, so tests and TearDown check it before use.
    engine::RefPtr<vimo_Map> map_;
};

}  // namespace boardtest
