#include "platform/OpJni.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "platform/DesktopHost.h"

#ifdef VIMO_WITH_JNI
#include "engine/platform/jni/JniHelper.h"
#endif

int OpJni::_coinsReward = 0;
bool OpJni::_isVideoReady = false;

namespace {

std::function<void(int)> g_rewardPopupOpener;
std::function<void(engine::Node*)> g_reviveVideoWatched;

// The Java method's return type, which selects the JNI call. It has to agree with the end of the
// signature: None with V, Bool with Z, Int with I.
enum class Answer { None, Bool, Int };

#ifdef VIMO_WITH_JNI
// Numbers with a fraction are the Java side's floats.
engine::jni::Arg toJavaArg(const HostCall::Arg& a) {
    if (const int* i = std::get_if<int>(&a)) return engine::jni::Arg(*i);
    if (const double* d = std::get_if<double>(&a)) return engine::jni::Arg(static_cast<float>(*d));
    if (const bool* b = std::get_if<bool>(&a)) return engine::jni::Arg(*b);
    return engine::jni::Arg(std::get<std::string>(a));
}
#endif

// One outgoing call: to the Java VM when one is attached, else to the desktop host. Answers the
// query's result; false when the host lacks the method.
bool callHost(const char* cls, const char* method, const char* signature, Answer answer,
              std::vector<HostCall::Arg> args = {}) {
#ifdef VIMO_WITH_JNI
    if (engine::jni::getJavaVM()) {
        std::vector<engine::jni::Arg> jargs;
        for (const HostCall::Arg& a : args) jargs.push_back(toJavaArg(a));
        bool result = false;
        int ignored = 0;
        if (answer == Answer::Bool)
            return engine::jni::callStaticBoolean(cls, method, signature, result, jargs) && result;
        if (answer == Answer::Int) {
            // The host's int answer (an event id, an ad's slot) means nothing to the game: no yes.
            engine::jni::callStaticInt(cls, method, signature, ignored, jargs);
            return false;
        }
        engine::jni::callStaticVoid(cls, method, signature, jargs);
        return false;
    }
#else
    (void)cls;
    (void)signature;
    (void)answer;
#endif
    return DesktopHost::instance().call(method, std::move(args));
}

// Floats as the shortest decimal they print as, so the dump shows 0.1 rather than 0.10000000149.
double decimal(float v) {
    // For 0.1f the widened value 0.10000000149 times 1e6 is 100000.00149, which rounds to 100000
    // and divides back to 0.1.
    return std::round(static_cast<double>(v) * 1e6) / 1e6;
}

bool plugin(const char* method, const char* signature, Answer answer = Answer::None,
            std::vector<HostCall::Arg> args = {}) {
    return callHost(OpJni::kPluginClass, method, signature, answer, std::move(args));
}

}  // namespace

void OpJni::callBegin() {
    // The quoted name is what the Java lookup uses, so its spelling must match the Java side even
    // where it differs from the C++ name.
    plugin("showLaunchAd", "()V");
}
void OpJni::toaWakenCoin() {
    plugin("callOnRewardAwaken", "()V");
}
void OpJni::callStartRewardAwaken() {
    plugin("callStartRewardAwaken", "()V");
}
void OpJni::callOnBackPressed() {
    // The answer is dropped, but the Z signature still needs the boolean call.
    plugin("callOnBackPressed", "()Z", Answer::Bool);
}
void OpJni::callToMarket() {
    plugin("callViewInMarket", "()V");
}
void OpJni::callShare() {
    plugin("callShare", "()V");
}
bool OpJni::hasIcon() {
    return plugin("hasIcon", "()Z", Answer::Bool);
}
void OpJni::showIcon(float x, float y, float width, float height) {
    // The values travel as doubles in HostCall and become floats again in toJavaArg, as the F
    // parameters require.
    plugin("showIcon", "(FFFF)V", Answer::None, {decimal(x), decimal(y), decimal(width), decimal(height)});
}
void OpJni::hiddenIcon() {
    plugin("hiddenIcon", "()V");
}
void OpJni::onEvent(const std::string& event, const std::string& label, int value) {
    // Calls callHost directly because plugin would send it to kPluginClass instead of the event
    // class.
    callHost(kEventClass, "onEvent", "(Ljava/lang/String;Ljava/lang/String;I)I", Answer::Int,
             {event, label, value});
}
void OpJni::mustbeShowInterstitial() {
    plugin("InterstitialForNecessary", "()V");
}
void OpJni::callShowInterstitial(const std::string& place) {
    plugin("callShowInterstitial", "(Ljava/lang/String;)I", Answer::Int, {place});
}
void OpJni::callShowInterstitialByAfter(const std::string& place) {
    plugin("callShowInterstitialByAfter", "(Ljava/lang/String;)I", Answer::Int, {place});
}
bool OpJni::isNativeAdsAvailable() {
    return plugin("usableNativeAds", "()Z", Answer::Bool);
}
void OpJni::showNativeAdByPosin(float y) {
    plugin("showNativeAdByPostion", "(F)V", Answer::None, {decimal(y)});
}
void OpJni::showNativeAdByUp() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    // Cast to int to match (II), which cuts off any fraction of the visible size.
    plugin("showNativeAdByUp", "(II)V", Answer::None,
           {static_cast<int>(visible.width), static_cast<int>(visible.height)});
}
void OpJni::hiddenNativeAd() {
    plugin("concealNativeAd", "()V");
}
void OpJni::giftAd() {
    plugin("getGiftAd", "()V");
}
bool OpJni::callIsVideoReady() {
    // The stored flag is only as fresh as the last call of this method.
    _isVideoReady = plugin("callIsVideoReady", "()Z", Answer::Bool);
    return _isVideoReady;
}
bool OpJni::hasOffer() {
    return plugin("hasOffer", "()Z", Answer::Bool);
}
// Returns without a result; the reward comes later through coinsReward. For a coin video
// VIDEO_GET_COINS must be true by then, or the reward is handled as a revive.
void OpJni::callVideoPlay() {
    plugin("callVideoPlay", "()V");
}
void OpJni::callOfferWall() {
    plugin("callOferrwallPlay", "()V");
}
void OpJni::setLevel(int level) {
    plugin("setLevel", "(I)V", Answer::None, {level});
}
// Both level hooks ignore their argument and send nothing to the host.
void OpJni::umengStartLevel(int) {}
void OpJni::umengFialLevel(int) {}

void OpJni::coinsReward(int coins) {
    engine::Settings& settings = engine::Settings::instance();
    if (settings.getBool("VIDEO_GET_COINS", false)) {
        settings.setBool("VIDEO_GET_COINS", false);
        if (coins > 0 && g_rewardPopupOpener) {
            _coinsReward = coins;
            // The popup stores the cleared flag together with the coins it credits.
            g_rewardPopupOpener(coins);
            return;
        }
        if (coins > 0) _coinsReward = coins;
        settings.flush();
        return;
    }
    // Otherwise the video was watched for a revive; the offer may be gone if the player left the level.
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    engine::Node* gameLayer = scene ? scene->getChildByTag(kGameSceneLayerTag) : nullptr;
    engine::Node* offer = gameLayer ? gameLayer->getChildByTag(kReviveOfferTag) : nullptr;
    if (offer && g_reviveVideoWatched) g_reviveVideoWatched(offer);
}

void OpJni::paySucc(const std::string& productId) {
    LOG_INFO("paySucc: product %s", productId.c_str());
}

void OpJni::postCoinsReward(int coins) {
    engine::Director::instance().runOnMainThread([coins] { OpJni::coinsReward(coins); });
}

void OpJni::postPaySucc(const std::string& productId) {
    // The id is captured by value because the caller's string may be gone when the lambda runs;
    // the JNI callback passes a temporary.
    engine::Director::instance().runOnMainThread([productId] { OpJni::paySucc(productId); });
}

void OpJni::setRewardPopupOpener(std::function<void(int)> opener) {
    g_rewardPopupOpener = std::move(opener);
}

void OpJni::setReviveVideoWatched(std::function<void(engine::Node*)> handler) {
    g_reviveVideoWatched = std::move(handler);
}

std::vector<HostCall> OpJni::drainHostCalls() {
    // Holds calls that went to DesktopHost; those sent to a Java VM are not recorded there.
    return DesktopHost::instance().drainCalls();
}

#ifdef VIMO_WITH_JNI

// The host's callbacks arrive on its own threads; both are queued to the game thread.
extern "C" JNIEXPORT void JNICALL Java_com_trelmowplugin_OpMain_coinsReward(JNIEnv*, jclass, jint coins) {
    OpJni::postCoinsReward(coins);
}

extern "C" JNIEXPORT void JNICALL Java_com_trelmowplugin_OpMain_paySucc(JNIEnv* env, jclass,
                                                                        jstring productId) {
    // Converted here because env and the local reference belong to this thread and this native
    // call, so neither may be carried over to the game thread.
    OpJni::postPaySucc(engine::jni::toStdString(env, productId));
}

bool OpJni::usesJavaVM() {
    return engine::jni::getJavaVM() != nullptr;
}

bool OpJni::registerNatives() {
    // Each signature must fit its function: (I)V for the jint, a String for the jstring. The casts
    // serve JNI headers that declare these fields as plain char*.
    static const JNINativeMethod kMethods[] = {
        {const_cast<char*>("coinsReward"), const_cast<char*>("(I)V"),
         reinterpret_cast<void*>(&Java_com_trelmowplugin_OpMain_coinsReward)},
        {const_cast<char*>("paySucc"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_trelmowplugin_OpMain_paySucc)},
    };
    // Looking both classes up here, on the thread that loaded the game, caches them for the game
    // thread (on Android a natively attached thread cannot find the application's classes).
    engine::jni::findClass(kEventClass);
    // The count must be kept equal to the number of entries in kMethods.
    return engine::jni::registerNatives(kPluginClass, kMethods, 2);
}

#else

// Without JNI support both methods report false, and callHost sends everything to the desktop
// host.
bool OpJni::usesJavaVM() {
    return false;
}
bool OpJni::registerNatives() {
    return false;
}

#endif
