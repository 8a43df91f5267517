#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/HostCall.h"

// The host the desktop game talks to when no Java VM is attached: it records every call, answers the
// four queries from its settings, and pays a watched rewarded video through the same callback the
// Android host uses (queued to the game thread).
class DesktopHost {
public:
    static DesktopHost& instance();

    // Answers a call by Java method name; queries answer their setting, other calls false.
    bool call(const std::string& method, std::vector<HostCall::Arg> args);

    // Query answers by Java method name: "hasIcon", "usableNativeAds", "callIsVideoReady", "hasOffer".
    void setAnswer(const std::string& query, bool answer);
    // Coins paid when a rewarded video ends; 0 simulates a video that pays nothing.
    void setVideoCoins(int coins) { videoCoins_ = coins; }
    // Back to the defaults: a video is ready, no icon, native ads or offer wall; 20 coins per video.
    void reset();

    std::vector<HostCall> drainCalls();

private:
    DesktopHost();
    std::mutex mutex_;
    std::vector<HostCall> calls_;
    std::map<std::string, bool> answers_;
    int videoCoins_ = 20;
};
