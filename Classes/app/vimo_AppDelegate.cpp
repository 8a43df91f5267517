#include "app/vimo_AppDelegate.h"

#include "board/vimo_MyArmaturePool.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"
#include "platform/StringUtil.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_EnterGameScene.h"
#include "screens/vimo_GuankaScene.h"
#include "screens/vimo_LoadLayer.h"
#include "tutorial/UINameUtil.h"
#include "tutorial/vimo_TutorialManager.h"

using namespace engine;

// The launch calls this before firstScene, so the tables are filled before any scene is built from
// them.
void vimo_AppDelegate::loadKindTables() {
    vimo_ObjectCsvData::SharedGameObjData()->initData();
    vimo_GridCsvData::SharedGridData()->initData();
    vimo_AppendCsvData::SharedGameSubjoinData()->initData();
    vimo_ActionCsvData::SharedActionData()->initData();
}

RefPtr<Scene> vimo_AppDelegate::firstScene(int level) {
    // Zero and negative levels both mean the normal start at the menu; 1 is the lowest level that
    // skips it.
    if (level <= 0) return vimo_EnterGameScene::scene();
    // As the level map's button does: the loading screen is told that the level comes next. The map
    // also tells the player data how many levels there are, which the win screen's "Next" needs.
    UserData::sharedUserData()->setMaxLevel(vimo_GuankaScene::levelCount());
    UserData::sharedUserData()->currentLevel = level;
    vimo_ConfigCsvData::isShowGameOrLevel = true;
    return vimo_LoadLayer::scene();
}

bool vimo_AppDelegate::applicationDidFinishLaunching(Size framePixels, int level) {
    Director& director = Director::instance();
    // The analytics library ticks once per frame with the frame's dt, on the game thread; it only counts
    // time, so a still screen may sleep between frames and hand it the whole sleep.
    director.getScheduler().scheduleEachFrame("analytics",
                                              [](float dt) { umeng::MobClickCpp::mainloop(dt); });
    umeng::MobClickCpp::doNotCallItFromYourCode(VIMO_ANALYTICS_APP_KEY, "google");
    OpJni::callBegin();
    director.setFrameInterval(1.0 / 60.0);
    director.setFrameSize(framePixels);
    UserData::guardStoredNumbers(vimo_GuankaScene::levelCount());
    UserData::WriteFirstRunDefaults();
    OpJni::toaWakenCoin();
    vimo_EarController::shareSoundController()->InitSoundData("vimo_GameJSON/sounds.json");
    loadKindTables();
    director.runWithScene(firstScene(level).get());
    launched_ = true;
    return true;
}

void vimo_AppDelegate::applicationDidEnterBackground() {
    umeng::MobClickCpp::applicationDidEnterBackground();
    Director::instance().stopAnimation();
    AudioEngine::instance().pauseMusic();
}

void vimo_AppDelegate::applicationWillEnterForeground() {
    umeng::MobClickCpp::applicationWillEnterForeground();
    Director::instance().startAnimation();
    // The pause is unconditional but the resume is not: with the music setting off, the music
    // stays paused.
    if (UserData::sharedUserData()->GetIsMusicOn()) AudioEngine::instance().resumeMusic();
}

vimo_AppDelegate::~vimo_AppDelegate() {
    if (!launched_) return;
    destroySingletons();
}

void vimo_AppDelegate::destroySingletons() {
    vimo_LevelJsonData::destroyInstance();
    UserData::destroyInstance();
    vimo_ActionCsvData::destroyInstance();
    vimo_MyArmaturePool::destroyInstance();
    vimo_ObjectCsvData::destroyInstance();
    vimo_GridCsvData::destroyInstance();
    vimo_AppendCsvData::destroyInstance();
    vimo_ConfigCsvData::destroyInstance();
    UINameUtil::destroyInstance();
    vimo_EarController::destroyInstance();
    vimo_TutorialManager::destroyInstance();
    StringUtil::destroyInstance();
}
