#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

class vimo_StarScene;

// The rate prompt. After a win (stored "IS_FUHUO" false) either button leads on to the win screen;
// after a loss ("IS_FUHUO" true) rating the game buys one more try, closing it leads to the lose
// screen. Either button doubles the level from which the prompt comes again.
class vimo_ReviveLayer : public engine::Layer {
public:
    static constexpr const char* kLayout = "Rate_UI.ExportJson";
    static constexpr int kPriority = -1280;
    static constexpr int kRateTag = 55;
    static constexpr int kCloseTag = 56;
    static constexpr int kDefaultRateLevel = 6;
    static constexpr float kPressTime = 0.1f;
    static constexpr float kBusyTime = 0.5f;
    static constexpr float kCloseDelay = 1.0f;

    static engine::RefPtr<vimo_ReviveLayer> create();

    void setvimo_StarScene(vimo_StarScene* scene) { gameScene = scene; }
    vimo_StarScene* getvimo_StarScene() const { return gameScene; }

    void onEnter() override;

    void toRateNoGold();
    void CloseRate(float dt);
    void CloseRateB();
    void fuhuo();

    // Whether the prompt stands after a loss (true) or after a win.
    static bool isReviveMode();
    bool isBusy() const { return busy || closing; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }

private:
    vimo_ReviveLayer() = default;
    bool init();
    void wireButton(const char* name, int tag);
    void buttonCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void released(int tag);
    void raiseRateLevel();
    void toWinScreen();
    void toLoseScreen();
    void leave();

    vimo_StarScene* gameScene = nullptr;
    engine::ui::TouchGroup* uiLayer = nullptr;
    bool busy = false;
    // An answer has been given and its close is on its way: no second answer.
    bool closing = false;
};
