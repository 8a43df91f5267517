#pragma once

#include <functional>
#include <string>
#include <vector>

#include "level/vimo_StarScene.h"
#include "platform/HostCall.h"

namespace engine {
class Node;
}

// Everything the game asks of the host application: advertising, rewarded videos, the offer wall, the
// promotional icon, the store page, sharing and usage events. With a Java VM attached each operation
// calls a static method of "com/trelmowplugin/OpMain" (onEvent: "com/common/utils/UmengEvent"); a
// method the host lacks makes the call do nothing and a query answer false. Without a VM (the desktop
// game) the built-in DesktopHost answers with the same behaviour and records the calls.
class OpJni {
public:
    static void callBegin();
    static void toaWakenCoin();
    static void callStartRewardAwaken();
    static void callOnBackPressed();
    static void callToMarket();
    static void callShare();
    static bool hasIcon();
    static void showIcon(float x, float y, float width, float height);
    static void hiddenIcon();
    static void onEvent(const std::string& event, const std::string& label, int value);
    static void mustbeShowInterstitial();
    static void callShowInterstitial(const std::string& place);
    static void callShowInterstitialByAfter(const std::string& place);
    static bool isNativeAdsAvailable();
    static void showNativeAdByPosin(float y);
    static void showNativeAdByUp();
    static void hiddenNativeAd();
    static void giftAd();
    static bool callIsVideoReady();
    static bool hasOffer();
    static void callVideoPlay();
    static void callOfferWall();
    static void setLevel(int level);
    static void umengStartLevel(int level);
    static void umengFialLevel(int level);

    // Coins of the last video reward, read by the reward popup.
    static int _coinsReward;
    // The last answer of callIsVideoReady.
    static bool _isVideoReady;

    // A rewarded video has finished. Game thread only: the host's callbacks reach it through
    // postCoinsReward.
    static void coinsReward(int coins);
    // A finished store purchase; the game starts none, so it is only logged.
    static void paySucc(const std::string& productId);
    // Thread-safe: queue the callback to the game thread (Director::runOnMainThread).
    static void postCoinsReward(int coins);
    static void postPaySucc(const std::string& productId);

    // Opens the reward popup that credits `coins` (the free-coins screen installs it). Without one a
    // coin reward is stored in _coinsReward only.
    static void setRewardPopupOpener(std::function<void(int coins)> opener);
    // Tells the revive offer (tag 88821 under the game scene layer, tag 963855) that its video was
    // watched (the revive offer installs it).
    static void setReviveVideoWatched(std::function<void(engine::Node* reviveOffer)> handler);

    // True when the calls go to a real Java VM.
    static bool usesJavaVM();
    // Registers coinsReward and paySucc as the native methods of "com/trelmowplugin/OpMain" in the
    // attached VM (a host that loads the game library finds the exported functions by name instead) and
    // caches both host classes. Call it from JNI_OnLoad, right after engine::jni::setJavaVM.
    static bool registerNatives();

    // Calls made to the built-in desktop host since the last drain, for the headless dump.
    static std::vector<HostCall> drainHostCalls();

    static constexpr const char* kPluginClass = "com/trelmowplugin/OpMain";
    static constexpr const char* kEventClass = "com/common/utils/UmengEvent";
    static constexpr int kGameSceneLayerTag = vimo_StarScene::kTag;
    static constexpr int kReviveOfferTag = 88821;
    static constexpr int kRewardPopupZOrder = 10000;
};
