#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Layer.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

class vimo_StarScene;

// The win screen: the stars of this attempt pop one by one over the panel with the stored score, and
// its two buttons lead back through the loading screen, towards the next level or to the level map.
class vimo_VictoryLayer : public engine::Layer {
public:
    static constexpr const char* kLayout = "Win_UI.ExportJson";
    static constexpr const char* kStarArmatureFile = "vimo_effect/vimo_win_star/vimo_win_star.ExportJson";
    static constexpr const char* kStarArmature = "vimo_win_star";
    static constexpr int kPriority = -1280;
    static constexpr int kNextTag = 50013;
    static constexpr int kMenuTag = 50015;
    static constexpr int kStarEffectZ = 500;
    static constexpr int kMenuMusic = 101;
    static constexpr float kPressTime = 0.1f;
    static constexpr float kBusyTime = 0.5f;

    enum Choice : int8_t { None = 0, Next = 1, Menu = 2 };

    // The scale a button had when it was pressed; one value for every win screen.
    static float pressScale;

    static engine::RefPtr<vimo_VictoryLayer> create();

    void setvimo_StarScene(vimo_StarScene* scene) { gameScene = scene; }
    vimo_StarScene* getvimo_StarScene() const { return gameScene; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Press handler of both buttons.
    void mainBtCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void normalCallback(engine::ui::Widget* sender);
    void removecallBack2();
    void onNext();
    void onMenu();
    void playStar1(float dt);
    void playStar2(float dt);
    void playStar3(float dt);

    // Read-outs for tests and screenshots.
    bool isBusy() const { return busy; }
    Choice getChoice() const { return static_cast<Choice>(choice); }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }
    engine::ui::Widget* getStar(int k) const { return k >= 0 && k < 3 ? stars[k] : nullptr; }
    bool isMusicWasOn() const { return musicWasOn; }
    // Where the native advertisement goes: the next button's lower edge as a fraction of the height.
    float nativeAdPosition() const;

private:
    vimo_VictoryLayer() = default;
    bool init();
    void buildLayout();
    void wireButton(const char* name, int tag);
    void showStars();
    void afterStars();
    void playStar(int k);

    // Fields in the order the win screen keeps them.
    vimo_StarScene* gameScene = nullptr;
    bool busy = false;
    engine::ui::TouchGroup* uiLayer = nullptr;
    std::function<void()> removeCallback, addCallback, starCallback;
    int8_t choice = None;
    engine::ui::Widget* stars[3] = {nullptr, nullptr, nullptr};
    engine::ui::Widget* panel = nullptr;
    engine::ui::Widget* starAnchors[3] = {nullptr, nullptr, nullptr};
    engine::ui::Widget* nextButton = nullptr;
    bool musicWasOn = false;
};
