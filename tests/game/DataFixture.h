/*
 * Lets a test run the real table and level loaders on files it has written itself. SetUp points
 * the engine's file access at a private folder, and TearDown puts the old root back. In between, a
 * test writes the CSV files, loads the four tables and then reads whatever it needs from the
 * singletons. The order matters: files have to be there before the load, and a test that changes a
 * table afterwards destroys the singletons and loads again.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "tests/support/FreshGame.h"

// A throw-away asset folder the test writes its own tables and levels into, an in-memory settings
// store, fresh table singletons and a log sink that keeps every line.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("vimo_data_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder with the same name, and its files must
        // not mix with the new ones.
        std::filesystem::remove_all(root_);
        // The name of a parameterized test contains a slash, so the root can lie more than one
        // folder deep.
        std::filesystem::create_directories(root_);
        savedRoot_ = engine::Files::instance().assetRoot();
        engine::Files::instance().setAssetRoot(root_.string());
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        destroyTables();
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
        engine::Log::resetOnce();
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does; a
        // line logged later would otherwise be added to a destroyed list.
        engine::Log::setSink({});
        destroyTables();
        engine::Files::instance().setAssetRoot(savedRoot_);
        std::filesystem::remove_all(root_);
    }
    static void destroyTables() { testsupport::freshGame(); }

    void write(const std::string& relative, const std::string& content) {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content can be
        // read as soon as write returns. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << content;
    }

    // Piece kinds A, B, C (colours), N (colour ball), S (stone), H (shares its key with the hole cell
    // kind); column 21 holds a decoy.
    static std::string pieceTable() {
        // The row order A, B, C, N, S, H matters, because tests expect weights and targets in it.
        // The row of S stops after its sound column, so it also covers a row shorter than the
        // header.
        return "key,colour,anim,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,file,sound,label,skip,armature\n"
               "A,1,vimo_red,Y,Y,Y,N,,N,Y,N,Y,Y,Y,Y,Y,1,N,vimo_anim/"
               "red.ExportJson,drop1,255;0;0,DECOY,vimo_red\n"
               "B,2,vimo_blue,Y,Y,Y,N,,N,Y,N,Y,Y,Y,Y,Y,1,N,vimo_anim/blue.ExportJson,drop1,,DECOY,vimo_blue\n"
               "C,3,vimo_green,Y,Y,Y,N,,N,Y,N,Y,Y,Y,Y,Y,1,N,vimo_anim/green.ExportJson,drop1,,,vimo_green\n"
               "N,100,vimo_caiqiu,Y,Y,Y,N,,N,N,N,Y,N,N,Y,N,1,N,vimo_anim/"
               "caiqiu.ExportJson,caiqiu,,,vimo_caiqiu\n"
               "S,0,vimo_stone,N,N,N,N,,2,N,N,N,N,N,Y,N,1,N,vimo_anim/stone.ExportJson,stone\n"
               "H,7,vimo_honey,Y,Y,Y,N,,N,Y,N,Y,Y,Y,Y,Y,1,N,vimo_anim/honey.ExportJson,drop1,,,vimo_honey\n";
    }
    // Cell kinds; the last row decides what a -1 piece target counts (a piece code is no cell key).
    static std::string cellTable(bool lastRowIsHole = false) {
        std::string t =
            "key,anim,hole,3,4,5,file,clears,sound,9,10,armature\n"
            "X,vimo_cell,N,Y,N,N,N,ALL,,,,\n"
            "H,vimo_hole,Y,N,N,N,N,ALL,,,,\n"
            "G,vimo_ground,N,Y,Y,X,vimo_anim/ground.ExportJson,ALL,ground,,,vimo_ground\n";
        t += lastRowIsHole ? "W,vimo_void,Y,N,N,N,N,ALL,,,,\n" : "R,vimo_grass,N,Y,Y,X,N,A,grass,,,\n";
        return t;
    }
    // The key C is also a piece kind, as B is both a piece and an action, so a key has a meaning
    // only together with its table.
    static std::string overlayTable() {
        return "key,anim,2,3,4,5,6,7,8,9,10,11,12,armature\n"
               "I,vimo_ice,Y,N,N,Y,,Y,N,vimo_anim/ice.ExportJson,ice,,,vimo_ice\n"
               "C,vimo_cage,N,N,N,Y,,Y,N,vimo_anim/cage.ExportJson,cage,,,vimo_cage\n";
    }
    static std::string actionTable() {
        return "key,armature,2,file\n"
               "B,vimo_zhadan,,vimo_anim/zhadan.ExportJson\n"
               "T,vimo_jiashi,,vimo_anim/jiashi.ExportJson\n"
               "LIUXING,vimo_liuxing,,N\n";
    }

    void writeTables(bool lastCellRowIsHole = false) {
        write("vimo_GameCSV/vimo_GameObject.csv", pieceTable());
        write("vimo_GameCSV/vimo_Grid.csv", cellTable(lastCellRowIsHole));
        write("vimo_GameCSV/vimo_Append.csv", overlayTable());
        write("vimo_GameCSV/vimo_Action.csv", actionTable());
        // loadTables does not load this table. Its last two rows have no price field.
        write("vimo_GameCSV/vimo_config.csv",
              "key,value,price\nchuizi,Hammer,10\nchanzi,Shovel,20\ndaodan,Rocket,25\npingzi,Bottle,30\n"
              "max_level,60\nspeed,8\n");
    }
    // What the main menu does when it is built.
    static void loadTables() {
        vimo_GridCsvData::SharedGridData()->initData();
        vimo_ObjectCsvData::SharedGameObjData()->initData();
        vimo_AppendCsvData::SharedGameSubjoinData()->initData();
        vimo_ActionCsvData::SharedActionData()->initData();
    }

    // Searches line by line, so a text spread over two log lines is not found.
    bool logMentions(const std::string& text) const {
        for (const std::string& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root_;
    std::string savedRoot_;
    // Holds the lines logged since SetUp; a test clears it to look at later ones only.
    std::vector<std::string> log_;
};
