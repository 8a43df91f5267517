/*
 * Checks that VIMO_CHECK returns its condition, logs a failing site once and calls the installed
 * handler on each failure. The fixture catches log lines and handler messages in two lists, and
 * puts the earlier handler back afterwards, since both hooks outlive a single test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Check.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, a site that had already logged in an earlier test would stay silent here.
        Log::resetOnce();
        Log::setSink([this](LogLevel, const std::string& line) { logged.push_back(line); });
        suiteHandler = setCheckHandler([this](const std::string& message) { handled.push_back(message); });
    }
    void TearDown() override {
        setCheckHandler(suiteHandler);
        Log::setSink({});
        Log::resetOnce();
    }
    // The tests share this one check site, which is why a second failing call counts as a repeat
    // and logs nothing new.
    bool wire(const void* board) { return VIMO_CHECK(board != nullptr, "put the piece on a board first"); }

    std::vector<std::string> logged, handled;
    CheckHandler suiteHandler;
};

TEST_F(CheckTest, AHoldingCheckSaysNothing) {
    int board = 0;
    EXPECT_TRUE(wire(&board));
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(handled.empty());
}

TEST_F(CheckTest, AFailedCheckLogsWhereAndHowToFixOnceAndRunsTheHandlerEachTime) {
    EXPECT_FALSE(wire(nullptr));
    EXPECT_FALSE(wire(nullptr));
    ASSERT_EQ(logged.size(), 1u) << "the same site logs once";
    EXPECT_NE(logged[0].find("CheckTest.cpp:"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("board != nullptr"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("put the piece on a board first"), std::string::npos) << logged[0];
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0], logged[0]);
}

// The build's own handler: a debug build stops at the fault, a release build goes on.
TEST_F(CheckTest, TheDefaultHandlerStopsADebugBuild) {
    // An empty handler selects the build's default, replacing the recording one from SetUp.
    setCheckHandler({});
#ifdef NDEBUG
    EXPECT_FALSE(wire(nullptr));
#else
    EXPECT_DEATH(wire(nullptr), "");
#endif
}

}  // namespace
