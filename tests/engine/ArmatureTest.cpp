/*
 * Plays small hand-written armatures on a stage and checks what listeners hear, how bones are
 * posed and drawn, and how bad data is taken. The fixture writes pictures and an armature file,
 * loads the file through the shared data manager, and collects movement and frame events with
 * their frame numbers in one list. A movement placed at t seconds in the data is expected at frame
 * 60 t after play, so 0.3 s is frame 18. Play must come before the frames that carry it, and its
 * Start event arrives with the first of those frames, not inside the call.
 */
#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ArmatureUiStage.h"
#include "RenderRecorder.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Sprite.h"

using engine::Armature;
using engine::MovementEventType;
using engine::RefPtr;

namespace {

// One armature "piece" with a body bone and an eye on it, and movements for each behaviour under test.
const char* kPieceFile = R"({"armatures": [{
  "name": "piece",
  "bones": [
    {"name": "eye", "parent": "body", "z": 2, "image": "pics/eye.png", "x": 40, "y": 40},
    {"name": "body", "parent": "", "z": 1, "image": "pics/body.png", "x": 5, "y": 0, "scaleX": 1.5,
     "rotation": 10, "opacity": 200}
  ],
  "movements": [
    {"name": "piece_Remove", "duration": 0.5, "loop": false,
     "events": [{"name": "late", "t": 0.9}, {"name": "RemoveEnd", "t": 0.3}, {"name": "begin", "t": 0}]},
    {"name": "piece_Twice", "duration": 0.5, "loop": false,
     "events": [{"name": "first", "t": 0.3}, {"name": "second", "t": 0.3}]},
    {"name": "piece_Static", "duration": 0.25, "loop": true, "events": [{"name": "tick", "t": 0.1}]},
    {"name": "piece_Once", "duration": 0.25, "loop": false, "events": [{"name": "tick", "t": 0.1}]},
    {"name": "piece_Move", "duration": 0.5, "loop": false, "tracks": [{"bone": "body", "frames": [
      {"t": 0, "x": 0, "scaleX": 1, "rotation": 0, "opacity": 255, "color": [255, 255, 255]},
      {"t": 0.5, "x": 30, "y": 12, "scaleX": 2, "rotation": 90, "opacity": 55, "color": [55, 155, 255]}]}]},
    {"name": "piece_Eased", "duration": 1.0, "loop": false, "tracks": [{"bone": "body", "frames": [
      {"t": 0, "x": 0, "ease": "sineIn"},
      {"t": 0.5, "x": 100, "ease": "step"},
      {"t": 1.0, "x": 0}]}]},
    {"name": "piece_Swap", "duration": 0.5, "loop": false, "tracks": [{"bone": "body", "frames": [
      {"t": 0}, {"t": 0.2, "image": "pics/other.png"}]}]}
  ]}]})";

// What listeners heard, with the frame each came in.
struct Heard {
    // The stage's frame number at the moment of the call, which counts on through the whole test
    // and does not restart with a movement.
    uint64_t frame;
    // Either the bare name of a frame event or a movement event as its kind and movement, such as
    // "Start piece_Remove".
    std::string what;
    bool operator==(const Heard&) const = default;
};

// Lets a failed comparison print entries as "18:RemoveEnd" where gtest would otherwise show raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.frame << ":" << h.what;
}

// The words returned here open the entries in the event list, and other tests match on them, so a
// changed word must be changed there too.
std::string kindName(MovementEventType t) {
    switch (t) {
        case MovementEventType::Start:
            return "Start";
        case MovementEventType::Complete:
            return "Complete";
        case MovementEventType::LoopComplete:
            return "LoopComplete";
    }
    return "?";
}

// A node that says when it is destroyed, to show that a removal from a listener really frees it.
class Holder : public engine::Node {
public:
    // The flag belongs to the caller and is written from the destructor, so it must outlive the
    // node.
    explicit Holder(bool* destroyed) : destroyed_(destroyed) {}
    ~Holder() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// Gives each test a stage on which the "piece" armature is already loaded and an empty list of
// heard events.
class ArmatureTest : public ArmatureUiStage {
protected:
    void SetUp() override {
        ArmatureUiStage::SetUp();
        // The three pictures differ in size, so a bone's content size is enough to tell which of
        // them it shows.
        writePicture("pics/body.png", 84, 84);
        writePicture("pics/eye.png", 10, 10);
        writePicture("pics/other.png", 30, 40);
        writeFile("anim/piece.ExportJson", kPieceFile);
        // A fatal failure during set-up keeps the test body from running, so no test goes on with
        // an armature that was not loaded.
        ASSERT_TRUE(engine::ArmatureDataManager::instance().addArmatureFile("anim/piece.ExportJson"));
    }

    // An armature on the stage whose listeners write into heard_.
    RefPtr<Armature> onStage() {
        auto a = Armature::create("piece");
        listen(a);
        scene()->addChild(a);
        return a;
    }

    // Both listeners write into one list, so the order between the two kinds of event is recorded
    // too: a Start must stand before a frame event at time 0.
    void listen(Armature* a) {
        a->setMovementListener([this](Armature*, MovementEventType t, const std::string& m) {
            heard_.push_back({frame(), kindName(t) + " " + m});
        });
        a->setFrameEventListener([this](Armature*, const std::string& e) { heard_.push_back({frame(), e}); });
    }

    std::vector<Heard> heard_;
};

// The file lists "late", "RemoveEnd" and "begin" in that order, but they must be heard by time.
// "late" lies at 0.9 s in a movement of 0.5 s, so it is drawn in to frame 30 and comes before
// Complete, and the odd time is logged once.
TEST_F(ArmatureTest, FrameEventsFireOnceInTheFrameThatReachesThemAndCompleteEndsPlaying) {
    auto a = onStage();
    a->play("piece_Remove");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->getCurrentMovement(), "piece_Remove");

    frames(29);
    EXPECT_TRUE(a->isPlaying());
    // Runs on to frame 60, twice the movement's length, so an event delivered a second time would
    // be in the list.
    frames(31);
    EXPECT_FALSE(a->isPlaying());
    // The event placed after the end comes with the end, so nothing waiting for it hangs.
    std::vector<Heard> expected = {{1, "Start piece_Remove"},
                                   {1, "begin"},
                                   {18, "RemoveEnd"},
                                   {30, "late"},
                                   {30, "Complete piece_Remove"}};
    EXPECT_EQ(heard_, expected);
    EXPECT_EQ(logsMentioning("\"late\""), 1);
}

// The timer fires in frame 6, so the first frame of the movement is 7 and "RemoveEnd" comes at 6 +
// 18 = 24.
TEST_F(ArmatureTest, AMovementStartedDuringAFrameCountsFromTheNextFrame) {
    auto a = onStage();
    frames(5);
    // Started from a timer of frame 6, as a game callback would.
    a->scheduleOnce(
        "start", [&](float) { a->play("piece_Remove"); }, 0);
    frames(30);
    // Stops the test before the list is indexed if too few events came.
    ASSERT_GE(heard_.size(), 3u);
    EXPECT_EQ(heard_[0], (Heard{7, "Start piece_Remove"}));
    EXPECT_EQ(heard_[2], (Heard{24, "RemoveEnd"}));
}

struct LoopCase {
    const char* movement;
    // With -1 the movement's own "loop" value decides; 0 plays it once and 1 loops it, whatever
    // the file says.
    int loopArg;
    // Frame numbers at which each kind of event is due within the 60 frames of the test. An empty
    // list means that it must not come at all.
    std::vector<uint64_t> loopCompletes, completes, ticks;
};

class ArmatureLoopTest : public ArmatureTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ArmatureLoopTest, PassesReportAsTheMovementOrTheCallerSays) {
    const LoopCase& c = GetParam();
    auto a = onStage();
    a->play(c.movement, c.loopArg);
    frames(60);
    std::vector<uint64_t> loops, completes, ticks;
    for (const Heard& h : heard_) {
        // The two prefixes do not overlap, since "LoopComplete" does not begin with "Complete", so
        // an entry goes into one list at most.
        if (h.what.starts_with("LoopComplete")) loops.push_back(h.frame);
        if (h.what.starts_with("Complete")) completes.push_back(h.frame);
        if (h.what == "tick") ticks.push_back(h.frame);
    }
    EXPECT_EQ(loops, c.loopCompletes);
    EXPECT_EQ(completes, c.completes);
    EXPECT_EQ(ticks, c.ticks);
    // A looping movement reports no Complete and is still playing at the end; one that reported it
    // has stopped.
    EXPECT_EQ(a->isPlaying(), c.completes.empty());
}

// A pass of 0.25 s is 15 frames with its tick in frame 6, so a looping movement ticks at 6, 21, 36
// and 51. The cases pair a movement that loops by its file with one that does not, each once as
// written and once overruled.
INSTANTIATE_TEST_SUITE_P(
    Loops, ArmatureLoopTest,
    ::testing::Values(LoopCase{"piece_Static", -1, {15, 30, 45, 60}, {}, {6, 21, 36, 51}},
                      LoopCase{"piece_Static", 0, {}, {15}, {6}}, LoopCase{"piece_Once", -1, {}, {15}, {6}},
                      LoopCase{"piece_Once", 1, {15, 30, 45, 60}, {}, {6, 21, 36, 51}}));

// Stopping in frame 10 comes before "RemoveEnd" in frame 18. Neither that event nor a Complete
// follows, so code that waits for Complete hears nothing after a stop.
TEST_F(ArmatureTest, StopEndsTheMovementWithoutEvents) {
    auto a = onStage();
    a->play("piece_Remove");
    frames(10);
    a->stop();
    frames(40);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(heard_, (std::vector<Heard>{{1, "Start piece_Remove"}, {1, "begin"}}));
}

// What the listener takes off the stage: the armature alone, or the node above it and the armature
// with it.
enum class Removed { Armature, Parent };

struct RemovalCase {
    Removed what;
    // The event that triggers the removal: a frame event's name, or the kind of a movement event.
    const char* atEvent;
};

class ArmatureRemovalTest : public ArmatureTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ArmatureRemovalTest, AListenerMayRemoveItsArmatureOrItsParent) {
    const RemovalCase c = GetParam();
    bool parentDestroyed = false;
    Holder* parent = new Holder(&parentDestroyed);
    scene()->addChild(parent);
    // A node made with `new` starts with one reference owned by its maker. It is given up after
    // the scene has taken its own, so that removal from the scene really destroys the node.
    parent->release();  // the scene holds the only reference
    // A bare pointer, so that the test does not keep the armature alive. It must not be used once
    // frames have run, because the removal may have freed it.
    Armature* a = nullptr;
    {
        auto made = Armature::create("piece");
        parent->addChild(made);  // the parent holds the only reference
        a = made.get();
    }
    int afterRemoval = 0;
    bool removed = false;
    // One function hears both kinds of event, so a late call of either kind is counted. After the
    // removal it returns before touching the armature.
    auto onEvent = [&](Armature* self, const std::string& what) {
        if (removed) {
            ++afterRemoval;
            return;
        }
        if (what != c.atEvent) return;
        removed = true;
        if (c.what == Removed::Armature)
            self->removeFromParent();
        else
            parent->removeFromParent();
    };
    a->setFrameEventListener(onEvent);
    a->setMovementListener(
        [&](Armature* self, MovementEventType t, const std::string&) { onEvent(self, kindName(t)); });
    // This movement has two events at the same 0.3 s. When the listener removes the armature on
    // "first", "second" is due in the same frame and must be dropped, as must the later Complete.
    a->play("piece_Twice");
    frames(60);
    EXPECT_TRUE(removed);
    EXPECT_EQ(afterRemoval, 0) << "events reached a listener after its armature left the stage";
    EXPECT_EQ(parentDestroyed, c.what == Removed::Parent);
    // The parent is looked at just in the case where it is still on the stage; in the other case
    // it has been destroyed.
    if (c.what == Removed::Armature) {
        EXPECT_EQ(parent->getChildrenCount(), 0u);
    }
}

// Start, a frame event and Complete are delivered at different points of an update, and the
// armature may be freed inside the listener call at each of them.
INSTANTIATE_TEST_SUITE_P(Removals, ArmatureRemovalTest,
                         ::testing::Values(RemovalCase{Removed::Armature, "first"},
                                           RemovalCase{Removed::Parent, "first"},
                                           RemovalCase{Removed::Parent, "Start"},
                                           RemovalCase{Removed::Parent, "Complete"}));

TEST_F(ArmatureTest, AListenerStartingAnotherMovementEndsTheFirstOne) {
    auto a = onStage();
    // Replaces the frame listener set by the fixture; the movement listener stays, so Start
    // entries still reach the list.
    a->setFrameEventListener([&](Armature* self, const std::string& e) {
        heard_.push_back({frame(), e});
        if (e == "RemoveEnd") self->play("piece_Static");
    });
    a->play("piece_Remove");
    frames(30);
    // The new movement is started in frame 18, so it reports Start in 19 and its tick at 18 + 6 =
    // 24. The old one's "late" and Complete, due in frame 30, never come. The new one's first pass
    // would end in frame 33, after the run.
    std::vector<Heard> expected = {
        {1, "Start piece_Remove"}, {1, "begin"}, {18, "RemoveEnd"}, {19, "Start piece_Static"}, {24, "tick"}};
    EXPECT_EQ(heard_, expected);
    EXPECT_TRUE(a->isPlaying());
}

// Start and Complete both come in the first frame, so a game that waits for the end of a movement
// goes on even when the movement is absent. The second play repeats the events but not the log
// line.
TEST_F(ArmatureTest, AMissingMovementIsLoggedOnceAndCompletesAtOnce) {
    auto a = onStage();
    a->play("piece_Nope");
    frames(1);
    EXPECT_FALSE(a->isPlaying());
    a->play("piece_Nope");
    frames(1);
    std::vector<Heard> expected = {{1, "Start piece_Nope"},
                                   {1, "Complete piece_Nope"},
                                   {2, "Start piece_Nope"},
                                   {2, "Complete piece_Nope"}};
    EXPECT_EQ(heard_, expected);
    EXPECT_EQ(logsMentioning("piece_Nope"), 1);
}

// Creating an unknown armature gives a usable node with no bones, not null, so callers can add it
// and play on it as usual. Two creations of the same name make one log line.
TEST_F(ArmatureTest, AMissingArmatureIsAnEmptyNodeLoggedOnceWhoseMovementsComplete) {
    auto first = Armature::create("ghost");
    auto second = Armature::create("ghost");
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(first->getBoneCount(), 0u);
    EXPECT_EQ(first->getBone("body"), nullptr);
    EXPECT_EQ(logsMentioning("\"ghost\""), 1);
    listen(first);
    scene()->addChild(first);
    first->play("ghost_Remove");
    frames(1);
    EXPECT_EQ(heard_, (std::vector<Heard>{{1, "Start ghost_Remove"}, {1, "Complete ghost_Remove"}}));
    EXPECT_FALSE(first->isPlaying());
}

// Both the armature and the node above it are hidden, and the events must still come in the same
// frames as for a visible one. Game steps that wait for "RemoveEnd" would otherwise depend on what
// is shown.
TEST_F(ArmatureTest, AHiddenArmatureStillPlaysAndDeliversItsEvents) {
    auto holder = engine::Node::create();
    holder->setVisible(false);
    scene()->addChild(holder);
    auto a = Armature::create("piece");
    a->setVisible(false);
    listen(a);
    holder->addChild(a);
    a->play("piece_Remove");
    frames(30);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(heard_.at(2), (Heard{18, "RemoveEnd"}));
    EXPECT_EQ(heard_.back(), (Heard{30, "Complete piece_Remove"}));
}

struct PoseCase {
    // With 0 the pose is read straight after play, before a frame has run.
    int frames;
    float x, y, scaleX, rotation;
    int opacity;
    engine::Color3B color;
};

class ArmaturePoseTest : public ArmatureTest, public ::testing::WithParamInterface<PoseCase> {};

// Rest: x 5, scaleX 1.5, rotation 10, opacity 200. The track offsets x and rotation, scales the scale,
// and replaces opacity and colour; y is only given at the end, so it starts from the rest offset 0.
TEST_P(ArmaturePoseTest, KeyframesInterpolateFromTheRestTransform) {
    const PoseCase& c = GetParam();
    auto a = onStage();
    a->play("piece_Move");
    frames(c.frames);
    engine::Node* body = a->getBone("body");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->getPositionX(), c.x, 1e-3);
    EXPECT_NEAR(body->getPositionY(), c.y, 1e-3);
    EXPECT_NEAR(body->getScaleX(), c.scaleX, 1e-3);
    // No keyframe names scaleY, so it keeps its rest value.
    EXPECT_NEAR(body->getScaleY(), 1.0f, 1e-6);
    EXPECT_NEAR(body->getRotation(), c.rotation, 1e-3);
    EXPECT_EQ(body->getOpacity(), c.opacity);
    EXPECT_EQ(body->getColor(), c.color);
}

// Frame 15 is halfway between the keys: x is 5 + 15 = 20, scaleX 1.5 * 1.5 = 2.25, rotation 10 +
// 45 = 55 and opacity (255 + 55) / 2 = 155. At frame 45 the movement has been over for 15 frames
// and its last pose still holds.
INSTANTIATE_TEST_SUITE_P(Poses, ArmaturePoseTest,
                         ::testing::Values(PoseCase{0, 5, 0, 1.5f, 10, 255, {255, 255, 255}},
                                           PoseCase{15, 20, 6, 2.25f, 55, 155, {155, 205, 255}},
                                           PoseCase{30, 35, 12, 3.0f, 100, 55, {55, 155, 255}},
                                           PoseCase{45, 35, 12, 3.0f, 100, 55, {55, 155, 255}}));

TEST_F(ArmatureTest, EasesShapeTheSegmentThatStartsAtTheirFrame) {
    auto a = onStage();
    a->play("piece_Eased");
    // Frame 15 is half of the first segment, where the sine ease gives 1 - cos(45 degrees), about
    // 0.293, so the offset is 29.3 and not 50.
    const float sineInQuarter = 100.0f * (1.0f - std::cos(std::numbers::pi_v<float> / 4));
    struct {
        int frame;
        float x;
    } expected[] = {{15, 5 + sineInQuarter}, {30, 105}, {45, 105}, {59, 105}, {60, 5}};
    int at = 0;
    for (auto e : expected) {
        // The table holds frame numbers counted from play, so the loop runs the difference to the
        // one before.
        frames(e.frame - at);
        at = e.frame;
        EXPECT_NEAR(a->getBone("body")->getPositionX(), e.x, 1e-2) << "frame " << e.frame;
    }
}

// With a renderer the bones take each frame's pose in the update; without one (headless) they take it
// when they are looked at, from the same movement time, so both see the same bones frame by frame.
TEST_F(ArmatureTest, DrawnAndHeadlessArmaturesShowTheSamePoseEachFrame) {
    std::vector<float> drawnX;
    {
        enginetest::RecordingRenderer recorder;
        engine::Director::instance().setRenderer(&recorder);
        auto a = onStage();
        a->play("piece_Eased");
        engine::Node* body = a->getBone("body");
        for (int i = 0; i < 60; ++i) {
            frames(1);
            drawnX.push_back(body->getPositionX());
        }
        // The armature leaves the stage and the renderer is unset while the recorder still exists,
        // so the director is never left with a pointer to a destroyed object and the second run is
        // headless.
        a->removeFromParent();
        engine::Director::instance().setRenderer(nullptr);
    }
    auto a = onStage();
    a->play("piece_Eased");
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // The bone is asked for anew in each frame, since in the headless run that look is what
        // brings its pose up to date.
        EXPECT_NEAR(a->getBone("body")->getPositionX(), drawnX[i], 1e-4) << "frame " << i + 1;
    }
    // Two armatures that both stayed in the rest pose would agree in every frame, so this makes
    // sure there was movement to compare.
    EXPECT_NEAR(drawnX[29], 105, 1e-2) << "the drawn armature moved";
}

TEST_F(ArmatureTest, ImageKeyframesSwapTheBonePicture) {
    auto a = onStage();
    auto* body = a->findBone("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getImage(), "pics/body.png");
    a->play("piece_Swap");
    // The key at 0.2 s is reached in frame 12, so frame 11 still shows the rest picture.
    frames(11);
    EXPECT_EQ(a->findBone("body")->getImage(), "pics/body.png");
    frames(1);
    EXPECT_EQ(a->findBone("body")->getImage(), "pics/other.png");
    EXPECT_EQ(body->getPicture()->getContentSize(), engine::Size(30, 40));

    // A picture set by the game waits while a keyframe holds the bone, and shows once none does.
    a->setBoneImage("body", "pics/eye.png");
    EXPECT_EQ(body->getImage(), "pics/other.png");
    // This movement has no tracks, so nothing holds the bone's picture from the moment it is
    // played. No frame is run in between: the waiting picture has to show at once.
    a->play("piece_Remove");
    EXPECT_EQ(body->getImage(), "pics/eye.png");
    EXPECT_EQ(body->getPicture()->getContentSize(), engine::Size(10, 10));
}

TEST_F(ArmatureTest, TheRestPoseGivesTheContentSizeAroundTheOrigin) {
    auto a = onStage();
    // Body 84 x 84 centred on (5, 0), scaled 1.5 in x and turned 10 degrees; simpler to measure the eye:
    // it sits at (40, 40) in the body's space, so its world place follows the body's transform.
    a->setPosition(100, 200);
    engine::Node* body = a->getBone("body");
    engine::Node* eye = a->getBone("eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->getParent(), body);
    engine::Vec2 bodyWorld = body->convertToWorldSpace({0, 0});
    // The body's rest place of (5, 0) added to the armature's (100, 200). Scale and turn do not
    // move the bone's own origin.
    EXPECT_NEAR(bodyWorld.x, 105, 1e-3);
    EXPECT_NEAR(bodyWorld.y, 200, 1e-3);
    engine::Vec2 eyeWorld = eye->convertToWorldSpace({0, 0});
    engine::Vec2 expectedEye = body->convertToWorldSpace({40, 40});
    EXPECT_NEAR(eyeWorld.x, expectedEye.x, 1e-3);
    EXPECT_NEAR(eyeWorld.y, expectedEye.y, 1e-3);
    // The box holds every picture of the rest pose, and the anchor keeps the origin at the position.
    engine::Rect box = a->getBoundingBox();
    // Scaled, the body is 126 by 84; turned by 10 degrees it needs about 139 by 105, so both sides
    // must exceed the unturned size.
    EXPECT_GT(box.size.width, 84 * 1.5f);
    EXPECT_GT(box.size.height, 84);
    EXPECT_TRUE(box.contains({100, 200}));
    EXPECT_NEAR(a->getContentSize().width, box.size.width, 1e-3);
    EXPECT_NEAR(a->getContentSize().height, box.size.height, 1e-3);
}

// A second add of a loaded path succeeds without reading the file again, so the change on disk
// stays unseen. Emptying the cache forgets the armatures as well as the paths, and the next add
// picks up the new text.
TEST_F(ArmatureTest, TheCacheReadsAFileOnceUntilEmptied) {
    auto& cache = engine::ArmatureDataManager::instance();
    std::string changed = kPieceFile;
    // Both names have ten characters, the length given here, so the rest of the file stays as it
    // was.
    changed.replace(changed.find("piece_Once"), 10, "piece_Anew");
    writeFile("anim/piece.ExportJson", changed);
    EXPECT_TRUE(cache.addArmatureFile("anim/piece.ExportJson"));
    EXPECT_TRUE(cache.hasMovement("piece", "piece_Once"));
    EXPECT_FALSE(cache.hasMovement("piece", "piece_Anew"));
    cache.removeAll();
    EXPECT_FALSE(cache.hasArmature("piece"));
    EXPECT_TRUE(cache.addArmatureFile("anim/piece.ExportJson"));
    EXPECT_TRUE(cache.hasMovement("piece", "piece_Anew"));
}

struct BadFileCase {
    // Serves as the file's name and as the name of the test case, so it must keep to letters,
    // digits and underscores.
    const char* name;
    const char* text;  // null: the file does not exist
    // Words that the log line must contain along with the file's path.
    const char* reason;
};

class ArmatureBadFileTest : public ArmatureTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(ArmatureBadFileTest, ABadFileLoadsNothingAndIsLoggedOnceByName) {
    const BadFileCase& c = GetParam();
    std::string path = std::string("anim/") + c.name + ".ExportJson";
    if (c.text) writeFile(path, c.text);
    auto& cache = engine::ArmatureDataManager::instance();
    EXPECT_FALSE(cache.addArmatureFile(path));
    // A failed file is not remembered as loaded: the second try must fail as well, but it must not
    // log again.
    EXPECT_FALSE(cache.addArmatureFile(path));
    EXPECT_FALSE(cache.isFileLoaded(path));
    int mentions = 0;
    for (const auto& l : logs_)
        if (l.find(path) != std::string::npos && l.find(c.reason) != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1);
}

// The four cases fail at different stages: no file, no text, text that breaks off and is not JSON,
// and sound JSON in which "armatures" is a number where a list is needed.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, ArmatureBadFileTest,
    ::testing::Values(BadFileCase{"missing", nullptr, "missing"}, BadFileCase{"empty", "", "empty"},
                      BadFileCase{"truncated", R"({"armatures": [{"name": )", "not an armature file"},
                      BadFileCase{"wrongShape", R"({"armatures": 3})", "armatures"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArmatureTest, BadPartsOfAFileAreLeftOutAndTheRestPlays) {
    // Bones "a" and "b" name each other as parent, "c" names a parent that does not exist, the
    // duration is text, and the one track is for an unknown bone.
    writeFile("anim/odd.ExportJson", R"({"armatures": [{"name": "odd",
      "bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}, {"name": "c", "parent": "nobody"}],
      "movements": [{"name": "odd_Go", "duration": "long", "tracks": [{"bone": "zz", "frames": []}],
                     "events": [{"name": "e", "t": 0}]}]}]})");
    ASSERT_TRUE(engine::ArmatureDataManager::instance().addArmatureFile("anim/odd.ExportJson"));
    auto a = Armature::create("odd");
    // Bones with a bad parent are kept; what is dropped is the link to that parent.
    EXPECT_EQ(a->getBoneCount(), 3u);
    listen(a);
    scene()->addChild(a);
    a->play("odd_Go");
    frames(1);
    // Without a usable duration the movement ends in its first frame, and still delivers its event
    // between Start and Complete.
    EXPECT_EQ(heard_, (std::vector<Heard>{{1, "Start odd_Go"}, {1, "e"}, {1, "Complete odd_Go"}}));
    EXPECT_GE(logsMentioning("ancestor"), 1);
    EXPECT_EQ(logsMentioning("\"nobody\""), 1);
    EXPECT_EQ(logsMentioning("\"zz\""), 1);
    EXPECT_EQ(logsMentioning("\"duration\""), 1);
}

// Bones draw in their z order across the whole skeleton, not in the order of the node tree: the shadow
// under the body is the body's child but comes first, and the eye on the body comes after the back.
TEST_F(ArmatureTest, BonePicturesDrawInTheirZOrderWithTheirBonesTransformAndOpacity) {
    // Reads which picture (and which picture coordinates) each batch names; shared pages would name
    // the page instead.
    engine::TextureCache::ScopedAtlas atlasOff(false);
    writePicture("pics/shadow.png", 12, 12);
    writePicture("pics/back.png", 14, 14);
    // "shadow" is a child of "body" with a lower z, and "hidden" has the highest z but is made
    // invisible by its key at time 0, so it would be drawn last if that key were ignored.
    writeFile("anim/layers.ExportJson", R"({"armatures": [{"name": "layers", "bones": [
      {"name": "body", "z": 1, "image": "pics/body.png", "opacity": 128},
      {"name": "eye", "parent": "body", "z": 5, "image": "pics/eye.png", "x": 20, "y": 10, "rotation": 90},
      {"name": "shadow", "parent": "body", "z": 0, "image": "pics/shadow.png"},
      {"name": "back", "z": 3, "image": "pics/back.png"},
      {"name": "hidden", "z": 9, "image": "pics/other.png"}],
      "movements": [{"name": "layers_Hide", "duration": 1, "tracks": [{"bone": "hidden", "frames": [
        {"t": 0, "visible": false}]}]}]}]})");
    ASSERT_TRUE(engine::ArmatureDataManager::instance().addArmatureFile("anim/layers.ExportJson"));
    auto a = Armature::create("layers");
    a->setPosition(300, 400);
    scene()->addChild(a);
    a->play("layers_Hide");

    enginetest::RecordingRenderer recorder;
    // Drawn without running a frame first, so the pose of the movement's time 0 must already be in
    // force.
    recorder.frame(*scene());
    std::vector<std::string> drawn;
    for (const auto& sent : recorder.sent) drawn.push_back(sent.texture ? sent.texture->path() : "?");
    EXPECT_EQ(drawn, (std::vector<std::string>{"pics/shadow.png", "pics/body.png", "pics/back.png",
                                               "pics/eye.png"}));
    // The vertices are picked by index below, so the test stops here if the number of batches is
    // wrong.
    ASSERT_EQ(recorder.sent.size(), 4u);

    // The eye's quad is centred on the eye bone, which stands on the body; the body's opacity reaches it.
    const auto& eye = recorder.sent[3].vertices;
    ASSERT_FALSE(eye.empty());
    float cx = 0, cy = 0;
    // The corners of a rectangle average out to its centre, however it is turned.
    for (const auto& v : eye) cx += v.x / eye.size(), cy += v.y / eye.size();
    engine::Vec2 centre = a->getBone("eye")->convertToWorldSpace({0, 0});
    EXPECT_NEAR(cx, centre.x, 1e-2);
    EXPECT_NEAR(cy, centre.y, 1e-2);
    // The body stands at the armature's origin with neither scale nor turn, so the eye lies at
    // (300 + 20, 400 + 10).
    EXPECT_NEAR(centre.x, 320, 1e-3);
    EXPECT_NEAR(centre.y, 410, 1e-3);
    // The eye has no opacity of its own in the file, so the 128 comes from the body above it. The
    // margin of 1 allows for rounding.
    EXPECT_NEAR(eye.front().a, 128, 1);
    EXPECT_NEAR(recorder.sent[2].vertices.front().a, 255, 1);  // the back is not under the body
}

}  // namespace
