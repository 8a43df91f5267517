#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Layer.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

class vimo_StarScene;

// The lose screen: the level is over for this attempt; the player tries it again or goes back to the
// level map, either way through the loading screen.
class vimo_DefeateLayer : public engine::Layer {
public:
    static constexpr const char* kLayout = "Lose_UI.ExportJson";
    static constexpr int kPriority = -1280;
    static constexpr int kMenuTag = 50022;
    static constexpr int kRetryTag = 50021;
    static constexpr int kMenuMusic = 101;
    static constexpr float kPressTime = 0.1f;
    static constexpr float kBusyTime = 0.5f;
    static constexpr float kInterstitialDelay = 0.5f;

    enum Choice : int8_t { None = 0, Menu = 1, Retry = 2 };

    static engine::RefPtr<vimo_DefeateLayer> create();

    void setvimo_StarScene(vimo_StarScene* scene) { gameScene = scene; }
    vimo_StarScene* getvimo_StarScene() const { return gameScene; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Press handler of both buttons.
    void mainBtCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void onRetry(engine::Node* sender);
    void onMenu(engine::Node* sender);

    // Read-outs for tests and screenshots.
    bool isBusy() const { return busy; }
    Choice getChoice() const { return static_cast<Choice>(choice); }
    bool isMusicWasOn() const { return musicWasOn; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }
    // Where the native advertisement goes: the retry button's lower edge as a fraction of the height.
    float nativeAdPosition() const;

private:
    vimo_DefeateLayer() = default;
    bool init();
    void buildLayout();
    void wireButton(const char* name, int tag);
    void released(engine::ui::Widget* sender);
    void carryOutChoice();

    // Fields in the order the lose screen keeps them.
    vimo_StarScene* gameScene = nullptr;
    bool busy = false;
    engine::ui::TouchGroup* uiLayer = nullptr;
    std::function<void()> removeCallback, addCallback;
    int8_t choice = None;
    bool musicWasOn = false;
};
