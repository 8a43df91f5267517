/*
 * Stands in for the host: each call is looked up by method name in a table of preset answers, and
 * a name not in the table answers false. Calls are kept for draining only while request recording
 * is enabled. One mutex guards the log and the answers during calls, drains and resets.
 */
#include "platform/DesktopHost.h"

#include "engine/base/RequestRecording.h"

#include "platform/OpJni.h"

DesktopHost& DesktopHost::instance() {
    static DesktopHost host;
    return host;
}

DesktopHost::DesktopHost() {
    reset();
}

void DesktopHost::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    // Replaces the whole table, so names added through setAnswer are gone as well.
    answers_ = {
        {"hasIcon", false}, {"usableNativeAds", false}, {"callIsVideoReady", true}, {"hasOffer", false}};
    videoCoins_ = 20;
}

void DesktopHost::setAnswer(const std::string& query, bool answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[query] = answer;
}

bool DesktopHost::call(const std::string& method, std::vector<HostCall::Arg> args) {
    bool answer = false;
    int coins = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (engine::RequestRecording::enabled()) calls_.push_back({method, std::move(args)});
        auto it = answers_.find(method);
        if (it != answers_.end()) answer = it->second;
        // Copied under the lock so the reward can be posted after it is released.
        coins = videoCoins_;
    }
    // The simulated video ends at once; the reward arrives as the host's callback does, on the game
    // thread at the start of the next frame.
    if (method == "callVideoPlay") OpJni::postCoinsReward(coins);
    return answer;
}

std::vector<HostCall> DesktopHost::drainCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HostCall> out;
    out.swap(calls_);
    return out;
}
