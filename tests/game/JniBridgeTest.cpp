#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Settings.h"
#include "platform/OpJni.h"

#if defined(VIMO_WITH_JNI) && defined(VIMO_LIBJVM) && defined(VIMO_HOST_JAR)
#define VIMO_JNI_ROUND_TRIP 1
#include <dlfcn.h>

#include "engine/platform/jni/JniHelper.h"
#endif

namespace {

#ifdef VIMO_JNI_ROUND_TRIP

// One Java VM for the whole process (a process can create only one), with the host jar on its class
// path. Each test attaches the engine to it and detaches again, so other suites keep the desktop host.
JavaVM* sharedVm() {
    static JavaVM* vm = [] {
        void* lib = dlopen(VIMO_LIBJVM, RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return static_cast<JavaVM*>(nullptr);
        using Create = jint (*)(JavaVM**, void**, void*);
        auto create = reinterpret_cast<Create>(dlsym(lib, "JNI_CreateJavaVM"));
        if (!create) return static_cast<JavaVM*>(nullptr);
        static std::string classPath = std::string("-Djava.class.path=") + VIMO_HOST_JAR;
        JavaVMOption options[2] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                   {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (create(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

class JniBridge : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // HotSpot's own memory handling trips LeakSanitizer's scan at exit (a crash in its tracer and
        // reports of the VM's never-freed allocations); the round trip runs in the plain build.
        GTEST_SKIP() << "the JNI round trip does not run under AddressSanitizer";
#endif
        if (!sharedVm()) GTEST_SKIP() << "could not start a Java VM from " VIMO_LIBJVM;
        engine::Director::reset();
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        engine::jni::setJavaVM(sharedVm());
        ASSERT_TRUE(OpJni::registerNatives());
        takeJavaCalls();
    }
    void TearDown() override {
        OpJni::setRewardPopupOpener({});
        engine::jni::setJavaVM(nullptr);
    }
    static std::string takeJavaCalls() {
        std::string calls;
        engine::jni::callStaticString(OpJni::kPluginClass, "takeCalls", "()Ljava/lang/String;", calls);
        return calls;
    }
    static void setAnswer(const char* query, bool answer) {
        ASSERT_TRUE(engine::jni::callStaticVoid(OpJni::kPluginClass, "setAnswer", "(Ljava/lang/String;Z)V",
                                                {query, answer}));
    }
    static void setHostProperty(const std::string& name, const std::string& value) {
        std::string previous;
        ASSERT_TRUE(engine::jni::callStaticString("java/lang/System", "setProperty",
                                                  "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                                  previous, {name, value}));
    }
    static int deliveredRewards() {
        int n = 0;
        engine::jni::callStaticInt(OpJni::kPluginClass, "deliveredRewards", "()I", n);
        return n;
    }
    // Runs game frames until `done` holds; gives up after a generous wait so a lost callback fails the
    // test instead of hanging it.
    template <class Done>
    static bool pumpFramesUntil(Done done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            engine::Director::instance().drawFrame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

TEST_F(JniBridge, GameCallsReachTheJavaHostWithTheirArguments) {
    OpJni::callBegin();
    OpJni::onEvent("into_level", "level_id", 3);
    OpJni::showIcon(0.1f, 0.1f, 0.75f, 0.66f);
    OpJni::callShowInterstitial("PAGE_PAUES");
    OpJni::setLevel(12);
    EXPECT_EQ(takeJavaCalls(),
              "showLaunchAd()\nonEvent(into_level,level_id,3)\nshowIcon(0.1,0.1,0.75,0.66)\n"
              "callShowInterstitial(PAGE_PAUES)\nsetLevel(12)");
    EXPECT_TRUE(OpJni::usesJavaVM());
    EXPECT_TRUE(OpJni::drainHostCalls().empty()) << "with a VM the desktop host is not used";
}

TEST_F(JniBridge, QueriesAnswerWhatTheHostSays) {
    setAnswer("hasOffer", true);
    setAnswer("callIsVideoReady", false);
    EXPECT_TRUE(OpJni::hasOffer());
    EXPECT_FALSE(OpJni::callIsVideoReady());
    EXPECT_FALSE(OpJni::_isVideoReady);
    setAnswer("callIsVideoReady", true);
    EXPECT_TRUE(OpJni::callIsVideoReady());
    EXPECT_TRUE(OpJni::_isVideoReady);
    setAnswer("hasOffer", false);
    EXPECT_FALSE(OpJni::hasOffer());
}

TEST_F(JniBridge, AMissingMethodOrClassDoesNothingAndAQueryAnswersFalse) {
    bool answer = true;
    EXPECT_FALSE(engine::jni::callStaticBoolean(OpJni::kPluginClass, "hasOfferWall", "()Z", answer));
    EXPECT_FALSE(answer);
    answer = true;
    EXPECT_FALSE(engine::jni::callStaticBoolean(OpJni::kPluginClass, "hasOffer", "(I)Z", answer, {1}))
        << "a method looked up with another signature is missing too";
    EXPECT_FALSE(answer);
    EXPECT_FALSE(engine::jni::callStaticVoid("com/trelmowplugin/NoSuchClass", "callShare", "()V"));
    JNIEnv* env = engine::jni::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck()) << "the lookup failures leave no pending exception";
    OpJni::callShare();
    EXPECT_EQ(takeJavaCalls(), "callShare()") << "the bridge still works afterwards";
}

// The host pays each coin video from a thread of its own; the reward must be credited on the game
// thread, once, and only when a coin video was asked for.
TEST_F(JniBridge, RewardsFromHostThreadsAreCreditedOnceOnTheGameThread) {
    const std::thread::id gameThread = std::this_thread::get_id();
    engine::Settings& settings = engine::Settings::instance();
    settings.setInt("USER_GOLD", 100);
    int popups = 0;
    bool offThread = false;
    // Stands in for the reward popup: it credits the coins it is opened with.
    OpJni::setRewardPopupOpener([&](int coins) {
        ++popups;
        offThread |= std::this_thread::get_id() != gameThread;
        settings.setInt("USER_GOLD", settings.getInt("USER_GOLD") + coins);
    });

    int credited = 0;
    for (int round = 1; round <= 8; ++round) {
        const int coins = 5 * round;
        setHostProperty("vimo.host.videoCoins", std::to_string(coins));
        // As the free-coins screen asks for a coin video.
        settings.setBool("VIDEO_GET_COINS", true);
        const int before = deliveredRewards();
        OpJni::callVideoPlay();
        ASSERT_TRUE(pumpFramesUntil([&] { return !settings.getBool("VIDEO_GET_COINS", true); }))
            << "round " << round;
        credited += coins;
        EXPECT_EQ(OpJni::_coinsReward, coins);
        EXPECT_EQ(deliveredRewards(), before + 1);

        // A callback with no coin video pending (the revive path) credits nothing.
        ASSERT_TRUE(engine::jni::callStaticVoid(OpJni::kPluginClass, "rewardFromHostThread", "(I)V", {1000}));
        ASSERT_TRUE(pumpFramesUntil([&] { return deliveredRewards() == before + 2; }));
        engine::Director::instance().drawFrame(1.0f / 60);
    }
    EXPECT_EQ(popups, 8);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(settings.getInt("USER_GOLD"), 100 + credited);
}

TEST_F(JniBridge, APurchaseFromTheHostIsLoggedOnTheGameThread) {
    std::vector<std::string> lines;
    engine::Log::setSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    engine::Settings::instance().setInt("USER_GOLD", 50);
    ASSERT_TRUE(engine::jni::callStaticVoid(OpJni::kPluginClass, "purchaseFromHostThread",
                                            "(Ljava/lang/String;)V", {"coins_pack_1"}));
    const bool logged = pumpFramesUntil([&] {
        for (const std::string& line : lines)
            if (line.find("coins_pack_1") != std::string::npos) return true;
        return false;
    });
    engine::Log::setSink({});
    EXPECT_TRUE(logged);
    EXPECT_EQ(engine::Settings::instance().getInt("USER_GOLD"), 50) << "nothing is credited for a purchase";
}

#else

TEST(JniBridge, NeedsTheJdk) {
    GTEST_SKIP() << "built without the JDK (VIMO_WITH_JNI, libjvm and the host jar): no JNI round trip";
}

#endif

}  // namespace
