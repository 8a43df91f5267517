#include "GoldenFixture.h"
#include "SdlDemoScene.h"

namespace goldentest {
namespace {

using namespace engine;

// The window's placeholder scene, after 1.5 s of its animations: the board, the timer, the additive
// fountain and the streak. Everything in it is made in code and steps with dt, so the frame repeats exactly.
TEST_F(GoldenTest, PlaceholderSceneDrawsItsBoardTimerFountainAndStreak) {
    Director& d = Director::instance();
    d.setFrameSize({720, 1280});
    d.runWithScene(SdlDemoScene::create().get());
    for (int i = 0; i < 90; ++i) d.drawFrame(1.0f / 60);
    EXPECT_LE(renderer().drawCallsLastFrame(), 8) << "cells and pieces share their pictures";
    Image img = readOpaqueFrame();
    ASSERT_EQ(img.width, 720);
    expectPixel(img, 5, 5, 34, 38, 62);  // the background
    expectMatchesGolden(img, "placeholder_scene");
}

}  // namespace
}  // namespace goldentest
