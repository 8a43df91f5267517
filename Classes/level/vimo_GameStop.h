#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Layer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

class vimo_StarScene;

// The pause screen over a frozen level: two on/off sliders for the music and the sound effects, and
// the way back into the level, a fresh try of it, or the way to the level map.
class vimo_GameStop : public engine::Layer {
public:
    static constexpr const char* kLayout = "Paused_UI.ExportJson";
    static constexpr const char* kInterstitialPage = "PAGE_PAUES";
    static constexpr int kPriority = -1280;
    static constexpr int kMenuTag = 50018;
    static constexpr int kResumeTag = 50019;
    static constexpr int kRetryTag = 50020;
    static constexpr int kMusicSliderTag = 50017;
    static constexpr int kVoiceSliderTag = 50016;
    // A slider rests only at one of these two positions.
    static constexpr int kOn = 87;
    static constexpr int kOff = 13;
    static constexpr double kBeneathVeilFrameSeconds = 0.1;
    static constexpr int kMenuMusic = 101;
    static constexpr float kPressTime = 0.1f;

    enum Choice : int8_t { None = 0, Menu = 1, Retry = 2, Resume = 3 };

    static engine::RefPtr<vimo_GameStop> create();
    // Opens the pause screen over a level the scene has just frozen (tag 4003, z 400 on the scene layer).
    static void openOn(vimo_StarScene* scene);
    // The resting position a slider snaps to for a percent.
    static int snapped(int percent) { return percent <= 50 ? kOff : kOn; }

    void setGameScene(vimo_StarScene* scene) { gameScene = scene; }
    vimo_StarScene* getGameScene() const { return gameScene; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void sliderPercentChangeCallback(engine::ui::Slider* slider, int percent);
    void mainBtCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void normalCallback(engine::ui::Widget* sender);
    void removecallBack();
    void removecallBack2();
    void onMenu(engine::Node* sender);
    void onRetry(engine::Node* sender);
    void onResume(engine::Node* sender);

    // Read-outs for tests and screenshots.
    bool isBusy() const { return busy; }
    Choice getChoice() const { return static_cast<Choice>(choice); }
    bool isMusicWasOn() const { return musicWasOn; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }
    engine::ui::Slider* getMusicSlider() const { return musicSlider; }
    engine::ui::Slider* getVoiceSlider() const { return voiceSlider; }
    // Where the native advertisement goes: the menu button's lower edge as a fraction of the height.
    float nativeAdPosition() const;

private:
    vimo_GameStop() = default;
    bool init();
    void buildLayout();
    void wireButton(const char* name, int tag);
    engine::ui::Slider* wireSlider(const char* name, int tag, bool on);
    void leaveTheBoard();

    // Fields in the order the pause screen keeps them.
    bool busy = false;
    vimo_StarScene* gameScene = nullptr;
    engine::ui::TouchGroup* uiLayer = nullptr;
    std::function<void()> removeCallback;
    int8_t choice = None;
    engine::ui::Widget* menuButton = nullptr;
    engine::ui::Slider* musicSlider = nullptr;
    engine::ui::Slider* voiceSlider = nullptr;
    bool musicWasOn = false;
};
