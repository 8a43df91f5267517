// A whole level scene from arbitrary bytes: the first byte chooses whether the input is level 1's file
// (the board is built from whatever the loader accepts) or level 1's tutorial script; then the level runs
// for three game seconds, with one swap tried on the way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzAssets.h"
#include "app/vimo_AppDelegate.h"
#include "app/vimo_ScriptGame.h"
#include "board/vimo_MyArmaturePool.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Settings.h"
#include "level/vimo_StarScene.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tutorial/vimo_TutorialManager.h"

namespace {

void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::instance().drawFrame(1.0f / 60.0f);
}

void swapAt(int r1, int c1, int r2, int c2) {
    engine::Vec2 a, b;
    if (!vimo_ScriptGame::cellCentre(r1, c1, a) || !vimo_ScriptGame::cellCentre(r2, c2, b)) return;
    engine::Director& d = engine::Director::instance();
    d.queueTouchBegan(a);
    frames(1);
    d.queueTouchMoved(b);
    frames(1);
    d.queueTouchEnded(b);
    frames(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzzassets::install();
        engine::Settings::instance().openInMemory();
        engine::Director::instance().setFrameSize({720, 1280});
        vimo_AppDelegate::loadKindTables();
        vimo_EarController::shareSoundController()->InitSoundData("vimo_GameJSON/sounds.json");
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const bool tutorial = data[0] & 1;
    fuzzassets::serve(tutorial ? "vimo_GameJSON/tutorial_0001.json" : "vimo_GuankaData/1.json", data + 1,
                      size - 1);
    if (!tutorial) {
        // Only levels the loader accepts reach the board.
        vimo_LevelJsonData::destroyInstance();
        if (!vimo_LevelJsonData::getInstance()->loadFromText(
                std::string(reinterpret_cast<const char*>(data) + 1, size - 1), "vimo_GuankaData/1.json"))
            return 0;
    }
    srand48(1);
    engine::Settings::instance().clear();
    vimo_LevelJsonData::destroyInstance();
    vimo_TutorialManager::destroyInstance();
    UserData::destroyInstance();
    UserData::sharedUserData()->currentLevel = 1;
    {
        auto scene = vimo_StarScene::scene();
        engine::Director::instance().runWithScene(scene);
        frames(150);
        swapAt(0, 0, 0, 1);
        frames(30);
    }
    engine::Director::reset();
    engine::Director::instance().setFrameSize({720, 1280});
    vimo_MyArmaturePool::destroyInstance();
    vimo_TutorialManager::destroyInstance();
    return 0;
}
