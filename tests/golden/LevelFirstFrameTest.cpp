#include "GoldenFixture.h"
#include "app/vimo_AppDelegate.h"
#include "app/vimo_ScriptGame.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "player/UserData.h"

namespace goldentest {
namespace {

// The first frame of level 1 in which the board takes a swap: background, board, props bar, the top
// panel with its counters and the score ring, all at the design size.
class LevelFirstFrame : public GoldenTest {
protected:
    void SetUp() override {
        GoldenTest::SetUp();
        if (IsSkipped()) return;
        engine::Files::instance().setAssetRoot(VIMO_ASSETS);
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        // A first launch: two of each prop, as the props bar shows them.
        UserData::WriteFirstRunDefaults();
        engine::Director::instance().setFrameSize({720, 1280});
        vimo_AppDelegate::loadKindTables();
        srand48(1);
    }

    void TearDown() override {
        GoldenTest::TearDown();
        vimo_AppDelegate::destroySingletons();
    }

    Image renderFullFrame() {
        engine::Renderer& r = renderer();
        r.beginFrame({720, 1280}, {720, 1280});
        engine::Director::instance().getRunningScene()->visit(r, engine::Affine::identity(),
                                                              engine::DrawState{});
        Image img;
        img.rgba = r.readPixels(img.width, img.height);
        r.endFrame();
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        return img;
    }
};

TEST_F(LevelFirstFrame, LevelOneReadyToPlay) {
    UserData::sharedUserData()->currentLevel = 1;
    engine::Director::instance().runWithScene(vimo_StarScene::scene().get());
    // The frames up to play need no drawing; the board's mask was rendered while it was built.
    engine::Director::instance().setRenderer(nullptr);
    int frames = 0;
    while (!vimo_ScriptGame::isIdle() && frames++ < 60 * 10)
        engine::Director::instance().drawFrame(1.0f / 60.0f);
    engine::Director::instance().setRenderer(&renderer());
    ASSERT_TRUE(vimo_ScriptGame::isIdle()) << "level 1 did not come to play";
    vimo_StarScene* game = vimo_ScriptGame::runningLevel();
    ASSERT_NE(game->getHappyLayer()->getTopPanel(), nullptr) << "the top panel was not built";
    expectMatchesGolden(renderFullFrame(), "level_1_first_playable_frame");
}

}  // namespace
}  // namespace goldentest
