/*
 * Exercises the game's host bridge with no Java VM present, and the analytics logger behind
 * umeng::MobClickCpp. The bridge tests call OpJni and then either drain the recorded host calls or
 * draw a frame so that queued callbacks run; rewards come back through two hooks that append to
 * the fixture's vectors. The analytics tests log into a temporary directory and compare the file
 * with the drained call list. Both sides keep process-wide state, so the fixtures reset it around
 * each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "platform/DesktopHost.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"

// Readable failures: a call prints as its dump form.
inline void PrintTo(const HostCall& call, std::ostream* os) {
    *os << call.toJson();
}

namespace {

using Args = std::vector<HostCall::Arg>;

// The desktop game: no Java VM, so the built-in host answers and records.
class DesktopBridge : public ::testing::Test {
protected:
    // Director, Settings, DesktopHost and OpJni outlive a single test, so each one starts from a
    // known state here. The hooks capture this fixture and are valid only until TearDown.
    void SetUp() override {
        engine::Director::reset();
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        DesktopHost::instance().reset();
        // This static keeps its value between tests, and the test for empty rewards expects to
        // find it still at 0.
        OpJni::_coinsReward = 0;
        OpJni::setRewardPopupOpener([this](int coins) { popups_.push_back(coins); });
        OpJni::setReviveVideoWatched([this](engine::Node* offer) { revived_.push_back(offer); });
    }
    void TearDown() override {
        // An empty function replaces each hook that points at this fixture; a reward arriving
        // later would otherwise push into a destroyed vector.
        OpJni::setRewardPopupOpener({});
        OpJni::setReviveVideoWatched({});
        engine::Director::reset();
    }
    // Advances the director by a sixtieth of a second on the calling thread, which is when rewards
    // queued by the host reach the hooks.
    static void frame() { engine::Director::instance().drawFrame(1.0f / 60); }
    std::vector<int> popups_;
    // Plain pointers that own nothing; the test that fills them keeps the offer node alive itself.
    std::vector<engine::Node*> revived_;
};

TEST_F(DesktopBridge, RecordsEveryCallByItsJavaMethodName) {
    ASSERT_FALSE(OpJni::usesJavaVM());
    OpJni::callBegin();
    OpJni::toaWakenCoin();
    OpJni::onEvent("win_level", "level_id", 7);
    OpJni::showIcon(0.1f, 0.1f, 0.75f, 0.66f);
    OpJni::callShowInterstitialByAfter("PAGE_PAUES");
    OpJni::showNativeAdByPosin(0.25f);
    OpJni::hiddenNativeAd();
    OpJni::umengStartLevel(7);
    // Eight calls were made but seven are listed, because umengStartLevel does not go through the
    // host. The names are those of the Java side and can differ from the C++ ones: callBegin is
    // recorded as showLaunchAd and hiddenNativeAd as concealNativeAd. The spellings must match
    // exactly.
    const std::vector<HostCall> expected = {
        {"showLaunchAd", {}},
        {"callOnRewardAwaken", {}},
        {"onEvent", Args{std::string("win_level"), std::string("level_id"), 7}},
        {"showIcon", Args{0.1, 0.1, 0.75, 0.66}},
        {"callShowInterstitialByAfter", Args{std::string("PAGE_PAUES")}},
        {"showNativeAdByPostion", Args{0.25}},
        {"concealNativeAd", {}},
    };
    EXPECT_EQ(OpJni::drainHostCalls(), expected);
    EXPECT_TRUE(OpJni::drainHostCalls().empty()) << "drained";
    // Strings are quoted in the dump while the integer 7 stays a bare number.
    EXPECT_EQ(HostCall::listToJson({expected[2]}),
              R"([{"call":"onEvent","args":["win_level","level_id",7]}])");
}

TEST_F(DesktopBridge, QueriesAnswerTheHostSettings) {
    EXPECT_FALSE(OpJni::hasIcon());
    EXPECT_FALSE(OpJni::hasOffer());
    EXPECT_FALSE(OpJni::isNativeAdsAvailable());
    EXPECT_TRUE(OpJni::callIsVideoReady());
    // An answer is set per Java method name and replaces the default, which is true for the video
    // query and false for the three others asked above.
    DesktopHost::instance().setAnswer("callIsVideoReady", false);
    DesktopHost::instance().setAnswer("hasOffer", true);
    EXPECT_FALSE(OpJni::callIsVideoReady());
    // The static flag has to agree with the answer the query has just returned.
    EXPECT_FALSE(OpJni::_isVideoReady);
    EXPECT_TRUE(OpJni::hasOffer());
}

TEST_F(DesktopBridge, ACoinVideoPaysOnceOnTheNextFrame) {
    // This setting marks the pending video as a coin video. The reward handler reads it to choose
    // between the coin popup and the revive offer, and then turns it off.
    engine::Settings::instance().setBool("VIDEO_GET_COINS", true);
    OpJni::callVideoPlay();
    EXPECT_TRUE(popups_.empty()) << "the host's callback is queued, not run inside the call";
    frame();
    EXPECT_EQ(popups_, std::vector<int>{20});
    EXPECT_EQ(OpJni::_coinsReward, 20);
    // The fallback is true, so a missing key would fail here; only a stored false passes.
    EXPECT_FALSE(engine::Settings::instance().getBool("VIDEO_GET_COINS", true));
    // A second reward without a new request takes the revive path; off the game scene it does nothing.
    OpJni::coinsReward(20);
    EXPECT_EQ(popups_.size(), 1u);
    EXPECT_TRUE(revived_.empty());
}

TEST_F(DesktopBridge, ARewardOfNothingOpensNoPopupButEndsTheCoinVideo) {
    for (int coins : {0, -5}) {
        // Set again on each pass, because the reward of the pass before has already switched it
        // off.
        engine::Settings::instance().setBool("VIDEO_GET_COINS", true);
        OpJni::coinsReward(coins);
        EXPECT_FALSE(engine::Settings::instance().getBool("VIDEO_GET_COINS", true));
    }
    EXPECT_TRUE(popups_.empty());
    // Neither 0 nor -5 is kept as the last reward.
    EXPECT_EQ(OpJni::_coinsReward, 0);
}

// With VIDEO_GET_COINS unset a reward takes the revive path. The offer is found by tag: the game
// layer under the running scene, then the offer under that layer, so both tags must be in place
// for the hook to fire.
TEST_F(DesktopBridge, AReviveVideoReachesTheReviveOfferOnlyWhileItIsShown) {
    auto scene = engine::Scene::create();
    auto gameLayer = engine::Node::create();
    auto offer = engine::Node::create();
    scene->addChild(gameLayer.get(), 0, OpJni::kGameSceneLayerTag);
    engine::Director::instance().runWithScene(scene.get());
    // A frame passes so that the new scene is running before the reward looks for its layer.
    frame();
    OpJni::coinsReward(20);
    EXPECT_TRUE(revived_.empty()) << "no revive offer open";
    gameLayer->addChild(offer.get(), 10, OpJni::kReviveOfferTag);
    OpJni::coinsReward(20);
    ASSERT_EQ(revived_.size(), 1u);
    EXPECT_EQ(revived_[0], offer.get());
    EXPECT_TRUE(popups_.empty()) << "no coins for a revive";
}

TEST_F(DesktopBridge, AnotherThreadsRewardWaitsForTheGameThread) {
    engine::Settings::instance().setBool("VIDEO_GET_COINS", true);
    std::thread host([] { OpJni::postCoinsReward(35); });
    // Joining first proves that the post has finished, so the empty list below means the reward is
    // waiting and not that the thread was late.
    host.join();
    EXPECT_TRUE(popups_.empty());
    frame();
    EXPECT_EQ(popups_, std::vector<int>{35});
}

class Analytics : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directories.
        dir_ = std::filesystem::temp_directory_path() / ("vimo_analytics_" + std::to_string(::getpid()));
        // A leftover directory from an earlier process with the same id would add lines and upset
        // the counts.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        umeng::MobClickCpp::reset();
        umeng::MobClickCpp::setLogDirectory(dir_.string());
    }
    void TearDown() override {
        umeng::MobClickCpp::reset();
        std::filesystem::remove_all(dir_);
    }
    // Reads one log file as a list of lines. A file that does not exist gives an empty list, since
    // the first getline fails.
    std::vector<std::string> lines(const std::string& name = "analytics.jsonl") {
        std::ifstream in(dir_ / name);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::filesystem::path dir_;
};

TEST_F(Analytics, EachCallIsOneTimestampedLineAndListedForTheDump) {
    umeng::MobClickCpp::doNotCallItFromYourCode("0123456789abcdef01234567", "google");
    umeng::MobClickCpp::startLevel("12");
    umeng::MobClickCpp::mainloop(0.5f);
    umeng::MobClickCpp::mainloop(0.25f);
    umeng::MobClickCpp::failLevel("12");
    const std::vector<std::string> file = lines();
    ASSERT_EQ(file.size(), 3u) << "the per-frame tick is summed, not written line by line";
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(file[1].rfind("{\"time\":", 0), 0u) << file[1];
    EXPECT_NE(file[1].find(R"("call":"startLevel","args":["12"]})"), std::string::npos) << file[1];
    for (const std::string& line : file)
        EXPECT_EQ(line.find("0123456789abcdef01234567"), std::string::npos)
            << "the application key is never written";
    const std::vector<HostCall> calls = umeng::MobClickCpp::drainCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], (HostCall{"failLevel", Args{std::string("12")}}));
    EXPECT_EQ(calls[0].args[1], HostCall::Arg(std::string("google")));
    // 0.5 and 0.25 are exact in binary, so their sum carries no rounding error.
    EXPECT_DOUBLE_EQ(umeng::MobClickCpp::tickedSeconds(), 0.75);
    EXPECT_TRUE(umeng::MobClickCpp::drainCalls().empty());
}

TEST_F(Analytics, TheFileRotatesAtOneMegabyte) {
    {
        // The inner block closes the stream, so all the bytes are on disk before the next
        // analytics call looks at the file's size.
        std::ofstream big(dir_ / "analytics.jsonl", std::ios::binary);
        big << std::string(umeng::MobClickCpp::kRotateBytes, 'x');
    }
    umeng::MobClickCpp::finishLevel("3");
    // A file that has exactly reached the limit is moved aside before the new line is written: the
    // old bytes end up whole in the .1 file and the fresh log holds one line.
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("finishLevel"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "analytics.jsonl.1"), umeng::MobClickCpp::kRotateBytes);
}

}  // namespace
