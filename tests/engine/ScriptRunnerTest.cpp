/*
 * Runs small scripts of player input through the script runner and the headless loop, then checks
 * what the game received and in which frame. The fixture's run() loads a text, drives the loop
 * until the script ends and keeps the runner so that its error can be read. Touches and keys land
 * in `log` through a layer in the scene, while dumps go to `out`. The frame count carries on over
 * successive runs in one test, so later expectations build on earlier ones.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/platform/DefaultScriptHost.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"

using namespace engine;

namespace {

// Touches as the game sees them, with the frame they arrive in.
class TouchLog : public Layer {
public:
    // Keeps a bare pointer to the caller's vector, which must outlive the layer.
    static RefPtr<TouchLog> make(std::vector<std::string>* log) {
        auto l = RefPtr<TouchLog>::adopt(new TouchLog());
        l->log_ = log;
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        return l;
    }
    bool onTouchBegan(const Touch& t) override { return note("down", t.location); }
    void onTouchMoved(const Touch& t) override { note("move", t.location); }
    void onTouchEnded(const Touch& t) override { note("up", t.location); }
    bool onKeyBack() override {
        log_->push_back(std::to_string(Director::instance().getFrameCount()) + " back");
        return true;
    }

private:
    bool note(const char* what, Vec2 p) {
        char buf[96];
        // %g prints whole coordinates without a decimal point, so 126.0 is logged as "126"; the
        // expected strings depend on it.
        std::snprintf(buf, sizeof buf, "%llu %s %g %g",
                      (unsigned long long)Director::instance().getFrameCount(), what, p.x, p.y);
        log_->push_back(buf);
        return true;
    }
    std::vector<std::string>* log_ = nullptr;
};

// A board of 84-point cells from (0, 0); idle once `busyFrames` frames have passed.
class FakeHost : public DefaultScriptHost {
public:
    // Compares with the running frame count of the test, not with the frames since a command
    // began.
    bool isIdle() override { return Director::instance().getFrameCount() >= busyUntil; }
    bool cellCentre(int row, int col, Vec2& c, std::string& error) override {
        if (row >= 9 || col >= 9) {
            error = "cell outside the board";
            return false;
        }
        // Columns grow to the right and rows towards smaller y: cell (0, 1) lies at (126, 1000)
        // and cell (1, 0) at (42, 916).
        c = Vec2(42 + 84.0f * col, 1000 - 84.0f * row);
        return true;
    }
    bool widgetCentre(const std::string& name, Vec2& c, std::string& error) override {
        if (name != "btn_play") return DefaultScriptHost::widgetCentre(name, c, error);
        c = Vec2(360, 200);
        return true;
    }
    uint64_t busyUntil = 0;
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Settings::instance().openInMemory();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        scene->addChild(TouchLog::make(&log).get());
    }
    void TearDown() override {
        scene.reset();
        Director::reset();
        Settings::instance().openInMemory();
    }
    // Runs the script to its end; returns false when it failed.
    bool run(const std::string& text) {
        std::istringstream in(text);
        runner = std::make_unique<ScriptRunner>(host, out);
        // A script refused while loading returns false before a frame has run; one that fails
        // later has already run the commands before the bad one.
        if (!runner->loadAll(in)) return false;
        HeadlessLoop loop;
        loop.run(runner.get());
        return !runner->failed();
    }
    uint64_t frames() const { return Director::instance().getFrameCount(); }
    RefPtr<Scene> scene;
    std::vector<std::string> log;
    FakeHost host;
    std::ostringstream out;
    // Declared last so that it is destroyed before `out`, which it writes to.
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, WaitRunsTheFramesOfItsGameSeconds) {
    ASSERT_TRUE(run("wait 0.5\nwait 0\nwait 0.01\n"));
    EXPECT_EQ(frames(), 31u);  // 30, none, and one frame for a part of a frame
}

TEST_F(ScriptRunnerTest, WaitCountsGameTimeNotFrames) {
    // Frames of 1/30 s (as with --fps 30): half a second is 15 of them.
    std::istringstream in("wait 0.5\nidle 0.2\n");
    // The host stays busy for the whole test, so idle runs to its limit: 0.2 s at 30 frames a
    // second is 6 frames.
    host.busyUntil = 1000000;
    ScriptRunner r(host, out);
    ASSERT_TRUE(r.loadAll(in));
    HeadlessLoop loop(1.0 / 30);
    loop.run(&r);
    EXPECT_EQ(frames(), 15u + 6u);
}

TEST_F(ScriptRunnerTest, SwapPressesDragsOverSixFramesAndReleases) {
    // The press is at the centre of cell (0, 0). Six moves then cover the 84 points to the next
    // cell in steps of 14, and the release takes a frame of its own at x = 126.
    ASSERT_TRUE(run("swap 0 0 0 1\n"));
    EXPECT_EQ(log, (std::vector<std::string>{"1 down 42 1000", "2 move 56 1000", "3 move 70 1000",
                                             "4 move 84 1000", "5 move 98 1000", "6 move 112 1000",
                                             "7 move 126 1000", "8 up 126 1000"}));
}

TEST_F(ScriptRunnerTest, TouchesTapsAndKeysArriveOneFrameEach) {
    // A tap takes two frames, one for the press and one for the release, so the six commands fill
    // eight frames.
    ASSERT_TRUE(
        run("touch down 10 20\ntouch move 11 21\ntouch up 12 22\ntap 5 6\ntap-widget btn_play\nkey back\n"));
    EXPECT_EQ(log, (std::vector<std::string>{"1 down 10 20", "2 move 11 21", "3 up 12 22", "4 down 5 6",
                                             "5 up 5 6", "6 down 360 200", "7 up 360 200", "8 back"}));
}

TEST_F(ScriptRunnerTest, IdleRunsAtLeastOneFrameAndStopsWhenTheHostIsStill) {
    host.busyUntil = 45;
    ASSERT_TRUE(run("idle\n"));
    EXPECT_EQ(frames(), 45u);
    ASSERT_TRUE(run("idle\n"));  // already still: one frame so queued input lands
    EXPECT_EQ(frames(), 46u);
    // From frame 46 the limit of 0.5 s allows 30 more frames, up to 76.
    host.busyUntil = 1000000;
    ASSERT_TRUE(run("idle 0.5\n"));  // never still: gives up after its limit
    EXPECT_EQ(frames(), 76u);
}

TEST_F(ScriptRunnerTest, FailuresNameTheLineAndStopTheScript) {
    EXPECT_FALSE(run("wait 0.1\nswap 0 0 9 9\nwait 5\n"));
    EXPECT_EQ(runner->error(), "line 2: cell outside the board");
    EXPECT_EQ(frames(), 6u);  // the frames before it; nothing after
    // run() makes a new runner, so line numbers start again at 1.
    EXPECT_FALSE(run("tap-widget btn_missing\n"));
    EXPECT_EQ(runner->error(), "line 1: no visible widget named 'btn_missing' on the top-most screen");
    EXPECT_FALSE(run("screenshot /tmp/never.png\n"));
    EXPECT_NE(runner->error().find("--render"), std::string::npos);
    EXPECT_FALSE(run("dump /nonexistent-folder/x.json\n"));
    EXPECT_EQ(runner->error(), "line 1: cannot write the dump to '/nonexistent-folder/x.json'");
}

TEST_F(ScriptRunnerTest, DefaultHostDumpsTheEmptyMenuAndEverySetting) {
    Settings& s = Settings::instance();
    s.setBool("INIT_PROP_CNT", true);
    s.setInt("USER_GOLD", 50);
    s.setString("NAME", "caf\xc3\xa9");
    s.setString("SCRAMBLED", std::string("\x01\xff\x80", 3));  // not UTF-8: still valid JSON
    ASSERT_TRUE(run("wait 0.25\ndump -\n"));
    rapidjson::Document d;
    // Parse rejects text after the first JSON value, so this also shows that the dump is the sole
    // output.
    ASSERT_FALSE(d.Parse(out.str().c_str()).HasParseError()) << out.str();
    EXPECT_EQ(out.str().back(), '\n');
    EXPECT_DOUBLE_EQ(d["time"].GetDouble(), 0.25);
    EXPECT_STREQ(d["screen"].GetString(), "menu");
    EXPECT_TRUE(d["dialogs"].IsArray() && d["dialogs"].Empty());
    EXPECT_TRUE(d["level"].IsNull());
    EXPECT_TRUE(d["board"].IsNull());
    ASSERT_TRUE(d["layout"].IsObject());
    const auto& visible = d["layout"]["visible"];
    ASSERT_TRUE(visible.IsArray() && visible.Size() == 4);
    EXPECT_EQ(visible[2].GetDouble(), Director::instance().getVisibleSize().width);
    EXPECT_EQ(visible[3].GetDouble(), Director::instance().getVisibleSize().height);
    EXPECT_TRUE(d["layout"]["board"].IsNull());
    EXPECT_TRUE(d["layout"]["widgets"].IsObject());
    EXPECT_TRUE(d["settings"]["INIT_PROP_CNT"].GetBool());
    EXPECT_EQ(d["settings"]["USER_GOLD"].GetInt(), 50);
    EXPECT_STREQ(d["settings"]["NAME"].GetString(), "caf\xc3\xa9");
    // The bytes of a string that is not UTF-8 are written as the code points of the same number:
    // ff becomes U+00FF, in UTF-8 c3 bf, and 80 becomes U+0080, c2 80.
    EXPECT_STREQ(d["settings"]["SCRAMBLED"].GetString(), "\x01\xc3\xbf\xc2\x80");
    for (const char* list : {"sounds", "music", "host", "analytics"})
        EXPECT_TRUE(d[list].IsArray() && d[list].Empty()) << list;
}

TEST_F(ScriptRunnerTest, StreamedScriptReadsOnlyWhatItNeeds) {
    std::istringstream in("wait 0.1\ndump -\nbogus\n");
    ScriptRunner r(host, out);
    // Lines are read while the loop runs, so `in` has to live until it returns. The bad third line
    // is met once the wait and the dump have done their work.
    r.streamFrom(in);
    HeadlessLoop loop;
    loop.run(&r);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error(), "line 3: unknown command 'bogus'");
    EXPECT_NE(out.str().find("\"time\":0.1,"), std::string::npos) << out.str();  // ran up to the bad line
}

}  // namespace
