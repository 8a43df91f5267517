#pragma once

// A level played through the real board and swap mode on the virtual clock. The test gives the board
// as rows of one-letter codes, so every piece is given by kind (never re-rolled); the refill draws from
// one-kind spawn weights where it must be predictable. After every frame the board invariant is checked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "match/vimo_MoveLogic.h"
#include "match/vimo_MoveMode.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tests/game/MatchBoardInvariant.h"
#include "tests/support/FreshGame.h"
#include "tutorial/vimo_TutorialManager.h"

class MatchFixture : public ::testing::Test {
protected:
    // Serves both as the level file's name and as the number handed to the board, so the two must
    // stay the same.
    static constexpr int kLevel = 900;
    static constexpr float kFrame = 1.0f / 60.0f;

    // A board: one string per row, one code per cell. Pieces: a kind key, '.' for none, '@' random.
    // Tiles: a cell key (default all 'X'). Overlays: an overlay key or '.' (default none).
    struct Level {
        // Also sets the size of the board: the number of strings gives the rows and the length of
        // the first string gives the columns.
        std::vector<std::string> pieces;
        std::vector<std::string> tiles;
        std::vector<std::string> overlays;
        // Several kinds by default: a one-kind refill (for predictable drops) cascades without end.
        std::string spawn = R"({"B": 1, "C": 1, "D": 1, "E": 1, "F": 1})";
        // Whole piece codes for single cells ("A#B"), by (row, col).
        std::map<std::pair<int, int>, std::string> codes;
    };

    void SetUp() override {
        // Process id and test name keep runs in parallel, and tests within one run, out of each
        // other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("vimo_match_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        // Kept before the root is replaced, because TearDown has to give back the root that was in
        // use.
        savedRoot_ = engine::Files::instance().assetRoot();
        engine::Files::instance().setAssetRoot(root_.string());
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        // Data singletons may still hold tables from another folder; destroying them makes the
        // next access start over under the new root.
        resetSingletons();
        engine::Director::reset();
        // The sink captures this fixture, so it must be taken out in TearDown before the fixture
        // is destroyed.
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
        engine::Log::resetOnce();
        // A fixed seed makes the draws of the drand48 family the same on each run, so random
        // pieces and refills can be repeated.
        srand48(7);
        writeTables();
    }

    // The order matters: the director is reset while the board is still held, the log sink goes
    // before the fixture does, and the singletons are destroyed before the old root returns, so
    // none carries this test's tables into the next. The folder is deleted last.
    void TearDown() override {
        engine::Director::reset();
        map_ = nullptr;
        engine::Log::setSink({});
        resetSingletons();
        engine::Files::instance().setAssetRoot(savedRoot_);
        std::filesystem::remove_all(root_);
    }

    static void resetSingletons() { testsupport::freshGame(); }

    void write(const std::string& relative, const std::string& content) {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything reads it. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << content;
    }

    // The shipped kinds, plus P (strikes neighbours only when a run removes it), Q (a blocker that a
    // neighbour's removal does not break, column 8 "3") and W (movable, but never a colour ball's partner).
    void writeTables() {
        // Columns count from 0. The board check reads column 1 as the colour that forms runs,
        // column 3 as "may be removed by a run" and column 5 as "falls". So M and U, both colour
        // 7, run together, and K, J, Q and S stay where they are.
        write(
            "vimo_GameCSV/vimo_GameObject.csv",
            "key,colour,anim,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,file,sound,label,skip,armature\n"
            "A,1,vimo_red,Y,Y,Y,N,,1,Y,Y,Y,Y,Y,Y,N,1,N,match/pieces.ExportJson,pop1,,,vimo_red\n"
            "B,2,vimo_orange,Y,Y,Y,N,,1,Y,Y,Y,Y,Y,Y,N,1,N,match/pieces.ExportJson,pop2,,,vimo_orange\n"
            "C,3,vimo_yellow,Y,Y,Y,N,,1,Y,Y,Y,Y,Y,Y,N,1,N,match/pieces.ExportJson,pop3,,,vimo_yellow\n"
            "D,4,vimo_green,Y,Y,Y,N,,1,Y,Y,Y,Y,Y,Y,N,1,N,match/pieces.ExportJson,pop4,,,vimo_green\n"
            "E,5,vimo_blue,Y,Y,Y,N,,1,Y,Y,Y,Y,Y,Y,N,1,N,match/pieces.ExportJson,pop5,,,vimo_blue\n"
            "F,6,vimo_purple,Y,Y,Y,N,,1,Y,Y,Y,Y,Y,Y,N,1,N,match/pieces.ExportJson,pop6,,,vimo_purple\n"
            "P,9,vimo_pink,Y,Y,Y,N,,1,Y,N,Y,Y,Y,Y,N,1,N,match/pieces.ExportJson,pop1,,,vimo_pink\n"
            "N,100,vimo_caiqiu,N,Y,Y,N,,1,Y,Y,Y,Y,N,Y,N,1,N,match/pieces.ExportJson,pop_ball,,,vimo_caiqiu\n"
            "M,7,vimo_buding,Y,Y,Y,N,,1,Y,Y,Y,Y,N,Y,N,2,L,match/pieces.ExportJson,pudding,,,vimo_buding\n"
            "U,7,vimo_buding2,Y,Y,Y,N,,1,Y,Y,Y,Y,N,Y,N,2,B,match/pieces.ExportJson,pudding,,,vimo_buding2\n"
            "L,8,vimo_cake,N,Y,Y,N,,2,N,N,Y,Y,N,Y,N,1,N,match/pieces.ExportJson,cake_eat,,,vimo_cake\n"
            "K,60,vimo_crate,N,N,N,N,,2,N,N,Y,Y,N,Y,N,1,N,match/pieces.ExportJson,crate_break,,,vimo_crate\n"
            "J,61,vimo_crate2,N,N,N,K,,2,N,N,N,Y,N,Y,N,1,N,match/"
            "pieces.ExportJson,crate_break,,,vimo_crate2\n"
            "Q,62,vimo_rock,N,N,N,N,,3,N,N,N,Y,N,Y,N,1,N,match/pieces.ExportJson,rock,,,vimo_rock\n"
            "W,63,vimo_gum,N,Y,Y,N,,1,N,N,N,N,N,Y,N,1,N,match/pieces.ExportJson,,,,vimo_gum\n"
            "S,50,vimo_stone,N,N,N,N,,1,N,N,N,N,N,N,N,1,N,match/pieces.ExportJson,,,,vimo_stone\n"
            "Z,0,,N,N,N,N,,1,N,N,N,N,N,N,N,1,N,,,,,\n");
        // The board check reads column 2 as "is a hole" and column 3 as "lets pieces through".
        // Only O is a hole, and only O stops falling pieces.
        write("vimo_GameCSV/vimo_Grid.csv",
              "key,anim,hole,3,4,5,6,7,8,9,10,armature\n"
              "O,vimo_hole,Y,N,N,N,N,ALL,,,,\n"
              "G,vimo_ground1,N,Y,Y,X,ground.ExportJson,ALL,ground_break,,,vimo_ground1\n"
              "W,vimo_ground2,N,Y,Y,G,ground.ExportJson,ALL,ground_break,,,vimo_ground2\n"
              "R,vimo_redground,N,Y,Y,X,ground.ExportJson,A,ground_break,,,vimo_redground\n"
              "X,vimo_plain,N,Y,N,N,N,ALL,,,,\n");
        // All four have N in column 3, so a piece under them cannot fall out. Only T has Y in
        // column 4, so the board check expects a vacancy under a net to be filled from above, but
        // not under the other three.
        write("vimo_GameCSV/vimo_Append.csv",
              "key,anim,2,3,4,5,6,7,8,9,10,11,12,armature\n"
              "I,vimo_ice,N,N,N,Y,,Y,N,ice.ExportJson,ice_break,,,vimo_ice\n"
              "C,vimo_cage,N,N,N,Y,,N,N,cage.ExportJson,cage_break,,,vimo_cage\n"
              "D,vimo_cage2,N,N,N,Y,,N,C,cage2.ExportJson,cage_break,,,vimo_cage2\n"
              "T,vimo_net,Y,N,Y,Y,,Y,N,net.ExportJson,net_break,,,vimo_net\n");
        write("vimo_GameCSV/vimo_Action.csv",
              "key,armature,2,file\n"
              "B,vimo_zhadan,,N\n"
              "T,vimo_jiashi,,N\n"
              "LIUXING,vimo_liuxing,,N\n"
              "CaiqiuBoom,vimo_caiqiuboom,,N\n");
        write("vimo_GameCSV/vimo_config.csv", "key,value,price\nmax_level,60,\nspeed,8,\n");
        writePieceLooks();
    }

    // One armature per piece kind: an 80-point picture (as the art drawn for 84-point cells), a looping
    // static look and a removal of 0.3 s whose "RemoveEnd" event comes at 0.2 s.
    void writePieceLooks() {
        // copy_file does not create folders, so this must come before the picture is copied.
        std::filesystem::create_directories(root_ / "match");
        std::filesystem::copy_file(std::filesystem::path(VIMO_TEST_DATA) / "fixtures/match/piece.png",
                                   root_ / "match/piece.png",
                                   std::filesystem::copy_options::overwrite_existing);
        // These names must match the armature column of the piece table; a kind added there needs
        // its look here. Z names no armature and therefore has no entry.
        const char* names[] = {"vimo_red",    "vimo_orange",  "vimo_yellow", "vimo_green",
                               "vimo_blue",   "vimo_purple",  "vimo_pink",   "vimo_caiqiu",
                               "vimo_buding", "vimo_buding2", "vimo_cake",   "vimo_crate",
                               "vimo_crate2", "vimo_rock",    "vimo_stone",  "vimo_gum"};
        std::ostringstream json;
        json << R"({"armatures":[)";
        for (size_t i = 0; i < std::size(names); ++i) {
            const std::string n = names[i];
            // The comma goes before each entry except the first, which keeps the list valid JSON.
            json << (i ? "," : "") << R"({"name":")" << n
                 << R"(","bones":[{"name":"body","parent":"","z":0,"image":"match/piece.png","x":0,"y":0}],)"
                 << R"("movements":[{"name":")" << n
                 << R"(_Static","duration":1.0,"loop":true,"tracks":[],"events":[]},)"
                 << R"({"name":")" << n << R"(_Remove","duration":0.3,"loop":false,"tracks":[],)"
                 << R"("events":[{"name":"RemoveEnd","t":0.2}]}]})";
        }
        json << "]}";
        write("match/pieces.ExportJson", json.str());
    }

    // Turns rows of letters into a JSON array of string arrays. A row shorter than cols is filled
    // up and a longer one is cut: with 3 columns and fill '.', "AB" is read as A, B, '.'. The
    // callback gets row, column and letter and returns the text to store, which must need no JSON
    // escaping.
    static std::string grid(const std::vector<std::string>& rows, size_t cols, char fill,
                            const std::function<std::string(int, int, char)>& code) {
        std::ostringstream out;
        out << "[";
        for (size_t r = 0; r < rows.size(); ++r) {
            out << (r ? "," : "") << "[";
            for (size_t c = 0; c < cols; ++c) {
                const char ch = c < rows[r].size() ? rows[r][c] : fill;
                out << (c ? "," : "") << "\"" << code(int(r), int(c), ch) << "\"";
            }
            out << "]";
        }
        return out.str() + "]";
    }

    // Writes the level file of kLevel.
    void writeLevel(const Level& level) {
        const size_t rows = level.pieces.size();
        const size_t cols = level.pieces.empty() ? 0 : level.pieces[0].size();
        // Without tiles of its own, the level gets plain ground 'X' everywhere, in the size of the
        // piece rows.
        auto tiles =
            level.tiles.empty() ? std::vector<std::string>(rows, std::string(cols, 'X')) : level.tiles;
        auto overlays =
            level.overlays.empty() ? std::vector<std::string>(rows, std::string(cols, '.')) : level.overlays;
        const std::string pieces = grid(level.pieces, cols, '.', [&](int r, int c, char ch) {
            // A whole code for the cell wins over its letter, whatever that letter is; only then
            // is '.' turned into the blank that stands for no piece.
            auto it = level.codes.find({r, c});
            if (it != level.codes.end()) return it->second;
            return ch == '.' ? std::string(" ") : std::string(1, ch);
        });
        const std::string tileGrid =
            grid(tiles, cols, 'X', [](int, int, char ch) { return std::string(1, ch); });
        const std::string overlayGrid = grid(overlays, cols, '.', [](int, int, char ch) {
            // The same sign has two meanings in the file: among the overlays "@" stands for none,
            // while among the pieces it asks for a random one.
            return ch == '.' ? std::string("@") : std::string(1, ch);
        });
        // The spawn weights are pasted in as they are, so Level::spawn must be a complete JSON
        // object with its braces.
        std::ostringstream json;
        json
            << R"({"board":{"visibleSize":{"width":)" << cols << R"(,"height":)" << rows << R"(},"tiles":)"
            << tileGrid << R"(,"pieces":)" << pieces << R"(,"subjoin":)" << overlayGrid
            << R"(},"Objective":{"levelTpye":1,"levelCondition":20,"targetType":1,"target":100000},)"
            << R"("gemSpawnChance":)" << level.spawn
            << R"(,"ActionChance":{},"levelMasteryScore1":10,"levelMasteryScore2":20,"levelMasteryScore3":30})";
        write("vimo_GuankaData/" + std::to_string(kLevel) + ".json", json.str());
    }

    // Writes the level file, builds the board in a running scene and lets one frame pass.
    vimo_Map* build(const Level& level) {
        // The file has to exist before the board is created, since the board is given nothing but
        // the level number.
        writeLevel(level);
        scene_ = engine::Scene::create();
        map_ = vimo_Map::create(kLevel);
        scene_->addChild(map_.get());
        vimo_Map* board = map_.get();
        // The scene's schedule drives the board, so each drawn frame also updates it. The callback
        // holds a plain pointer and does not keep the board alive; map_ and the scene do.
        scene_->schedule("board", [board](float dt) { board->update(dt); });
        engine::Director::instance().runWithScene(scene_.get());
        frame();
        return board;
    }

    // The cast is unchecked and holds only for levels played in swap mode, which is what
    // writeLevel produces. Needs a built board.
    vimo_MoveMode* mode() const { return static_cast<vimo_MoveMode*>(map_->getRemoveLogic()); }

    void frame() {
        engine::Director::instance().drawFrame(kFrame);
        // Idleness is judged after the frame was drawn. On a busy board only the placement of
        // pieces is checked; vacancies and leftover runs count as faults only at rest.
        const std::string fault = match_invariant::violation(*map_, isIdle());
        // Faults are counted only on bad frames, and the first three are reported, so one lasting
        // fault does not flood the output. Numbering starts at 0, the frame drawn inside build.
        if (!fault.empty() && faults_++ < 3) ADD_FAILURE() << "after frame " << frames_ << ": " << fault;
        ++frames_;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Adding a half rounds to the nearest frame: 0.5 s gives 30 frames, even if the float division
    // lands slightly below 30.
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

    // Runs frames until done() holds; false when it does not within maxSeconds, so that a fault in what
    // the test waits for fails the test instead of hanging it.
    template <typename Condition>
    bool framesUntil(Condition done, float maxSeconds) {
        const int limit = static_cast<int>(maxSeconds / kFrame);
        for (int i = 0; i < limit && !done(); ++i) frame();
        return done();
    }

    // Nothing moves or is being removed, no reshuffle runs, the swap mode takes a touch.
    bool isIdle() const {
        // Lets the check be called before build; without a board nothing counts as idle.
        if (!map_) return false;
        for (int r = 0; r < map_->getRows(); ++r) {
            for (int c = 0; c < map_->getCols(); ++c) {
                if (vimo_Object* p = map_->getObj(r, c)) {
                    // A piece is busy if it runs an action tagged 100 or 600, or if one of its
                    // flags says it moves, is being removed or is marked for removal. The marked
                    // state matters because the removal itself has not begun yet.
                    if (p->getActionByTag(100) || p->getActionByTag(600) || p->getIsMoveing() ||
                        p->getIsRemoveing() || p->getIsNeedRemove())
                        return false;
                }
                if (vimo_LowGrid* g = map_->getGrid(r, c); g && g->getIsRemoveing()) return false;
                if (vimo_Append* a = map_->getAppend(r, c); a && a->getIsRemoveing()) return false;
            }
        }
        // A still board is not enough: the swap mode may refuse touches or be reshuffling between
        // two movements.
        return mode()->getCanTouch() && !mode()->getIsShuffling();
    }

    // Runs frames until the board is idle; false when it is not within maxSeconds.
    bool settle(float maxSeconds = 20.0f) {
        // The default of 20 s allows about 1200 frames. At least one frame is drawn even on an
        // idle board, so work that a swap has just started gets the chance to show before idleness
        // is judged.
        const int limit = static_cast<int>(maxSeconds / kFrame);
        for (int i = 0; i < limit; ++i) {
            frame();
            if (isIdle()) return true;
        }
        ADD_FAILURE() << "the board did not settle:\n" << describe();
        return false;
    }

    // Each cell: kind key, then m moving, r removing, n marked, s tag-100 action; and the mode's state.
    std::string describe() const {
        std::ostringstream out;
        for (int r = 0; r < map_->getRows(); ++r) {
            for (int c = 0; c < map_->getCols(); ++c) {
                vimo_Object* p = at(r, c);
                out << (p ? p->getKindKey() : std::string(".")) << (p && p->getIsMoveing() ? "m" : "")
                    << (p && p->getIsRemoveing() ? "r" : "") << (p && p->getIsNeedRemove() ? "n" : "")
                    << (p && p->getActionByTag(100) ? "s" : "");
                if (p) {
                    out << "/" << p->getRemoveCalls() << "/" << p->getcaiqiuxiaochu() << "/"
                        << p->getNumberOfRunningActions() << (p->getIsRmoved() ? "R" : "");
                }
                out << "\t";
            }
            out << "\n";
        }
        out << "canTouch " << mode()->getCanTouch() << " shuffling " << mode()->getIsShuffling() << "\n";
        return out.str();
    }

    engine::Vec2 centre(int r, int c) const { return map_->positionOfItem(r, c); }

    engine::Touch touchAt(engine::Vec2 p) const {
        engine::Touch t;
        t.location = p;
        return t;
    }

    // A finger on the centre of (r1, c1), dragged to the centre of (r2, c2) and lifted.
    // The finger passes through several points on the way, as a real drag does.
    void swap(int r1, int c1, int r2, int c2) {
        const engine::Vec2 from = centre(r1, c1), to = centre(r2, c2);
        map_->TouchBegan(touchAt(from));
        // Steps of a quarter of the way; the fourth lands exactly on the target centre. No frame
        // is drawn here, so the caller must run frames or settle before reading the result.
        for (int step = 1; step <= 4; ++step) map_->TouchMoved(touchAt(from + (to - from) * (step / 4.0f)));
        map_->TouchEnded(touchAt(to));
    }

    vimo_Object* at(int r, int c) const { return map_->getObj(r, c); }

    // The board as rows of kind keys ('.' for no piece); specials in lower case.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (int r = 0; r < map_->getRows(); ++r) {
            std::string row;
            for (int c = 0; c < map_->getCols(); ++c) {
                vimo_Object* p = at(r, c);
                // Takes only the first letter of the kind key, so each row has one character per
                // column and can be compared with a string.
                row += p ? p->getKindKey()[0] : '.';
            }
            out.push_back(row);
        }
        return out;
    }

    // Special of each cell: '.' none or ordinary, else h v + (HV) o (colour ball) b (bomb) x.
    std::vector<std::string> specials() const {
        std::vector<std::string> out;
        for (int r = 0; r < map_->getRows(); ++r) {
            std::string row;
            for (int c = 0; c < map_->getCols(); ++c) {
                vimo_Object* p = at(r, c);
                row += p ? skillChar(p->getObjSkillType()) : '.';
            }
            out.push_back(row);
        }
        return out;
    }

    static char skillChar(SkillType s) {
        switch (s) {
            case SkillType::H:
                return 'h';
            case SkillType::V:
                return 'v';
            case SkillType::HV:
                return '+';
            case SkillType::Caiqiu:
                return 'o';
            case SkillType::Bomb:
                return 'b';
            case SkillType::X:
                return 'x';
            // Ordinary pieces end up here, and so would any skill type without a case above; a new
            // special needs its own letter to be visible in specials().
            default:
                return '.';
        }
    }

    std::vector<std::string> drainSounds() {
        return vimo_EarController::shareSoundController()->drainRequestedEffects();
    }

    static int count(const std::vector<std::string>& v, const std::string& s) {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of exact matches, and 0 for an
        // empty list.
        for (const auto& x : v) n += x == s;
        return n;
    }

    std::filesystem::path root_;
    std::string savedRoot_;
    // Collects each line the engine logs from SetUp until the sink is removed, for tests that
    // check messages.
    std::vector<std::string> log_;
    engine::RefPtr<engine::Scene> scene_;
    // Empty until build and emptied again in TearDown. Holding a reference here keeps the board
    // valid for the helpers, whatever the scene does with it.
    engine::RefPtr<vimo_Map> map_;
    int frames_ = 0;
    int faults_ = 0;
};
