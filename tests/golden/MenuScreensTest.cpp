/*
 * Compares three menu screens with stored golden pictures. Each test puts the player's data and
 * the static flags in place first, then runs a scene, steps it by a fixed number of undrawn frames
 * and draws a single frame for the comparison. Settings, user data, flags and the random seed are
 * shared by the whole process, so the fixture sets them again before each test.
 */
#include "GoldenFixture.h"
#include "app/vimo_AppDelegate.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"
#include "player/UserData.h"
#include "screens/vimo_EnterGameScene.h"
#include "screens/vimo_GiftBox.h"
#include "screens/vimo_GuankaScene.h"

namespace goldentest {
namespace {

// The screens around the levels at the design size: the main menu once its entrance has played, the
// level map of a player who has finished ten levels, and the gift box opened over the map.
class MenuScreens : public GoldenTest {
protected:
    void SetUp() override {
        GoldenTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be checked
        // again here.
        if (IsSkipped()) return;
        engine::Files::instance().setAssetRoot(VIMO_ASSETS);
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        UserData::WriteFirstRunDefaults();
        engine::Director::instance().setFrameSize({720, 1280});
        vimo_AppDelegate::loadKindTables();
        vimo_ConfigCsvData::isShowGameOrLevel = true;
        // The gift box test turns this flag on, and a static keeps its value into the next test.
        vimo_ConfigCsvData::isShowGiftLayer = false;
        srand48(1);
    }

    void TearDown() override {
        GoldenTest::TearDown();
        engine::ui::LayoutLoader::purge();
        engine::ui::UIAnimationManager::instance().purge();
        engine::ArmatureDataManager::instance().removeAll();
        vimo_AppDelegate::destroySingletons();
    }

    // Frames without drawing, then one drawn frame of the whole canvas.
    Image runAndRender(float seconds) {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(nullptr);
        // Fixed steps make the result independent of the machine's speed: 1.5 seconds is 90
        // frames, 0.5 is 30.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) d.drawFrame(1.0f / 60.0f);
        d.setRenderer(&renderer());
        engine::Renderer& r = renderer();
        r.beginFrame({720, 1280}, {720, 1280});
        d.getRunningScene()->visit(r, engine::Affine::identity(), engine::DrawState{});
        Image img = readOpaqueFrame();
        r.endFrame();
        return img;
    }

    static void finishTenLevels() {
        UserData* user = UserData::sharedUserData();
        user->SetUnlockLevel(10);
        // The remainder gives 1, 2, 3, 0 stars in turn, so levels 4 and 8 have none and the map
        // holds every count from 0 to 3.
        for (int level = 1; level <= 10; ++level) user->SetLevelStarNum(level, level % 4);
    }
};

TEST_F(MenuScreens, MainMenuWithSoundSwitchedOff) {
    UserData::sharedUserData()->SetIsSoundOn(false);
    engine::Director::instance().runWithScene(vimo_EnterGameScene::scene(0).get());
    expectMatchesGolden(runAndRender(1.5f), "menu_main_sound_off");
}

TEST_F(MenuScreens, LevelMapAfterTenLevels) {
    finishTenLevels();
    engine::Director::instance().runWithScene(vimo_GuankaScene::scene().get());
    expectMatchesGolden(runAndRender(0.5f), "menu_level_map_ten_levels");
}

TEST_F(MenuScreens, GiftBoxOpenedOverTheMap) {
    finishTenLevels();
    UserData::sharedUserData()->currentLevel = 8;
    vimo_ConfigCsvData::isShowGiftLayer = true;  // as after a retry of level 8
    engine::Director::instance().runWithScene(vimo_GuankaScene::scene().get());
    // Only the 30 frames matter here; the returned picture is dropped.
    runAndRender(0.5f);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // The cast gives null for a missing child and for one of another type, so the assert below
    // covers both.
    auto* box = dynamic_cast<vimo_GiftBox*>(scene->getChildByTag(vimo_GuankaScene::kGiftTag));
    ASSERT_NE(box, nullptr);
    engine::Director& d = engine::Director::instance();
    const engine::Vec2 chest = box->getChest()->getPosition();
    d.queueTouchBegan(chest);
    d.drawFrame(1.0f / 60.0f);
    d.queueTouchEnded(chest);
    // No frame runs after the release is queued, so the chest must already be open here.
    ASSERT_FALSE(box->isChestClosed());
    ASSERT_NE(box->getShownGift(), nullptr);
    expectMatchesGolden(runAndRender(1.5f), "menu_gift_box_open");
}

}  // namespace
}  // namespace goldentest
