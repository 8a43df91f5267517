/*
 * Puts a test on the menu or map screen of the running game and lets it act as a player would.
 * SetUp resets the shared state, showMenu or showMap starts a scene, the tap helpers queue touches
 * and run frames, and the finders look the result up in the running scene. Recorded host calls and
 * music requests are handed over by draining, so each is seen once, while audio requests stay in
 * the engine's list.
 */
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/CheckBox.h"
#include "platform/DesktopHost.h"
#include "platform/OpJni.h"
#include "screens/vimo_EnterGameScene.h"
#include "screens/vimo_GiftBox.h"
#include "screens/vimo_GuankaScene.h"
#include "screens/vimo_LevelLock.h"
#include "screens/vimo_LoadLayer.h"
#include "tutorial/UINameUtil.h"

namespace menutest {

// The real assets and the real frame loop, with a silent audio engine that records what was asked of
// it, the desktop host recording every host call, and the process-wide routing flags and gift settings
// back at their start values.
class MenuTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine::AudioEngine::install(std::make_unique<engine::SilentAudioEngine>());
        DesktopHost::instance().reset();
        // The returned list is dropped on purpose: calls left by earlier work would otherwise show
        // up in the first hostCalls() of the test.
        OpJni::drainHostCalls();
        UINameUtil::destroyInstance();
        // As at process start: no track is playing yet.
        vimo_EarController::m_bgmId = 0;
        vimo_EarController::clearThrottle();
        vimo_ConfigCsvData::isShowGameOrLevel = true;
        vimo_ConfigCsvData::isShowGiftLayer = false;
        vimo_ConfigCsvData::GameCanGift = false;
        vimo_ConfigCsvData::GameGiftSkillType = 0;
        vimo_ConfigCsvData::GameGiftCondType = 0;
        vimo_ConfigCsvData::GameGiftCount = 0;
        vimo_GiftBox::Can_click_refresh = false;
        vimo_ConfigCsvData::destroyInstance();
    }
    void TearDown() override {
        // The base fixture is taken down while the silent engine is still installed, so sounds
        // asked for during that step still have an engine to go to.
        LevelTest::TearDown();
        engine::AudioEngine::install(nullptr);
        DesktopHost::instance().reset();
    }

    // The unchecked cast holds only while the engine installed by SetUp is in place.
    static engine::SilentAudioEngine& audio() {
        return static_cast<engine::SilentAudioEngine&>(engine::AudioEngine::instance());
    }
    // Counts without draining, so the figure covers everything still in the engine's list; to
    // measure one action, take the difference of two counts.
    static int audioRequests(const std::string& kind) {
        const auto& r = audio().requests();
        return static_cast<int>(
            std::count_if(r.begin(), r.end(), [&](const auto& q) { return q.kind == kind; }));
    }
    // Keeps the names in call order and drops the arguments. To count several names from one
    // action, store this list and pass it to count(), as a second call returns only what came
    // later.
    static std::vector<std::string> hostCalls() {
        std::vector<std::string> names;
        for (const auto& c : OpJni::drainHostCalls()) names.push_back(c.call);
        return names;
    }
    static int count(const std::vector<std::string>& list, const std::string& name) {
        return static_cast<int>(std::count(list.begin(), list.end(), name));
    }
    static std::vector<int> music() {
        return vimo_EarController::shareSoundController()->drainRequestedMusic();
    }

    void showMenu() {
        engine::Director::instance().runWithScene(vimo_EnterGameScene::scene(0).get());
        frames(1);
    }
    void showMap() {
        engine::Director::instance().runWithScene(vimo_GuankaScene::scene().get());
        frames(1);
    }

    static engine::Scene* running() { return engine::Director::instance().getRunningScene(); }
    static vimo_EnterGameScene* menu() {
        return running()
                   ? dynamic_cast<vimo_EnterGameScene*>(running()->getChildByTag(vimo_EnterGameScene::kTag))
                   : nullptr;
    }
    static vimo_GuankaScene* map() {
        return running() ? dynamic_cast<vimo_GuankaScene*>(running()->getChildByTag(vimo_GuankaScene::kTag))
                         : nullptr;
    }
    // The box is searched for beside the map, as a direct child of the scene, although its tag is
    // declared by the map's class.
    static vimo_GiftBox* giftBox() {
        return running() ? dynamic_cast<vimo_GiftBox*>(running()->getChildByTag(vimo_GuankaScene::kGiftTag))
                         : nullptr;
    }
    static bool onLoadingScreen() {
        if (!running()) return false;
        for (const auto& child : running()->getChildren())
            if (dynamic_cast<vimo_LoadLayer*>(child.get())) return true;
        return false;
    }

    // Needs the menu to be the running screen, as menu() is used without a check. A missing name
    // or a widget of another type gives null.
    static engine::ui::CheckBox* checkBox(const char* name) {
        return dynamic_cast<engine::ui::CheckBox*>(menu()->getUiLayer()->getWidgetByName(name));
    }

    // A finger down and up on a world point, one frame each.
    void tapAt(engine::Vec2 p) {
        engine::Director& d = engine::Director::instance();
        d.queueTouchBegan(p);
        frames(1);
        d.queueTouchEnded(p);
        frames(1);
    }
    // The tap of a player on the named widget of the top-most screen; fails the test when it is not shown.
    void tapWidget(const std::string& name) {
        // A failed assertion leaves only this helper; the calling test goes on unless it wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        engine::Vec2 p;
        ASSERT_TRUE(vimo_ScriptGame::widgetCentre(name, p)) << "no visible widget " << name;
        tapAt(p);
    }
    static engine::Vec2 worldCentre(engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }

    // Replaces the whole file and closes it before returning, so a scene loaded next reads the new
    // content. The folder has to exist already, and binary mode keeps line ends as given.
    void writeAsset(const std::string& relative, const std::string& content) {
        std::ofstream(root_ / relative, std::ios::binary) << content;
    }
};

}  // namespace menutest
