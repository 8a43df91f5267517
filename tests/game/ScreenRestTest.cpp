#include "MenuFixture.h"
#include "engine/render/Renderer.h"

// Screens at rest draw no frames: nothing on them moves, so the last drawn frame still shows them.
namespace menutest {
namespace {

class ScreenRestTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine::Director::instance().setRenderer(&renderer_);
    }
    void TearDown() override {
        engine::Director::instance().setRenderer(nullptr);
        MenuTest::TearDown();
    }
    // Frames that drew among the next n.
    int drawnIn(int n) {
        uint64_t before = engine::Director::instance().getDrawnFrameCount();
        frames(n);
        return int(engine::Director::instance().getDrawnFrameCount() - before);
    }
    engine::Renderer renderer_;
};

TEST_F(ScreenRestTest, TheMainMenuDrawsNothingOnceItsEntranceIsOver) {
    showMenu();
    seconds(5);
    EXPECT_EQ(drawnIn(300), 0);
    tapWidget("CheckBox_sound");
    EXPECT_GE(drawnIn(2), 1) << "a press shows";
    seconds(2);
    EXPECT_EQ(drawnIn(120), 0);
}

TEST_F(ScreenRestTest, TheLevelMapDrawsNothingOnceItsEntranceIsOver) {
    showMap();
    seconds(5);
    EXPECT_EQ(drawnIn(300), 0);
}

}  // namespace
}  // namespace menutest
