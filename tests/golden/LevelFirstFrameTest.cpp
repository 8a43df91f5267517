#include <ostream>
#include <string>

#include "GoldenFixture.h"
#include "app/vimo_AppDelegate.h"
#include "app/vimo_ScriptGame.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "player/UserData.h"

namespace goldentest {
namespace {

// A level on a phone or tablet screen in pixels (one pixel a design point) and the picture drawn on it.
struct ScreenShape {
    int level;
    int width, height;
    const char* golden;
};

void PrintTo(const ScreenShape& s, std::ostream* os) {
    *os << "level " << s.level << " at " << s.width << " x " << s.height;
}

// The first frame of level 1 in which the board takes a swap: background, board, props bar, the top
// panel with its counters and the score ring, and the tutorial's first step, on the design canvas and
// on the shapes that lay it out differently: a 9:19.5 phone (taller: the board keeps under the top panel,
// the props bar keeps to the bottom) and a 3:4 tablet (wider: the panels widen, the board stays centred).
// Level 59 fills the top panel with four targets and their counts, the most it holds.
class LevelFirstFrame : public GoldenTest, public ::testing::WithParamInterface<ScreenShape> {
protected:
    void SetUp() override {
        GoldenTest::SetUp();
        if (IsSkipped()) return;
        engine::Files::instance().setAssetRoot(VIMO_ASSETS);
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        // A first launch: two of each prop, as the props bar shows them, and no gift waiting for the
        // level. A gift box opened earlier in the same run (the menu screens' pictures) leaves its gift
        // for the next board, which would start with one of its pieces made a special.
        UserData::WriteFirstRunDefaults();
        forgetWaitingGift();
        engine::Director::instance().setFrameSize(pixels());
        vimo_AppDelegate::loadKindTables();
        srand48(1);
    }

    void TearDown() override {
        GoldenTest::TearDown();
        vimo_AppDelegate::destroySingletons();
    }

    static void forgetWaitingGift() {
        vimo_ConfigCsvData::GameCanGift = false;
        vimo_ConfigCsvData::GameGiftSkillType = 0;
        vimo_ConfigCsvData::GameGiftCondType = 0;
        vimo_ConfigCsvData::GameGiftCount = 0;
        vimo_ConfigCsvData::GameInitGiftFinish = false;
    }

    // Pieces of the board that carry a special (a row or column clearer, a colour ball...).
    static int specialsOnBoard(vimo_Map& map) {
        int specials = 0;
        for (int r = 0; r < map.getRows(); ++r)
            for (int c = 0; c < map.getCols(); ++c)
                if (const vimo_Object* piece = map.getObj(r, c);
                    piece && piece->getObjSkillType() != SkillType::Normal)
                    ++specials;
        return specials;
    }

    static engine::Size pixels() { return {float(GetParam().width), float(GetParam().height)}; }

    Image renderFullFrame() {
        engine::Renderer& r = renderer();
        r.beginFrame(engine::Director::instance().getVisibleSize(), pixels());
        engine::Director::instance().getRunningScene()->visit(r, engine::Affine::identity(),
                                                              engine::DrawState{});
        Image img = readOpaqueFrame();
        r.endFrame();
        return img;
    }
};

TEST_P(LevelFirstFrame, ReadyToPlay) {
    UserData::sharedUserData()->currentLevel = GetParam().level;
    engine::Director::instance().runWithScene(vimo_StarScene::scene().get());
    // The frames up to play need no drawing; the board's mask was rendered while it was built.
    engine::Director::instance().setRenderer(nullptr);
    int frames = 0;
    while (!vimo_ScriptGame::isIdle() && frames++ < 60 * 10)
        engine::Director::instance().drawFrame(1.0f / 60.0f);
    engine::Director::instance().setRenderer(&renderer());
    ASSERT_TRUE(vimo_ScriptGame::isIdle()) << "level " << GetParam().level << " did not come to play";
    vimo_StarScene* game = vimo_ScriptGame::runningLevel();
    ASSERT_NE(game->getHappyLayer()->getTopPanel(), nullptr) << "the top panel was not built";
    // These levels deal plain pieces only: a special on the first board is a gift left from elsewhere,
    // and under the tutorial's darkness it shows only as a pale mark the picture's tolerance lets pass.
    EXPECT_EQ(specialsOnBoard(*game->getMap()), 0) << "the first board holds specials nobody asked for";
    const Image img = renderFullFrame();
    ASSERT_EQ(img.width, GetParam().width);
    ASSERT_EQ(img.height, GetParam().height);
    expectMatchesGolden(img, GetParam().golden);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LevelFirstFrame,
    ::testing::Values(ScreenShape{1, 720, 1280, "level_1_first_playable_frame"},
                      ScreenShape{1, 720, 1560, "level_1_first_playable_frame_720x1560"},
                      ScreenShape{1, 960, 1280, "level_1_first_playable_frame_960x1280"},
                      ScreenShape{59, 720, 1560, "level_59_first_playable_frame_720x1560"},
                      ScreenShape{59, 960, 1280, "level_59_first_playable_frame_960x1280"}),
    [](const ::testing::TestParamInfo<ScreenShape>& info) {
        return "Level" + std::to_string(info.param.level) + "_" + std::to_string(info.param.width) + "x" +
               std::to_string(info.param.height);
    });

}  // namespace
}  // namespace goldentest
