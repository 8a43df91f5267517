/*
 * Drives the UI widgets the way a game screen does: a layout is loaded from a file, its tree put
 * into a touch group on the stage, and touches queued and delivered by running frames. Most tests
 * use one dialog written by the fixture, whose listeners append to a shared list that is compared
 * in order. The rest write small layouts of their own for hit order, picture stretching, text
 * size, clipping and broken or too deeply nested input. Layouts and their animations stay known to
 * the loader until they are purged, and an animation plays on the tree loaded last, so the order
 * of loads matters in several tests. Log lines are counted too, because a problem should be
 * reported once and not on each use.
 */
#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ArmatureUiStage.h"
#include "RenderRecorder.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIAnimationManager.h"

using engine::RefPtr;
using engine::Vec2;
using namespace engine::ui;

namespace {

// A dialog panel at (100, 200) holding an inner panel that holds the controls. In world points: the OK
// button's centre is (300, 300), the disabled one's (300, 500), the check box's (150, 700), and the
// slider's bar runs from x 200 to 400 at y 600.
const char* kDialog = R"({"designWidth": 720, "designHeight": 1280,
 "root": {"name": "Panel_root", "type": "Panel", "x": 0, "y": 0, "width": 720, "height": 1280, "children": [
  {"name": "Panel_dialog", "type": "Panel", "x": 100, "y": 200, "width": 400, "height": 600, "children": [
   {"name": "Panel_inner", "type": "Panel", "width": 400, "height": 600, "children": [
    {"name": "btn_ok", "type": "Button", "x": 200, "y": 100, "width": 100, "height": 50, "tag": 7,
     "normal": "ui/ok.png", "pressed": "ui/ok_p.png", "disabled": "ui/ok_d.png"},
    {"name": "btn_off", "type": "Button", "x": 200, "y": 300, "width": 100, "height": 50, "enabled": false,
     "normal": "ui/ok.png", "disabled": "ui/ok_d.png"},
    {"name": "CheckBox_sound", "type": "CheckBox", "x": 50, "y": 500, "width": 40, "height": 40,
     "background": "ui/box.png", "cross": "ui/cross.png"},
    {"name": "music_slider", "type": "Slider", "x": 200, "y": 400, "width": 200, "height": 20,
     "bar": "ui/bar.png", "ball": "ui/ball.png", "percent": 87},
    {"name": "AtlasLabel_score", "type": "TextAtlas", "x": 10, "y": 10, "charMap": "ui/digits.png",
     "itemWidth": 10, "itemHeight": 16, "startChar": "0", "text": "120"},
    {"name": "Image_icon", "type": "ImageView", "x": 300, "y": 550, "image": "ui/icon.png", "visible": false}
   ]}
  ]}
 ]},
 "animations": [
  {"name": "Add", "duration": 0.3, "tracks": [{"widget": "Panel_dialog", "frames": [
    {"t": 0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 0},
    {"t": 0.3, "scaleX": 1, "scaleY": 1, "opacity": 255}]}]},
  {"name": "Flash", "duration": 0.2, "tracks": [{"widget": "Image_icon", "frames": [
    {"t": 0.1, "visible": true}]}, {"widget": "no_such_widget", "frames": [{"t": 0, "x": 1}]}]}
 ]})";

// The points are in world space, so a change to a position in the layout text must be carried over
// here. kAway lies above the dialog, which covers x 100 to 500 and y 200 to 800, so a touch there
// meets no control.
const Vec2 kOk{300, 300}, kOff{300, 500}, kCheck{150, 700}, kAway{650, 1200};

// The parameterised suites below derive from this fixture, so each of their cases also starts with
// the dialog's files written and an empty list of heard events.
class UiTest : public ArmatureUiStage {
protected:
    // The base stage is set up first, since the files are written through it. Several sizes are
    // part of the expectations: the digits picture holds ten cells of 10 x 16, the 24-point ball
    // is taller than the 20-point bar, and the icon's 64 x 48 becomes the size of a view that
    // gives none.
    void SetUp() override {
        ArmatureUiStage::SetUp();
        writePicture("ui/ok.png", 100, 50);
        writePicture("ui/ok_p.png", 100, 50);
        writePicture("ui/ok_d.png", 100, 50);
        writePicture("ui/box.png", 40, 40);
        writePicture("ui/cross.png", 30, 30);
        writePicture("ui/bar.png", 200, 20);
        writePicture("ui/ball.png", 24, 24);
        writePicture("ui/digits.png", 100, 16);
        writePicture("ui/icon.png", 64, 48);
        writeFile("Dialog_UI.ExportJson", kDialog);
    }

    // The dialog in a touch group on the stage.
    RefPtr<Widget> showDialog(int priority = 0) {
        // A plain expectation is used because the asserting macros return from a void function
        // only, and this one returns the tree.
        RefPtr<Widget> root = LayoutLoader::load("Dialog_UI.ExportJson");
        EXPECT_TRUE(root);
        group_ = TouchGroup::create();
        // A lower number is asked first: a group at -1280 gets a touch before a listener or
        // another group at 0.
        group_->setTouchPriority(priority);
        group_->addWidget(root);
        scene()->addChild(group_);
        return root;
    }

    // Records the touch events a widget's listener hears.
    void record(Widget* w) {
        // A failed assertion leaves only this helper, not the test that called it, so the test
        // goes on with no listener attached.
        ASSERT_NE(w, nullptr);
        // The entry joins the widget's name and the event, as in "btn_ok:Began". Several widgets
        // can thus share one list and their order relative to each other can be checked.
        w->addTouchEventListener([this](Widget* sender, TouchEventType t) {
            heard_.push_back(sender->getName() + ":" + name(t));
        });
    }

    // There is no default label, so a compiler that checks switches over enums can point at an
    // event type added later. The last return serves values outside the enum.
    static std::string name(TouchEventType t) {
        switch (t) {
            case TouchEventType::Began:
                return "Began";
            case TouchEventType::Moved:
                return "Moved";
            case TouchEventType::Ended:
                return "Ended";
            case TouchEventType::Canceled:
                return "Canceled";
        }
        return "?";
    }

    // Queuing alone delivers nothing; the frame that follows hands the touch to the dispatcher.
    // When the helper returns, listeners have run and the widget's look can be read.
    void down(Vec2 p) { engine::Director::instance().queueTouchBegan(p), frames(1); }
    void move(Vec2 p) { engine::Director::instance().queueTouchMoved(p), frames(1); }
    void up(Vec2 p) { engine::Director::instance().queueTouchEnded(p), frames(1); }
    // A tap takes two frames, one for the press and one for the release.
    void tap(Vec2 p) { down(p), up(p); }

    // Keeps the group reachable for the tests, and also alive. A test that wants the group to go
    // with the scene must clear this first.
    RefPtr<TouchGroup> group_;
    // Touch events and, in some tests, a control's own events go in here together, which is what
    // lets a test check which of the two comes first.
    std::vector<std::string> heard_;
};

TEST_F(UiTest, TheLoaderBuildsTheTreeAndFindsWidgetsByNameAtAnyDepth) {
    RefPtr<Widget> root = showDialog();
    EXPECT_EQ(root->getName(), "Panel_root");
    // Asked of the file and not of the tree: the design size stands beside the root in the layout,
    // not in a widget.
    EXPECT_EQ(LayoutLoader::designSize("Dialog_UI.ExportJson"), engine::Size(720, 1280));

    auto* ok = dynamic_cast<Button*>(seekWidgetByName(root, "btn_ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTag(), 7);
    EXPECT_EQ(ok->getParent()->getName(), "Panel_inner");
    // Positions are in the parent's space from its lower-left corner; a button is anchored at its centre.
    Vec2 centre = ok->convertToWorldSpace({50, 25});
    // The point (50, 25) is the middle of the 100 x 50 button in its own space. Adding up the
    // parents gives x 100 + 0 + 200 = 300 and y 200 + 0 + 100 = 300. If the button were anchored
    // at its corner the result would be (350, 325).
    EXPECT_NEAR(centre.x, kOk.x, 1e-3);
    EXPECT_NEAR(centre.y, kOk.y, 1e-3);
    EXPECT_EQ(group_->getWidgetByName("btn_ok"), ok);
    EXPECT_EQ(seekWidgetByTag(root, 7), ok);

    auto* slider = dynamic_cast<Slider*>(seekWidgetByName(root, "music_slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 87);
    auto* score = dynamic_cast<TextAtlas*>(seekWidgetByName(root, "AtlasLabel_score"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "120");
    // Three characters of 10 x 16 each make 30 x 16. The five set next make it 50 wide, so the
    // size follows the text and is not fixed at load.
    EXPECT_EQ(score->getContentSize(), engine::Size(30, 16));
    score->setString("98765");
    EXPECT_EQ(score->getContentSize(), engine::Size(50, 16));
    auto* icon = dynamic_cast<ImageView*>(seekWidgetByName(root, "Image_icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), engine::Size(64, 48));  // the picture's size when the file gives none
    EXPECT_FALSE(icon->isVisible());

    // The layout gives neither an anchor nor a touch flag for these five, so the values are each
    // type's defaults. Panels and number labels let touches through unless the file says
    // otherwise, and a panel is placed by its corner while the others are placed by their centre.
    struct {
        const char* name;
        bool touchEnabled;
        engine::Vec2 anchor;
    } defaults[] = {{"Panel_dialog", false, {0, 0}},
                    {"btn_ok", true, {0.5f, 0.5f}},
                    {"CheckBox_sound", true, {0.5f, 0.5f}},
                    {"music_slider", true, {0.5f, 0.5f}},
                    {"AtlasLabel_score", false, {0.5f, 0.5f}}};
    for (const auto& d : defaults) {
        Widget* w = seekWidgetByName(root, d.name);
        ASSERT_NE(w, nullptr) << d.name;
        EXPECT_EQ(w->isTouchEnabled(), d.touchEnabled) << d.name;
        EXPECT_EQ(w->getAnchorPoint(), d.anchor) << d.name;
    }

    // Sought twice on purpose: both calls return null, but the missing name is logged only the
    // first time, so a screen that asks again and again does not flood the log.
    EXPECT_EQ(seekWidgetByName(root, "btn_missing"), nullptr);
    EXPECT_EQ(seekWidgetByName(root, "btn_missing"), nullptr);
    EXPECT_EQ(logsMentioning("\"btn_missing\""), 1);
}

TEST_F(UiTest, EachLoadBuildsAFreshTreeFromAFileReadOnceUntilPurged) {
    RefPtr<Widget> first = LayoutLoader::load("Dialog_UI.ExportJson");
    std::string renamed = kDialog;
    // Only the first match is replaced, which is enough because the name occurs once in the
    // dialog. The 6 is the length of "btn_ok".
    renamed.replace(renamed.find("btn_ok"), 6, "btn_yes");
    writeFile("Dialog_UI.ExportJson", renamed);
    RefPtr<Widget> second = LayoutLoader::load("Dialog_UI.ExportJson");
    ASSERT_TRUE(first && second);
    // What is kept is the file's content, not the widgets. Two loads give separate trees, so
    // changing one screen does not alter another.
    EXPECT_NE(first.get(), second.get());
    // The file on disk already says btn_yes here, so finding the old name shows that the second
    // load did not read it again.
    EXPECT_NE(second->seekByName("btn_ok"), nullptr);
    LayoutLoader::purge();
    RefPtr<Widget> third = LayoutLoader::load("Dialog_UI.ExportJson");
    EXPECT_NE(third->seekByName("btn_yes"), nullptr);
}

// One layout that must not load. The name serves both as the test's name, which allows only
// letters, digits and underscores, and as the start of the file name, so that each case has log
// lines of its own.
struct BadLayout {
    const char* name;
    const char* text;  // null: no such file
    const char* reason;
};

class UiBadLayoutTest : public UiTest, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(UiBadLayoutTest, ABadLayoutLoadsNothingAndIsLoggedOnceByName) {
    const BadLayout& c = GetParam();
    std::string path = std::string(c.name) + "_UI.ExportJson";
    // A null text writes no file while "" writes an empty one; the two are told apart by the
    // reason logged.
    if (c.text) writeFile(path, c.text);
    EXPECT_FALSE(LayoutLoader::load(path));
    // The second load must fail like the first but add no further log line, which the count of one
    // below checks.
    EXPECT_FALSE(LayoutLoader::load(path));
    // A line counts only if it holds both the path and the reason, so a message that names the
    // file but gives another cause does not pass.
    int mentions = 0;
    for (const auto& l : logs_)
        if (l.find(path) != std::string::npos && l.find(c.reason) != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1);
}

// Broken stops in the middle of an object and is not JSON at all, while Rootless is sound JSON
// that lacks the one entry a tree is built from.
INSTANTIATE_TEST_SUITE_P(BadLayouts, UiBadLayoutTest,
                         ::testing::Values(BadLayout{"Missing", nullptr, "missing"},
                                           BadLayout{"Empty", "", "empty"},
                                           BadLayout{"Broken", R"({"root": {"name": )", "not a UI layout"},
                                           BadLayout{"Rootless", R"({"designWidth": 720})", "root"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, AnUnknownWidgetTypeStandsInAsAPlainWidgetAndKeepsItsChildren) {
    // Two faults are nested here: a type the loader does not know, and inside it a button whose x
    // is a word instead of a number. Neither may cost the tree its other widgets.
    writeFile("Odd_UI.ExportJson", R"({"root": {"name": "Panel_root", "type": "Panel", "width": 10,
      "height": 10, "children": [{"name": "w", "type": "Gizmo", "children": [
        {"name": "btn_deep", "type": "Button", "normal": "ui/ok.png", "x": "wide"}]}]}})");
    RefPtr<Widget> root = LayoutLoader::load("Odd_UI.ExportJson");
    ASSERT_TRUE(root);
    EXPECT_NE(dynamic_cast<Button*>(root->seekByName("btn_deep")), nullptr);
    EXPECT_EQ(logsMentioning("\"Gizmo\""), 1);
    EXPECT_EQ(logsMentioning("\"x\""), 1);
}

// A sequence of touches with what must follow. The looks list needs one entry for each touch,
// since the test samples the button after each of them.
struct TouchCase {
    const char* name;
    std::vector<std::pair<char, Vec2>> touches;  // 'd'own, 'm'ove, 'u'p
    std::vector<std::string> heard;
    std::vector<Button::Look> looks;  // after each touch
};

class UiButtonTouchTest : public UiTest, public ::testing::WithParamInterface<TouchCase> {};

// Plays the touches one frame at a time and notes the button's look after each. Comparing the
// whole list catches a look that is wrong only in the middle of a gesture, which a check at the
// end would miss.
TEST_P(UiButtonTouchTest, PressMoveAndReleaseReachTheListenerInOrder) {
    const TouchCase& c = GetParam();
    RefPtr<Widget> root = showDialog();
    auto* ok = dynamic_cast<Button*>(root->seekByName("btn_ok"));
    record(ok);
    std::vector<Button::Look> looks;
    for (auto [kind, at] : c.touches) {
        if (kind == 'd') down(at);
        if (kind == 'm') move(at);
        if (kind == 'u') up(at);
        looks.push_back(ok->getLook());
    }
    EXPECT_EQ(heard_, c.heard);
    EXPECT_EQ(looks, c.looks);
}

using L = Button::Look;
// The button covers x 250 to 350 and y 275 to 325, so (310, 305) and (290, 295) lie on it. A touch
// belongs to the widget it began on: sliding off only changes the look, and sliding back restores
// it. The place of release decides between Ended and Canceled. A touch that began elsewhere is not
// heard at all, even when it is released on the button.
INSTANTIATE_TEST_SUITE_P(
    Touches, UiButtonTouchTest,
    ::testing::Values(TouchCase{"Release",
                                {{'d', kOk}, {'u', {310, 305}}},
                                {"btn_ok:Began", "btn_ok:Ended"},
                                {L::Pressed, L::Normal}},
                      TouchCase{"SlideOffAndBack",
                                {{'d', kOk}, {'m', kAway}, {'m', {290, 295}}, {'u', {290, 295}}},
                                {"btn_ok:Began", "btn_ok:Moved", "btn_ok:Moved", "btn_ok:Ended"},
                                {L::Pressed, L::Normal, L::Pressed, L::Normal}},
                      TouchCase{"ReleasedOutside",
                                {{'d', kOk}, {'m', kAway}, {'u', kAway}},
                                {"btn_ok:Began", "btn_ok:Moved", "btn_ok:Canceled"},
                                {L::Pressed, L::Normal, L::Normal}},
                      TouchCase{"StartedElsewhere",
                                {{'d', kAway}, {'m', kOk}, {'u', kOk}},
                                {},
                                {L::Normal, L::Normal, L::Normal}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, AButtonShowsItsPressedPictureWhileHeldAndItsDisabledPictureWhileDisabled) {
    RefPtr<Widget> root = showDialog();
    auto* ok = dynamic_cast<Button*>(root->seekByName("btn_ok"));
    EXPECT_EQ(ok->getShownImage(), "ui/ok.png");
    down(kOk);
    EXPECT_EQ(ok->getShownImage(), "ui/ok_p.png");
    up(kOk);
    ok->setEnabled(false);
    EXPECT_EQ(ok->getShownImage(), "ui/ok_d.png");
    // Without a pressed picture the normal one stays while held.
    auto* off = dynamic_cast<Button*>(root->seekByName("btn_off"));
    // The file disables this button, and a disabled one takes no touch, so it must be enabled
    // before it can be held.
    off->setEnabled(true);
    down(kOff);
    // The look and the picture are separate: the state is Pressed although the picture shown is
    // still the normal one.
    EXPECT_EQ(off->getLook(), Button::Look::Pressed);
    EXPECT_EQ(off->getShownImage(), "ui/ok.png");
}

// What keeps a widget from taking a touch; the touch then goes on to the handlers after the group.
struct BlockCase {
    const char* name;
    // Runs once on the loaded tree, after the listeners are attached and before the tap.
    std::function<void(Widget* root)> block;
    Vec2 at;
    // Also tells who gets the touch otherwise: when no button hears it, the listener below must.
    bool buttonHears;
};

class UiTouchBlockTest : public UiTest, public ::testing::WithParamInterface<BlockCase> {};

// The group is asked first, at -1280, and a plain listener at 0 stands for whatever lies behind
// the screen. Each tap must reach exactly one of the two.
TEST_P(UiTouchBlockTest, OnlyAVisibleEnabledTouchableWidgetTakesATouch) {
    const BlockCase& c = GetParam();
    RefPtr<Widget> root = showDialog(-1280);
    record(root->seekByName("btn_ok"));
    record(root->seekByName("btn_off"));
    c.block(root);
    int below = 0;
    auto lower = engine::TouchListener::create(0, true);
    // Counts the touch and returns true to claim it. The comma expression yields its last part, so
    // the count does not affect the result.
    lower->onBegan = [&](const engine::Touch&) { return ++below, true; };
    engine::Director::instance().getTouchDispatcher().addListener(lower);
    tap(c.at);
    EXPECT_EQ(!heard_.empty(), c.buttonHears) << testing::PrintToString(heard_);
    EXPECT_EQ(below, c.buttonHears ? 0 : 1);
    // The dispatcher belongs to the director and outlives this test, while the callback refers to
    // the local counter. Left registered, it would write to a variable that is gone.
    engine::Director::instance().getTouchDispatcher().removeListener(lower);
}

// Hiding or disabling a panel blocks the button inside it as well, even from Panel_dialog, which
// is two levels up. Missed taps at x 360, just 10 beyond the button's right edge at 350.
INSTANTIATE_TEST_SUITE_P(
    Blocks, UiTouchBlockTest,
    ::testing::Values(
        BlockCase{"Enabled", [](Widget*) {}, kOk, true},
        BlockCase{"DisabledInTheFile", [](Widget*) {}, kOff, false},
        BlockCase{"Disabled", [](Widget* r) { r->seekByName("btn_ok")->setEnabled(false); }, kOk, false},
        BlockCase{"Hidden", [](Widget* r) { r->seekByName("btn_ok")->setVisible(false); }, kOk, false},
        BlockCase{"ParentHidden", [](Widget* r) { r->seekByName("Panel_inner")->setVisible(false); }, kOk,
                  false},
        BlockCase{"ParentDisabled", [](Widget* r) { r->seekByName("Panel_dialog")->setEnabled(false); }, kOk,
                  false},
        BlockCase{"NotTouchable", [](Widget* r) { r->seekByName("btn_ok")->setTouchEnabled(false); }, kOk,
                  false},
        BlockCase{"Missed", [](Widget*) {}, Vec2{360, 300}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ACheckBoxFlipsItsMarkWhenATouchEndsOnIt) {
    RefPtr<Widget> root = showDialog();
    auto* box = dynamic_cast<CheckBox*>(root->seekByName("CheckBox_sound"));
    ASSERT_NE(box, nullptr);
    record(box);
    // This is a second kind of listener, told of the new state and not of touches. Both write to
    // the same list, so the order between them can be checked.
    box->addEventListener(
        [&](CheckBox*, bool selected) { heard_.push_back(selected ? "selected" : "unselected"); });
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->isMarkShown());
    tap(kCheck);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->isMarkShown());
    tap(kCheck);
    EXPECT_FALSE(box->isSelected());
    down(kCheck);
    // Released off the box, the touch is cancelled: the mark stays as it was and the state
    // listener hears nothing.
    up(kAway);
    EXPECT_FALSE(box->isSelected());
    box->setSelected(true);  // from code: no listener hears it
    EXPECT_TRUE(box->isMarkShown());
    std::vector<std::string> expected = {"CheckBox_sound:Began", "CheckBox_sound:Ended",   "selected",
                                         "CheckBox_sound:Began", "CheckBox_sound:Ended",   "unselected",
                                         "CheckBox_sound:Began", "CheckBox_sound:Canceled"};
    // Each flip is told after the Ended event of the touch that caused it. A touch listener
    // therefore runs before the state listener.
    EXPECT_EQ(heard_, expected);
}

// The bar is 200 long and starts at x 200, so the percent is (x - 200) / 2 held within 0 to 100.
// For example, x 360 gives 80, x 520 would give 160 and becomes 100, and x 140 would give -30 and
// becomes 0.
TEST_F(UiTest, ASliderFollowsTheFingerAlongItsBar) {
    RefPtr<Widget> root = showDialog();
    auto* slider = dynamic_cast<Slider*>(root->seekByName("music_slider"));
    ASSERT_NE(slider, nullptr);
    std::vector<int> percents;
    slider->addEventListener([&](Slider*, int p) { percents.push_back(p); });
    record(slider);
    down({250, 600});  // a quarter along the bar from x 200 to 400
    EXPECT_EQ(slider->getPercent(), 25);
    // 50.4 of 200 is 25.2 percent, which is 25 as a whole number. The listener is told of changes
    // only, so 25 appears once in the list.
    move({250.4f, 601});  // the same percent: no change to tell
    move({360, 604});
    move({520, 600});  // past the end
    EXPECT_EQ(slider->getPercent(), 100);
    move({140, 600});  // before the start
    up({140, 600});
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(percents, (std::vector<int>{25, 80, 100, 0}));
    EXPECT_EQ(heard_.front(), "music_slider:Began");
    // The finger was lifted at x 140, off the slider, so the touch ends as Canceled. The percent
    // it reached is kept all the same.
    EXPECT_EQ(heard_.back(), "music_slider:Canceled");
    // The ball stands at the percent.
    slider->setPercent(40);
    // 40 percent of the 200-long bar is 80, measured in the slider's own space and not in the
    // world.
    EXPECT_NEAR(slider->getBall()->getPositionX(), 80, 1e-3);
    EXPECT_EQ(percents.size(), 4u);  // set from code: no listener hears it
    // A touch on the ball where it sticks out of the bar also takes the slider.
    down({280, 611});
    // The bar ends at y 610 and the 24-high ball reaches 612, so y 611 is on the ball alone. The
    // touch is placed at x 280, which is 40 percent, so taking hold of the ball does not shift the
    // value.
    EXPECT_EQ(slider->getPercent(), 40);
    EXPECT_EQ(heard_.back(), "music_slider:Began");
}

TEST_F(UiTest, AUiAnimationRunsOnTheActionClockAndCallsItsEndOnce) {
    RefPtr<Widget> root = showDialog();
    Widget* dialog = root->seekByName("Panel_dialog");
    int ended = 0;
    // The numbers of the frames in which the animation and the plain delay finish. They are
    // compared with each other, so the test needs no fixed frame count.
    uint64_t endedAt = 0, delayEndedAt = 0;
    // The layout must have been loaded before this call: its animations are known through the
    // loader, and they move the widgets of the tree it built last.
    EXPECT_TRUE(UIAnimationManager::instance().play("Dialog_UI.ExportJson", "Add", [&] {
        ++ended;
        endedAt = frame();
    }));
    // The same length on the action clock, for the frame it must end in.
    scene()->runAction(engine::Sequence::create({engine::DelayTime::create(0.3f),
                                                 engine::CallFunc::create([&] { delayEndedAt = frame(); })})
                           .get());
    frames(1);
    // At most one frame's progress (0.7 / 18 of the scale) into the animation.
    EXPECT_GE(dialog->getScaleX(), 0.3f);
    EXPECT_LE(dialog->getScaleX(), 0.3f + 0.7f / 18 + 1e-4f);
    // The animation needs about 18 frames; running many more shows that the end is called once and
    // that the last values stay.
    frames(60);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endedAt, delayEndedAt);
    EXPECT_NEAR(dialog->getScaleX(), 1.0f, 1e-4);
    EXPECT_NEAR(dialog->getScaleY(), 1.0f, 1e-4);
    EXPECT_EQ(dialog->getOpacity(), 255);
}

TEST_F(UiTest, AUiAnimationSetsOnlyWhatItAnimatesAndSkipsWidgetsTheTreeLacks) {
    RefPtr<Widget> root = showDialog();
    Widget* icon = root->seekByName("Image_icon");
    // The Flash track has no position keys, so a place set by code must survive it. A player that
    // wrote all properties back would move the icon to where the file put it.
    icon->setPosition(11, 22);
    bool ended = false;
    UIAnimationManager::instance().play("Dialog_UI.ExportJson", "Flash", [&] { ended = true; });
    // Well past the 0.2 seconds of the animation, whose key at 0.1 turns the hidden icon visible.
    frames(30);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getPosition(), Vec2(11, 22));
    EXPECT_EQ(logsMentioning("\"no_such_widget\""), 1);
}

TEST_F(UiTest, AnAnimationTheFileLacksEndsAtOnceAndIsLogged) {
    // The tree is needed although it is not used here: with its file loaded, the first refusal
    // below is due to the animation's name and not to an unknown file.
    showDialog();
    int ended = 0;
    // The result says that nothing plays, yet the callback has already run when the call returns.
    // Code that goes on from an animation's end is therefore not left waiting.
    EXPECT_FALSE(UIAnimationManager::instance().play("Dialog_UI.ExportJson", "star", [&] { ++ended; }));
    EXPECT_EQ(ended, 1);
    // The animation name exists, but in another file; names are looked up within the file given,
    // and this one was never loaded.
    EXPECT_FALSE(UIAnimationManager::instance().play("Other_UI.ExportJson", "Add", [&] { ++ended; }));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(logsMentioning("\"star\""), 1);
    // After a purge the file's animations are gone too.
    LayoutLoader::purge();
    EXPECT_FALSE(UIAnimationManager::instance().play("Dialog_UI.ExportJson", "Add", [&] { ++ended; }));
    EXPECT_EQ(ended, 3);
}

TEST_F(UiTest, AnimationsPlayOnTheLastTreeLoadedAndStopWithIt) {
    RefPtr<Widget> shown = showDialog();
    // Loading alone makes this the tree that animations play on, even though the older one is
    // still on the stage.
    RefPtr<Widget> newer = LayoutLoader::load("Dialog_UI.ExportJson");
    scene()->addChild(newer);
    int ended = 0;
    UIAnimationManager::instance().play("Dialog_UI.ExportJson", "Add", [&] { ++ended; });
    // Two frames are far short of the animation's 18, so the newer panel must still be smaller
    // than full size while the older one has not moved.
    frames(2);
    EXPECT_EQ(shown->seekByName("Panel_dialog")->getScaleX(), 1.0f);
    EXPECT_LT(newer->seekByName("Panel_dialog")->getScaleX(), 1.0f);
    // The screen goes away mid-animation: the animation stops and its end is never called.
    newer->removeFromParent();
    // Dropping this reference as well lets the tree go; removing it from the scene would not be
    // enough while the test still holds it.
    newer = nullptr;
    frames(60);
    EXPECT_EQ(ended, 0);
    // The older tree is still shown, but playing does not fall back to it. The call is refused,
    // and the single count comes from the callback that a refusal runs at once.
    EXPECT_FALSE(UIAnimationManager::instance().play("Dialog_UI.ExportJson", "Add", [&] { ++ended; }));
    EXPECT_EQ(ended, 1);
}

struct ModalCase {
    bool modal;
    std::vector<std::string> heard;
};

class UiModalTest : public UiTest, public ::testing::WithParamInterface<ModalCase> {};

// The covering group has no widgets, so the modal flag alone decides. Its priority of -1280 puts
// it before the dialog's group at 0; it either passes the tap on or keeps it from the button.
TEST_P(UiModalTest, AModalGroupSwallowsTouchesAGroupBelowWouldHaveTaken) {
    RefPtr<Widget> root = showDialog(0);
    record(root->seekByName("btn_ok"));
    auto cover = TouchGroup::create();
    cover->setTouchPriority(-1280);
    cover->setModal(GetParam().modal);
    scene()->addChild(cover);
    tap(kOk);
    EXPECT_EQ(heard_, GetParam().heard);
}

// Without the flag the dialog hears a complete tap, so an empty group in front does no harm by
// itself.
INSTANTIATE_TEST_SUITE_P(Modal, UiModalTest,
                         ::testing::Values(ModalCase{false, {"btn_ok:Began", "btn_ok:Ended"}},
                                           ModalCase{true, {}}));

TEST_F(UiTest, TheTopMostWidgetTakesTheTouch) {
    // The root is made touchable in the file because panels are not by default. It then catches
    // points that no button takes, and each case has a widget to name.
    writeFile("Stack_UI.ExportJson", R"({"root": {"name": "Panel_root", "type": "Panel", "width": 720,
      "height": 1280, "touchEnabled": true, "children": [
        {"name": "under", "type": "Button", "x": 100, "y": 100, "width": 80, "height": 80, "normal": "ui/ok.png"},
        {"name": "over", "type": "Button", "x": 120, "y": 100, "width": 80, "height": 80, "normal": "ui/ok.png"},
        {"name": "Panel_clip", "type": "Panel", "x": 400, "y": 400, "width": 100, "height": 100, "clip": true,
         "children": [{"name": "clipped", "type": "Button", "x": 100, "y": 50, "width": 80, "height": 80,
                       "normal": "ui/ok.png"}]}]}})");
    RefPtr<Widget> root = LayoutLoader::load("Stack_UI.ExportJson");
    auto group = TouchGroup::create();
    group->addWidget(root);
    scene()->addChild(group);
    // Buttons under and over cover x 60 to 140 and 80 to 160, so 110 lies on both and the later
    // sibling wins, while 70 lies only on the first. The clipped button covers x 460 to 540, but
    // its panel ends at 500: at 490 it is hit, and at 530 the touch falls through to the root.
    struct {
        Vec2 at;
        const char* taker;
    } cases[] = {{{110, 100}, "over"},
                 {{70, 100}, "under"},
                 {{300, 300}, "Panel_root"},
                 {{490, 450}, "clipped"},
                 {{530, 450}, "Panel_root"}};
    for (const auto& c : cases) {
        // Asks the group directly which widget is hit, so no touch is sent and no listener runs.
        Widget* w = group->widgetAt(c.at);
        ASSERT_NE(w, nullptr) << c.taker;
        EXPECT_EQ(w->getName(), c.taker);
    }
}

TEST_F(UiTest, AListenerMayRemoveItsScreenMidTouch) {
    RefPtr<Widget> root = showDialog();
    Widget* ok = root->seekByName("btn_ok");
    // A plain pointer that holds no reference. The callback captures it by value, since the member
    // it comes from is cleared before the touch.
    TouchGroup* screen = group_.get();
    ok->addTouchEventListener([&, screen](Widget*, TouchEventType t) {
        heard_.push_back(name(t));
        if (t == TouchEventType::Began) screen->removeFromParent();
    });
    // Both of the test's references must go before the touch. Otherwise they would keep the screen
    // alive, and its removal in the middle of a touch would not be put to the test.
    root = nullptr;
    group_ = nullptr;  // the scene held the only reference
    down(kOk);
    move(kAway);
    up(kAway);
    // The move and the release come after the screen is gone and must neither crash nor reach the
    // old listener.
    EXPECT_EQ(heard_, (std::vector<std::string>{"Began"}));
}

// A size given in the file stretches the picture; with borders, only the middle stretches.
TEST_F(UiTest, AnImageViewStretchesItsPictureToItsSizeWholeOrAsANineSlice) {
    writeFile("Frames_UI.ExportJson", R"({"root": {"name": "Panel_root", "type": "Panel", "width": 720,
      "height": 1280, "children": [
        {"name": "framed", "type": "ImageView", "x": 100, "y": 100, "width": 200, "height": 100,
         "image": "ui/icon.png", "capInsets": [10, 8, 12, 6]},
        {"name": "stretched", "type": "ImageView", "x": 100, "y": 300, "width": 128, "height": 24,
         "image": "ui/icon.png"},
        {"name": "badBorders", "type": "ImageView", "x": 100, "y": 500, "image": "ui/icon.png",
         "capInsets": [1, 2, 3]}]}})");
    RefPtr<Widget> root = LayoutLoader::load("Frames_UI.ExportJson");
    ASSERT_TRUE(root);
    auto* framed = dynamic_cast<ImageView*>(root->seekByName("framed"));
    ASSERT_TRUE(framed && framed->isNineSlice());
    auto* slice = dynamic_cast<engine::NineSlice*>(framed->getPicture());
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(framed->getContentSize(), engine::Size(200, 100));
    EXPECT_EQ(slice->getPreferredSize(), engine::Size(200, 100));
    // Borders left 10, top 8, right 12, bottom 6 of the 64 x 48 picture leave the middle (10, 8, 42, 34).
    EXPECT_EQ(slice->getCapInsets(), engine::Rect(10, 8, 42, 34));
    // The slice sits at half of 200 x 100, the centre of the view, so it fills the view evenly.
    EXPECT_EQ(slice->getPosition(), Vec2(100, 50));

    auto* stretched = dynamic_cast<ImageView*>(root->seekByName("stretched"));
    ASSERT_TRUE(stretched && !stretched->isNineSlice());
    // Without borders the picture itself is scaled, each axis on its own: 128 / 64 = 2 and 24 / 48
    // = 0.5.
    EXPECT_NEAR(stretched->getPicture()->getScaleX(), 2.0f, 1e-5);
    EXPECT_NEAR(stretched->getPicture()->getScaleY(), 0.5f, 1e-5);

    auto* bad = dynamic_cast<ImageView*>(root->seekByName("badBorders"));
    // Borders need four numbers and this list has three. It is logged and ignored, and the picture
    // is shown whole at its own size.
    ASSERT_TRUE(bad && !bad->isNineSlice());
    EXPECT_EQ(bad->getContentSize(), engine::Size(64, 48));
    EXPECT_EQ(logsMentioning("capInsets"), 1);
}

TEST_F(UiTest, ATextLabelTakesTheSizeOfItsTextOrOfItsBox) {
    std::ifstream font(std::string(VIMO_ASSETS) + "/UI/font/FRADM.ttf", std::ios::binary);
    // The font ships with the game's assets and not with the tests, so a checkout without it skips
    // the test instead of failing.
    if (!font) GTEST_SKIP() << "the game's font is not in the assets";
    std::stringstream bytes;
    bytes << font.rdbuf();
    // Copied to the same relative path among the test's own files, where the label can find it.
    writeFile("UI/font/FRADM.ttf", bytes.str());
    writeFile("Text_UI.ExportJson", R"({"root": {"name": "Panel_root", "type": "Panel", "width": 720,
      "height": 1280, "children": [
        {"name": "Label_free", "type": "TextLabel", "x": 100, "y": 100, "text": "Go", "fontSize": 30},
        {"name": "Label_boxed", "type": "TextLabel", "x": 100, "y": 300, "text": "Go", "fontSize": 30,
         "areaWidth": 300, "areaHeight": 80, "hAlign": "left", "vAlign": "top"}]}})");
    RefPtr<Widget> root = LayoutLoader::load("Text_UI.ExportJson");
    ASSERT_TRUE(root);
    auto* free = dynamic_cast<TextLabel*>(root->seekByName("Label_free"));
    auto* boxed = dynamic_cast<TextLabel*>(root->seekByName("Label_boxed"));
    ASSERT_TRUE(free && boxed);
    EXPECT_EQ(free->getText(), "Go");
    engine::Size shortSize = free->getContentSize();
    EXPECT_GT(shortSize.width, 0);
    EXPECT_GT(shortSize.height, 0);
    free->setText("Go on, go on");
    // The new text has 12 characters against 2. The factor of two leaves room for narrow letters
    // and spaces, so no exact font measure is needed.
    EXPECT_GT(free->getContentSize().width, shortSize.width * 2);
    EXPECT_EQ(boxed->getContentSize(), engine::Size(300, 80));
    boxed->setText("Go on, go on");
    // A label with an area keeps that size whatever its text, unlike the free one above.
    EXPECT_EQ(boxed->getContentSize(), engine::Size(300, 80));
    // No complaint about the font was logged, so the sizes above were not measured after a failed
    // font load.
    EXPECT_EQ(logsMentioning("FRADM"), 0);
}

// Which scissor each picture is drawn under.
class ScissorRecorder : public enginetest::RecordingRenderer {
public:
    // One entry for each batch in the order drawn. The test reads it side by side with the
    // recorder's sent list, so entry 0 of both belongs to the same picture.
    std::vector<engine::Rect> scissors;

protected:
    void submit(const Batch& b, const std::vector<engine::Vertex>& v,
                const std::vector<uint16_t>& i) override {
        RecordingRenderer::submit(b, v, i);
        // Read while the batch is being submitted, because the scissor changes as drawing enters
        // and leaves a clipping panel.
        scissors.push_back(scissorPixels());
    }
};

TEST_F(UiTest, AClippingPanelDrawsItsChildrenOnlyInsideItself) {
    // Reads which picture (and which picture coordinates) each batch names; shared pages would name
    // the page instead.
    engine::TextureCache::ScopedAtlas atlasOff(false);
    writeFile("Clip_UI.ExportJson", R"({"root": {"name": "Panel_root", "type": "Panel", "width": 720,
      "height": 1280, "children": [
        {"name": "Panel_clip", "type": "Panel", "x": 100, "y": 200, "width": 300, "height": 150, "clip": true,
         "children": [{"name": "inside", "type": "ImageView", "x": 290, "y": 75, "image": "ui/icon.png"}]},
        {"name": "outside", "type": "ImageView", "x": 600, "y": 600, "image": "ui/ok.png"}]}})");
    RefPtr<Widget> root = LayoutLoader::load("Clip_UI.ExportJson");
    ASSERT_TRUE(root);
    ScissorRecorder recorder;
    recorder.frame(*root);
    // The two pictures must arrive as separate batches: they differ in texture and in scissor, and
    // the checks below rely on their order.
    ASSERT_EQ(recorder.sent.size(), 2u);
    EXPECT_EQ(recorder.sent[0].texture->path(), "ui/icon.png");
    // The 64-wide icon is centred at x 290 in a panel 300 wide, so it reaches 322 and sticks out
    // by 22. The scissor is the panel's own rectangle in world space, which cuts that part off.
    EXPECT_EQ(recorder.scissors[0], engine::Rect(100, 200, 300, 150));
    EXPECT_EQ(recorder.sent[1].texture->path(), "ui/ok.png");
    EXPECT_LT(recorder.scissors[1].size.width, 0) << "no scissor after the clipping panel";
}

}  // namespace

// A layout file is content from disk: nesting that would exhaust the stack must be refused, not followed.
TEST_F(UiTest, DeeplyNestedLayoutsAreRefusedOrCutWithoutExhaustingTheStack) {
    // 100000 arrays inside one another are valid JSON but no sensible layout. The load must return
    // nothing, and do so without a call for each level.
    writeFile("Deep_UI.ExportJson", std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_FALSE(LayoutLoader::load("Deep_UI.ExportJson"));

    std::string widgets = R"({"name": "leaf", "type": "Panel"})";
    // Builds the tree from the inside out: each turn wraps what exists in a new panel. The last
    // one, p199, becomes the root, p150 lies 49 levels below it and the leaf 200 levels below.
    for (int i = 0; i < 200; ++i)
        widgets =
            R"({"name": "p)" + std::to_string(i) + R"(", "type": "Panel", "children": [)" + widgets + "]}";
    writeFile("Tall_UI.ExportJson", R"({"root": )" + widgets + "}");
    RefPtr<Widget> root = LayoutLoader::load("Tall_UI.ExportJson");
    ASSERT_TRUE(root);
    // A tree that is too deep is cut and not refused: the upper levels are there, the leaf is not,
    // and the cut is logged once.
    EXPECT_NE(root->seekByName("p150"), nullptr);
    EXPECT_EQ(root->seekByName("leaf"), nullptr);
    EXPECT_EQ(logsMentioning("nested deeper"), 1);
}
