/*
 * Checks the shared press behaviour of buttons and the helpers that build a dialog, on a small
 * scene stepped frame by frame. Touch events are handed straight to a test screen, which passes
 * them through follow(), then holdBusy(), then restoreThen(), as a button handler does. Time moves
 * only when a test draws frames, so scales, the busy flag and the action counter can be read at
 * chosen moments. The dialog test needs no frames and looks at the node tree alone.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "platform/UiPress.h"

namespace {

using engine::ui::TouchEventType;

// A screen wired as the game's screens are: its own busy flag, the shared press feel, an action counted
// on release.
class PressScreen : public engine::Node {
public:
    bool busy = false;
    int actions = 0;
    // The busy check comes first, so a busy screen neither moves the button nor acts. Began, Moved
    // and Canceled end at follow(); a release goes on. The busy time of 0.5 s is longer than the
    // button's way back, so the action runs while further presses are still shut out.
    void onButton(engine::ui::Widget* button, TouchEventType type) {
        if (busy) return;
        if (!UiPress::follow(button, type)) return;
        UiPress::holdBusy(this, busy, 0.5f);
        UiPress::restoreThen(button, [this] { ++actions; });
    }
};

class UiPressTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Builds a new director and scene for each test and draws one frame, so that the button
    // already stands in a running scene when the first touch comes.
    void SetUp() override {
        engine::Director::reset();
        engine::Director::instance().setFrameSize({720, 1280});
        auto scene = engine::Scene::create();
        screen_ = engine::RefPtr<PressScreen>::adopt(new PressScreen());
        button_ = engine::ui::Widget::create();
        screen_->addChild(button_);
        scene->addChild(screen_);
        engine::Director::instance().runWithScene(scene);
        frames(1);
    }
    void TearDown() override { engine::Director::reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().drawFrame(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame; without it a product just under a whole number would
    // lose one. 0.2 s gives 12 frames, 0.15 s gives 9.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    void touch(TouchEventType type) { screen_->onButton(button_.get(), type); }

    engine::RefPtr<PressScreen> screen_;
    engine::RefPtr<engine::ui::Widget> button_;
};

TEST_F(UiPressTest, PressShrinksTheButtonAndCancelGrowsItBackWithoutActing) {
    touch(TouchEventType::Began);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(button_->getScale(), UiPress::kPressedScale);
    // A move during the press must leave the button shrunk; only the cancel below brings it back.
    touch(TouchEventType::Moved);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(button_->getScale(), UiPress::kPressedScale);
    touch(TouchEventType::Canceled);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(button_->getScale(), 1.0f);
    EXPECT_EQ(screen_->actions, 0);
    EXPECT_FALSE(screen_->busy);
}

TEST_F(UiPressTest, ReleaseActsOnceAfterTheButtonHasGrownBack) {
    touch(TouchEventType::Began);
    seconds(0.2f);
    touch(TouchEventType::Ended);
    EXPECT_TRUE(screen_->busy);
    // Two frames are a thirtieth of a second, too short for the button to be back at full size.
    frames(2);
    EXPECT_EQ(screen_->actions, 0) << "the action waits for the button to grow back";
    EXPECT_LT(button_->getScale(), 1.0f);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(button_->getScale(), 1.0f);
    EXPECT_EQ(screen_->actions, 1);
    // A further second, well past the busy time, would show an action that fires again.
    seconds(1);
    EXPECT_EQ(screen_->actions, 1);
}

TEST_F(UiPressTest, PressesWhileBusyAreIgnoredUntilTheBusyTimeHasPassed) {
    touch(TouchEventType::Began);
    touch(TouchEventType::Ended);
    seconds(0.2f);
    ASSERT_EQ(screen_->actions, 1);
    // The release was 0.2 s ago, so 0.3 s of the busy time remain and this press is dropped. Its
    // release at 0.35 s is dropped as well, and by 0.55 s the screen is free again for the press
    // that counts.
    touch(TouchEventType::Began);
    seconds(0.15f);
    EXPECT_FLOAT_EQ(button_->getScale(), 1.0f) << "a busy screen does not shrink the button";
    touch(TouchEventType::Ended);
    seconds(0.2f);
    EXPECT_EQ(screen_->actions, 1);
    EXPECT_FALSE(screen_->busy);
    touch(TouchEventType::Began);
    touch(TouchEventType::Ended);
    seconds(0.2f);
    EXPECT_EQ(screen_->actions, 2);
}

TEST_F(UiPressTest, AMissingButtonIsNeitherMovedNorActedOn) {
    EXPECT_FALSE(UiPress::follow(nullptr, TouchEventType::Ended));
    bool ran = false;
    UiPress::restoreThen(nullptr, [&ran] { ran = true; });
    // Twelve frames are the 0.2 s in which a real button would have come back and acted.
    frames(12);
    EXPECT_FALSE(ran);
}

// A button that stands enlarged (the win screen's) sinks and comes back relative to its own size.
struct ScaleCase {
    float pressed, rest;
};

TEST_F(UiPressTest, AButtonComesBackToItsRestingScale) {
    const ScaleCase cases[] = {{0.8f, 1.0f}, {0.7f, 1.0f}, {1.2f, 1.5f}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.rest);
        button_->setScale(c.rest);
        // Both scales are absolute, not factors: the button resting at 1.5 sinks to 1.2. The
        // resting scale has to go to restoreThen() too, or the button would not return to 1.5.
        UiPress::follow(button_.get(), TouchEventType::Began, c.pressed, c.rest);
        seconds(0.2f);
        EXPECT_FLOAT_EQ(button_->getScale(), c.pressed);
        UiPress::follow(button_.get(), TouchEventType::Canceled, c.pressed, c.rest);
        seconds(0.2f);
        EXPECT_FLOAT_EQ(button_->getScale(), c.rest);
        UiPress::follow(button_.get(), TouchEventType::Began, c.pressed, c.rest);
        int ran = 0;
        // Called right after the press with no frame between, so growing back has to win over the
        // shrinking just begun. The 0.2 s below also let the callback run while the local counter
        // it refers to still exists.
        UiPress::restoreThen(
            button_.get(), [&ran] { ++ran; }, c.rest);
        seconds(0.2f);
        EXPECT_FLOAT_EQ(button_->getScale(), c.rest);
        EXPECT_EQ(ran, 1);
    }
}

// A dialog stands over a black veil of the whole screen and its buttons keep every touch from below.
TEST_F(UiPressTest, ADialogDimsTheScreenAndHoldsItsLayoutInAModalGroup) {
    auto dialog = engine::Node::create();
    // Added before the layout, so the veil is the dialog's first child and the touch group the
    // second.
    UiPress::dimBehind(dialog.get());
    auto layout = engine::ui::Widget::create();
    layout->setName("panel");
    engine::ui::TouchGroup* group = UiPress::addModalLayout(dialog.get(), layout.get(), -300);

    ASSERT_EQ(dialog->getChildren().size(), 2u);
    auto* veil = dynamic_cast<engine::ColorLayer*>(dialog->getChildren()[0].get());
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getOpacity(), 200);
    EXPECT_EQ(veil->getColor().r + veil->getColor().g + veil->getColor().b, 0);
    const engine::Size vs = engine::Director::instance().getVisibleSize();
    EXPECT_FLOAT_EQ(veil->getContentSize().width, vs.width);
    EXPECT_FLOAT_EQ(veil->getContentSize().height, vs.height);

    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getParent(), dialog.get());
    EXPECT_TRUE(group->isModal());
    EXPECT_EQ(group->getTouchPriority(), -300);
    EXPECT_EQ(group->getWidgetByName("panel"), layout.get());
}

}  // namespace
