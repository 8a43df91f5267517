#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/vimo_AppDelegate.h"
#include "app/vimo_ScriptGame.h"
#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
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
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tests/support/FreshGame.h"
#include "tutorial/vimo_TutorialManager.h"

namespace leveltest {

constexpr float kFrame = 1.0f / 60.0f;
// The objective panel stands 0.6 + 1.2 + 0.1 + 0.3 seconds.
constexpr float kIntroSeconds = 2.2f;

// The real assets with the level fixtures of tests/game/fixtures/level laid over them (levels 801..),
// fresh singletons, an in-memory settings store and the virtual clock stepped frame by frame.
//
// The fixture boards are 5 x 5:
//   row 0: D F B E D
//   row 1: E D F D E
//   row 2: A A C A F      swap (2,2)-(2,3) makes A A A; after the fall column 0 holds E E E
//   row 3: E B D B F      (F#T, a time charge, in level 802)
//   row 4: E C F F C      swap (4,3)-(4,4) makes F F F in column 4
class LevelTest : public ::testing::Test {
protected:
    static constexpr int kFixtureLevelCount = 1000;
    void SetUp() override {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / ("vimo_level_" + std::to_string(::getpid()));
        static bool copied = false;
        if (!copied) {
            fs::remove_all(root_);
            fs::copy(VIMO_ASSETS, root_, fs::copy_options::recursive);
            for (const auto& e : fs::directory_iterator(fs::path(VIMO_TEST_DATA) / "fixtures" / "level"))
                fs::copy_file(e.path(), root_ / "vimo_GuankaData" / e.path().filename(),
                              fs::copy_options::overwrite_existing);
            copied = true;
        }
        engine::Files::instance().setAssetRoot(root_.string());
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        // The fixture levels (8xx, 9xx) lie beyond the shipped map: this game has a thousand levels.
        UserData::guardStoredNumbers(kFixtureLevelCount);
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
        engine::Log::resetOnce();
        resetSingletons();
        engine::Director::reset();
        engine::Director::instance().setFrameSize({720, 1280});
        vimo_AppDelegate::loadKindTables();
        vimo_EarController::shareSoundController()->InitSoundData("vimo_GameJSON/sounds.json");
        srand48(1);
    }

    void TearDown() override {
        engine::Director::reset();
        resetSingletons();
        engine::Log::setSink({});
    }

    static void resetSingletons() { testsupport::freshGame(); }

    // Builds the game scene of that level and runs it (the scene enters the stage).
    void open(int level) {
        UserData::sharedUserData()->currentLevel = level;
        scene_ = vimo_StarScene::scene();
        engine::Director::instance().runWithScene(scene_);
        frames(1);
        game_ = vimo_ScriptGame::runningLevel();
        ASSERT_NE(game_, nullptr);
        layer_ = game_->getHappyLayer();
        map_ = game_->getMap();
        ASSERT_NE(layer_, nullptr);
        ASSERT_NE(map_, nullptr);
    }

    // Opens the level and lets the objective panel close.
    void play(int level) {
        open(level);
        seconds(kIntroSeconds + 0.1f);
        ASSERT_TRUE(game_->isGameStarted());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().drawFrame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // Runs frames until the board is still and takes a swap, or the level left play; false on timeout.
    bool settle(float maxSeconds = 10) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (vimo_ScriptGame::isIdle()) return true;
            frames(1);
        }
        return false;
    }

    engine::Vec2 centre(int row, int col) {
        engine::Vec2 p;
        vimo_ScriptGame::cellCentre(row, col, p);
        return p;
    }

    // A finger drags from one cell's centre to its neighbour's over six frames.
    void swap(int r1, int c1, int r2, int c2) {
        engine::Director& d = engine::Director::instance();
        const engine::Vec2 a = centre(r1, c1), b = centre(r2, c2);
        d.queueTouchBegan(a);
        frames(1);
        for (int i = 1; i <= 6; ++i) {
            d.queueTouchMoved(a + (b - a) * (i / 6.0f));
            frames(1);
        }
        d.queueTouchEnded(b);
        frames(1);
    }

    engine::Touch touchAt(int row, int col) {
        engine::Touch t;
        t.location = t.startLocation = t.previousLocation = centre(row, col);
        return t;
    }

    std::string kindAt(int row, int col) { return vimo_ScriptGame::pieceCode(map_->getObj(row, col)); }

    std::vector<std::string> effects() {
        return vimo_EarController::shareSoundController()->drainRequestedEffects();
    }

    std::filesystem::path root_;
    std::vector<std::string> log_;
    engine::RefPtr<engine::Scene> scene_;
    vimo_StarScene* game_ = nullptr;
    vimo_HappyLayer* layer_ = nullptr;
    vimo_Map* map_ = nullptr;
};

}  // namespace leveltest
