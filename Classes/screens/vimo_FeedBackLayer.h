#pragma once

#include "engine/scene/Layer.h"

// The reward popup: opened when the host reports a finished rewarded video or offer, it credits the coins
// a second later with a coin burst and a panel showing the amount, refreshes the coin displays of the
// screen below, and goes away after four seconds. It holds the touches and the back key meanwhile.
class vimo_FeedBackLayer : public engine::Layer {
public:
    static constexpr int kZOrder = 10000;
    static constexpr float kRewardTime = 1.0f;
    static constexpr float kRemovalTime = 4.0f;
    static constexpr const char* kCoinArmatureFile = "vimo_effect/vimo_coin/vimo_coin.ExportJson";

    static engine::RefPtr<vimo_FeedBackLayer> create();
    // Opens a popup over the running scene, as the host's reward callback asks.
    static void openOverRunningScene(int coins);

    bool onTouchBegan(const engine::Touch& t) override;
    bool onKeyBack() override { return true; }
    void onEnter() override;

    engine::Node* getPanel() const { return panel; }

private:
    vimo_FeedBackLayer() = default;
    bool init();
    void reward(float dt);
    void refreshCoinDisplays();
    void showPanel(int coins);

    engine::Node* panel = nullptr;
};
