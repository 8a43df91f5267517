#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

// The free-coins layer: the player asks the host for a rewarded video or its offer wall here. The coins
// arrive later through the host's reward callback; the layer stays open meanwhile.
class vimo_FreeGolds : public engine::Layer {
public:
    static constexpr int kTag = 898989;
    // Its tag when a level's dialog (the prop shop, the revive offer) opens it over the level.
    static constexpr int kTagOverLevel = 9561;
    static constexpr int kCloseTag = 50010;
    static constexpr int kFreeTag = 50011;
    static constexpr int kOfferTag = 50012;
    static constexpr float kPressTime = 0.1f;
    static constexpr float kBusyTime = 0.5f;
    static constexpr const char* kLayout = "FreeCoins_UI.ExportJson";

    static engine::RefPtr<vimo_FreeGolds> create();

    // The opener's priority for the whole layer, which then takes every touch (set before adding it).
    void setTouchPriority(int priority) { setTouchEnabled(true, priority, true); }
    bool onTouchBegan(const engine::Touch& t) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    // Closes the layer as its close button does.
    void removecallBack();
    // Each reward button is enabled exactly when the host can serve it.
    void RefreshOffer();

    bool isBusy() const { return busy; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }

private:
    vimo_FreeGolds() = default;
    void addLayout();
    void wireButton(engine::ui::Widget* root, const char* name, int tag);
    void menuCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void runTagAction(int tag);

    engine::ui::TouchGroup* uiLayer = nullptr;
    engine::ui::Widget* freeButton = nullptr;
    engine::ui::Widget* offerButton = nullptr;
    bool busy = false;
    bool closing = false;
};
