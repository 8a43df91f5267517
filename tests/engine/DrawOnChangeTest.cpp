// The Director draws a frame only when something on the stage may look different since the last drawn
// one; every other frame still runs its updates, timers and actions, and draws nothing.

#include <functional>
#include <limits>
#include <string>

#include "ArmatureUiStage.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"

namespace {

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Sprite;

// The wave movement carries cloth 20 units out and back within half a second and loops, so it
// keeps changing the picture until it is stopped. The bone's image is the picture SetUp writes.
constexpr const char* kWavingFile = R"({"armatures": [{
  "name": "flag",
  "bones": [{"name": "cloth", "image": "pics/piece.png", "parent": null, "z": 0,
             "x": 0, "y": 0, "scaleX": 1, "scaleY": 1, "rotation": 0}],
  "movements": [
    {"name": "wave", "duration": 0.5, "loop": true, "tracks": [{"bone": "cloth", "frames": [
      {"t": 0, "x": 0}, {"t": 0.25, "x": 20}, {"t": 0.5, "x": 0}]}]},
    {"name": "rest", "duration": 0.5, "loop": true}
  ]}]})";

// A stage with a renderer attached (the CPU one: it counts batches, GL or not), a picture on it and a
// few nodes each change kind acts on.
class DrawOnChangeTest : public ArmatureUiStage {
protected:
    // The files must be written before the armature is loaded, and settle() comes last so that a
    // test starts from a screen at rest. If the ASSERT fails, the rest of SetUp and the test body
    // are skipped, but TearDown still runs.
    void SetUp() override {
        ArmatureUiStage::SetUp();
        writePicture("pics/piece.png", 16, 16);
        writePicture("pics/digits.png", 100, 10);
        writeFile("anim/flag.ExportJson", kWavingFile);
        ASSERT_TRUE(engine::ArmatureDataManager::instance().addArmatureFile("anim/flag.ExportJson"));
        Director::instance().setRenderer(&renderer_);
        piece = Sprite::create("pics/piece.png");
        piece->setPosition(100, 100);
        scene()->addChild(piece);
        settle();
    }
    void TearDown() override {
        // The Director holds only a pointer to renderer_, which is destroyed with the fixture, so
        // it is detached first.
        Director::instance().setRenderer(nullptr);
        ArmatureUiStage::TearDown();
    }

    // Frames until half a second passes without a drawn frame (at most 10 s), so the next change
    // starts from rest.
    void settle() {
        // A drawn frame sets still back to 0. A change due more than thirty quiet frames ahead is
        // therefore missed: a lone timer set for 1 s would fire only after settle() had returned.
        for (int i = 0, still = 0; i < 600 && still < 30; ++i)
            still = Director::instance().drawFrame(kFrame) ? 0 : still + 1;
    }
    // Frames among the next n that drew.
    int drawnIn(int n) {
        // drawFrame tells by its result whether it drew; the updates of a frame that returns false
        // have run all the same.
        int drawn = 0;
        for (int i = 0; i < n; ++i) drawn += Director::instance().drawFrame(kFrame) ? 1 : 0;
        return drawn;
    }

    engine::Renderer renderer_;
    RefPtr<Sprite> piece;
};

// One kind of change and how much drawing it must cause. The name goes into failure messages and,
// with its spaces replaced, into the test's name.
struct ChangeCase {
    const char* name;
    // Makes the change (between frames, as input or a timer would); the frames that follow must draw.
    std::function<void(DrawOnChangeTest&, engine::Scene&, Sprite&)> change;
    // Must reach past any delay in the change: a timer of 0.25 s fires around frame 15, so such
    // cases watch 30.
    int framesToWatch;
    // A lower bound only; that drawing also stops is checked after settle().
    int drawnAtLeast;
};

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EachChangeDraws : public DrawOnChangeTest, public ::testing::WithParamInterface<ChangeCase> {};

// The first check shows that the screen was at rest, so that frames drawn later are due to the
// change. The last one catches a change that keeps asking for frames after it has ended.
TEST_P(EachChangeDraws, ThenTheScreenRestsAgain) {
    const ChangeCase& c = GetParam();
    ASSERT_EQ(drawnIn(30), 0) << "a screen at rest draws nothing";
    c.change(*this, *scene(), *piece);
    EXPECT_GE(drawnIn(c.framesToWatch), c.drawnAtLeast) << c.name;
    settle();
    EXPECT_EQ(drawnIn(30), 0) << c.name << ": once it is over, nothing more is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EachChangeDraws,
    ::testing::Values(ChangeCase{"action",
                                 [](auto&, auto&, Sprite& s) {
                                     // A move of 0.5 s spans all thirty watched frames, so none of
                                     // them may be skipped.
                                     s.runAction(engine::MoveBy::create(0.5f, {40, 0}).get());
                                 },
                                 30, 30},
                      ChangeCase{"timer",
                                 [](auto&, auto&, Sprite& s) {
                                     s.scheduleOnce(
                                         "fade", [&s](float) { s.setOpacity(128); }, 0.25f);
                                 },
                                 30, 1},
                      ChangeCase{"armature frame",
                                 [](auto&, engine::Scene& scene, auto&) {
                                     // The stop at 1 s lies beyond the thirty watched frames, so
                                     // all of them draw; it then falls within settle(). The timer
                                     // captures a plain pointer, since a RefPtr would make the
                                     // node keep itself alive until the timer is gone.
                                     auto flag = engine::Armature::create("flag");
                                     scene.addChild(flag);
                                     flag->play("wave");
                                     // The movement loops: stop it after a while so that the screen can rest
                                     // again.
                                     flag->scheduleOnce(
                                         "stop", [f = flag.get()](float) { f->stop(); }, 1.0f);
                                 },
                                 30, 30},
                      ChangeCase{"particle",
                                 [](auto&, engine::Scene& scene, auto&) {
                                     // Emission for 0.2 s plus a life of 0.5 s keeps particles on
                                     // screen for about 0.7 s, longer than the half second
                                     // watched. Finished emitters remove themselves, which lets
                                     // the screen rest.
                                     engine::ParticleConfig config;
                                     config.maxParticles = 10;
                                     config.duration = 0.2f;
                                     config.lifespan = 0.5f;
                                     config.textureFileName = "pics/piece.png";
                                     auto sparks = engine::ParticleEmitter::createWithConfig(config);
                                     sparks->setAutoRemoveOnFinish(true);
                                     scene.addChild(sparks);
                                 },
                                 30, 25},
                      ChangeCase{"atlas label text",
                                 [](auto&, engine::Scene& scene, auto&) {
                                     // Two draws are needed at least: one for the label's arrival
                                     // and one when the timer changes its text around frame 15.
                                     // The 100 by 10 picture holds ten cells of 10 by 10.
                                     auto score =
                                         engine::AtlasLabel::create("12", "pics/digits.png", 10, 10, '0');
                                     scene.addChild(score);
                                     score->scheduleOnce(
                                         "count", [l = score.get()](float) { l->setString("13"); }, 0.25f);
                                 },
                                 30, 2},
                      ChangeCase{"text label text",
                                 [](auto&, engine::Scene& scene, auto&) {
                                     auto title = engine::TextLabel::create("Level 1", "fonts/none.ttf", 20);
                                     scene.addChild(title);
                                     title->scheduleOnce(
                                         "rename", [l = title.get()](float) { l->setString("Level 2"); },
                                         0.25f);
                                 },
                                 30, 2},
                      ChangeCase{"visibility", [](auto&, auto&, Sprite& s) { s.setVisible(false); }, 1, 1},
                      ChangeCase{"node added",
                                 [](auto&, engine::Scene& scene, auto&) {
                                     scene.addChild(Sprite::create("pics/piece.png").get());
                                 },
                                 1, 1},
                      ChangeCase{"node removed", [](auto&, auto&, Sprite& s) { s.removeFromParent(); }, 1, 1},
                      ChangeCase{"touch",
                                 [](auto&, auto&, auto&) {
                                     // The case adds no listener and moves no node: input alone is
                                     // enough for a frame to be drawn. The finger is never lifted,
                                     // and the screen must come to rest even so.
                                     Director::instance().queueTouchBegan({5, 5});
                                 },
                                 1, 1},
                      ChangeCase{"texture rect",
                                 [](auto&, auto&, Sprite& s) {
                                     s.setTextureRect({0, 0, 8, 8});
                                 },
                                 1, 1},
                      ChangeCase{"scroll in motion",
                                 [](auto&, engine::Scene& scene, auto&) {
                                     // The content is 1000 high in a view of 100, so offsets from
                                     // -900 to 0 keep the view filled and -500 can be reached. The
                                     // scroll starts only after 0.1 s, about frame 6, which leaves
                                     // time for the nine draws asked for.
                                     auto content = Node::create();
                                     content->setContentSize({100, 1000});
                                     auto view = engine::ScrollView::create({100, 100}, content.get());
                                     scene.addChild(view);
                                     view->scheduleOnce(
                                         "glide",
                                         [v = view.get()](float) {
                                             v->setContentOffset({0, -500}, true);
                                         },
                                         0.1f);
                                 },
                                 30, 9}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) {
        // Test names may hold only letters, digits and underscores, so "atlas label text" becomes
        // "atlas_label_text".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(DrawOnChangeTest, FramesThatChangeNothingOnScreenDrawNothingYetTheirWorkRuns) {
    int fired = 0, updates = 0;
    // A screen's logic that runs every frame and every half second but leaves every node as it is.
    piece->schedule(
        "tick", [&](float) { ++fired; }, 0.5f);
    piece->schedule("every frame", [&](float) {
        ++updates;
        piece->setPosition(100, 100);  // the same place again is no change
        piece->setOpacity(255);
    });
    // A node off the stage may change all it likes.
    RefPtr<Sprite> offStage = Sprite::create("pics/piece.png");
    // It is never added to the scene, so its endless turning must not ask for a frame.
    offStage->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 360).get()).get());
    // A hidden node's own changes show nothing either.
    RefPtr<Sprite> hidden = Sprite::create("pics/piece.png");
    hidden->setVisible(false);
    scene()->addChild(hidden);
    // Lets any frame caused by adding the hidden node pass before its action starts. The timers
    // run during these frames too, which is why the counters are set back to zero below.
    settle();
    hidden->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 360).get()).get());
    fired = updates = 0;

    uint64_t drawnBefore = Director::instance().getDrawnFrameCount();
    EXPECT_EQ(drawnIn(60), 0);
    EXPECT_EQ(Director::instance().getDrawnFrameCount(), drawnBefore);
    // Sixty frames are one second, so a period of 0.5 s fits in twice, whatever point the timer
    // had reached during settle().
    EXPECT_EQ(fired, 2) << "timers still run on time";
    EXPECT_EQ(updates, 60);
    EXPECT_FALSE(Director::instance().needsDraw());
    // The single call is the piece; the hidden sprite added none.
    EXPECT_EQ(renderer_.drawCallsLastFrame(), 1) << "the last drawn frame's figures stay as they were";
}

TEST_F(DrawOnChangeTest, AFadingSceneChangeDrawsEveryFrameOfTheFadeAndTheFirstOneAfter) {
    Director& d = Director::instance();
    d.replaceScene(engine::Scene::create().get(), true);
    // 0.1 s is six frames, so six out, six in and one for the bare scene make 13. Without that
    // last one the screen would keep showing a trace of the cover.
    EXPECT_EQ(drawnIn(13), 13) << "0.1 s out and 0.1 s in, then the scene without its cover";
    EXPECT_FALSE(d.isInTransition());
    EXPECT_EQ(drawnIn(30), 0);
}

// A frame that cannot draw must leave the signal set, or the new opacity would stay unseen until
// something else changed.
TEST_F(DrawOnChangeTest, WithoutARendererNothingIsDrawnAndTheSignalWaits) {
    Director& d = Director::instance();
    d.setRenderer(nullptr);
    piece->setOpacity(10);
    EXPECT_FALSE(d.drawFrame(kFrame));
    EXPECT_TRUE(d.needsDraw()) << "the change is drawn once a renderer is there";
    d.setRenderer(&renderer_);
    EXPECT_TRUE(d.drawFrame(kFrame));
    EXPECT_FALSE(d.needsDraw());
}

// A script in the browser runs many frames within one of the screen's and draws only the last state.
TEST_F(DrawOnChangeTest, FramesRunWithoutDrawingTheStageAndDrawNowShowsTheStateTheyLeft) {
    Director& d = Director::instance();
    d.setStageDrawing(false);
    piece->runAction(engine::MoveBy::create(0.5f, {60, 0}).get());
    // The action still advances: these ten frames use up ten of the thirty that a move of 0.5 s
    // takes.
    EXPECT_EQ(drawnIn(10), 0);
    EXPECT_TRUE(d.needsDraw()) << "what moved waits to be drawn";
    uint64_t drawnBefore = d.getDrawnFrameCount();
    // Draws without running a frame, so the move stands still meanwhile and the count of frames
    // left below is not affected.
    EXPECT_TRUE(d.drawNow());
    EXPECT_EQ(d.getDrawnFrameCount(), drawnBefore + 1);
    EXPECT_FALSE(d.drawNow()) << "nothing changed since";
    d.setStageDrawing(true);
    // The move has 30 - 10 = 20 frames left; the other forty of the sixty find nothing changed.
    EXPECT_EQ(drawnIn(60), 20) << "the rest of the move draws again frame by frame";
}

// Infinity means that no wake-up is needed, 0 that the next frame must run at once, and a value
// between them how long the loop may sleep.
TEST_F(DrawOnChangeTest, IdleTimeIsTheWaitForTheNextTimerAndZeroWhileAnythingMoves) {
    Director& d = Director::instance();
    EXPECT_EQ(d.idleSeconds(), std::numeric_limits<double>::infinity()) << "nothing scheduled at all";
    float counted = 0;
    d.getScheduler().scheduleEachFrame("count", [&counted](float dt) { counted += dt; });
    EXPECT_EQ(d.idleSeconds(), std::numeric_limits<double>::infinity())
        << "a tick that only follows the frames asks for none";
    d.drawFrame(0.2f);
    EXPECT_FLOAT_EQ(counted, 0.2f) << "it receives the whole sleep as one frame's dt";
    // The tick was registered without a target, so it is found by a null target and its name.
    d.getScheduler().unschedule(nullptr, "count");
    piece->scheduleOnce(
        "later", [](float) {}, 2.0f);
    frames(30);
    // Thirty frames have used 0.5 s of the timer's 2 s.
    EXPECT_NEAR(d.idleSeconds(), 1.5, 1e-3);
    piece->runAction(engine::FadeOut::create(1).get());
    EXPECT_EQ(d.idleSeconds(), 0) << "an action runs every frame";
    // The action has to go before the next check, or it alone would keep the idle time at 0 and
    // hide what the update does. The update is taken off again for the same reason before the
    // pause.
    piece->stopAllActions();
    piece->scheduleUpdate();
    EXPECT_EQ(d.idleSeconds(), 0) << "so does a per-frame update";
    piece->unscheduleUpdate();
    piece->pause();
    EXPECT_EQ(d.idleSeconds(), std::numeric_limits<double>::infinity()) << "a paused node's timer waits";
}

// The level map is a scroll view: at rest it must leave the frame loop nothing to run, and a finger must
// still move it, glide included, before it rests again.
TEST_F(DrawOnChangeTest, AScrollViewAtRestSchedulesNothingAndAFlingWakesItUntilItRestsAgain) {
    Director& d = Director::instance();
    auto content = Node::create();
    content->setContentSize({100, 1000});
    auto view = engine::ScrollView::create({100, 100}, content.get());
    // Halfway down the content there is room both ways, so neither the drag of some 50 units nor
    // the glide after it runs into an end.
    view->setContentOffset({0, -500});
    scene()->addChild(view);
    settle();
    const double kNothing = std::numeric_limits<double>::infinity();
    EXPECT_EQ(d.idleSeconds(), kNothing) << "a view at rest";

    d.queueTouchBegan({50, 40});
    frames(1);
    EXPECT_EQ(d.idleSeconds(), 0) << "a finger on it";
    // Five moves of 10 units, each in a frame of its own, so the finger has a speed when it
    // leaves. Queued into a single frame, they would have no time between them.
    for (float y = 50; y <= 90; y += 10) {
        d.queueTouchMoved({50, y});
        frames(1);
    }
    d.queueTouchEnded({50, 90});
    frames(1);
    // Read after the frame that handles the lift, so any further movement is the glide's and not
    // the finger's.
    float lifted = view->getContentOffset().y;
    EXPECT_EQ(d.idleSeconds(), 0) << "gliding after the finger left";
    settle();
    EXPECT_GT(view->getContentOffset().y, lifted + 1) << "the glide carried it on";
    EXPECT_EQ(d.idleSeconds(), kNothing) << "rested again";

    view->setContentOffset({0, -200}, true);
    // Checked before any frame has run: the call itself must wake the view, or a sleeping loop
    // would not start the scroll.
    EXPECT_EQ(d.idleSeconds(), 0) << "an animated scroll";
    settle();
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -200);
    EXPECT_EQ(d.idleSeconds(), kNothing);
}

// A pause screen's veil over the level: what moves beneath it is drawn ten times a second, the screen
// itself as it changes, and everything as before once the veil is gone.
TEST_F(DrawOnChangeTest, ChangesUnderADimmingCoverAreDrawnAtItsPace) {
    Director& d = Director::instance();
    RefPtr<Node> cover = Node::create();
    RefPtr<Sprite> button = Sprite::create("pics/piece.png");
    cover->addChild(button);
    // Added after piece, which SetUp put on the scene, so the cover lies over it. The button is
    // the cover's child and so belongs to what is drawn at once.
    scene()->addChild(cover);
    settle();
    piece->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 360).get()).get());
    d.setDimmingCover(cover.get(), 0.1);
    // One second at one draw per 0.1 s gives 10, though the piece turns in all sixty frames.
    EXPECT_EQ(drawnIn(60), 10) << "a second of a turning piece beneath the cover";
    piece->stopAllActions();
    frames(1);
    piece->setPosition(5, 5);
    // The change waits for the rest of the 0.1 s since the last draw beneath the cover, so the
    // idle time is neither 0, as for an open change, nor infinite, which would leave it undrawn.
    EXPECT_GT(d.idleSeconds(), 0.09) << "with nothing else to run the loop may sleep until its turn";
    EXPECT_LE(d.idleSeconds(), 0.1);
    frames(1);
    button->setPosition(10, 10);
    EXPECT_EQ(drawnIn(1), 1) << "the cover's own change at once";
    piece->setPosition(6, 6);
    // Does not wait for the pace. The second call returns false because the first has used up the
    // change.
    EXPECT_TRUE(d.drawDimmedNow()) << "a screenshot draws what waits beneath";
    EXPECT_FALSE(d.drawDimmedNow());
    piece->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 360).get()).get());
    // Naming a node that is not the cover has no effect, so the pace holds: thirty frames are 0.5
    // s and give 5 draws. After the real cover is cleared, the same turning draws in all thirty.
    d.clearDimmingCover(piece.get());
    EXPECT_EQ(drawnIn(30), 5) << "only the cover it names clears it";
    d.clearDimmingCover(cover.get());
    EXPECT_EQ(drawnIn(30), 30);
}

}  // namespace
