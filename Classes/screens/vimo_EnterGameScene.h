#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

// The main menu: play (to the level map), rate, share, and the two check boxes that switch sound
// effects and music. Building it loads the game tables and the tutorial texts; showing it starts the
// menu music and forgets the level last chosen, so the map scrolls to the unlock level again.
class vimo_EnterGameScene : public engine::Layer {
public:
    static constexpr int kTag = 963858;
    static constexpr int kPlayTag = 50001;
    static constexpr int kLikeTag = 50002;
    static constexpr int kShareTag = 50003;
    static constexpr int kSoundTag = 50004;
    static constexpr int kMusicTag = 50005;
    static constexpr int kMenuMusic = 101;
    static constexpr float kPressTime = 0.1f;
    static constexpr float kSwitchPause = 0.2f;
    static constexpr float kStartRewardDelay = 0.5f;
    static constexpr const char* kLayout = "Main_UI.ExportJson";

    // A new scene holding a new menu layer tagged kTag; the argument has no effect.
    static engine::RefPtr<engine::Scene> scene(int unused = 0);
    static engine::RefPtr<vimo_EnterGameScene> create();

    void onEnter() override;
    bool onKeyBack() override;

    bool isBusy() const { return busy; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }

private:
    vimo_EnterGameScene() = default;
    bool init();
    void addBackground();
    void addLayout();
    void wireButton(engine::ui::Widget* root, const char* name, int tag);
    void showSwitches(engine::ui::Widget* root);
    void menuCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void releaseButton(engine::ui::Widget* sender);
    void runTagAction(int tag);
    void switchSound();
    void switchMusic();
    void clearBusyLater(float delay);

    engine::ui::TouchGroup* uiLayer = nullptr;
    bool busy = false;
    // The check box whose accepted press is waiting for its switch to run.
    engine::ui::Widget* pendingSwitch = nullptr;
};
