#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Layer.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "screens/vimo_FreeGolds.h"

class vimo_StarScene;

// The revive offer after a lost level: a few more moves or seconds for coins or for a rewarded
// video, once per attempt. Refusing it leads to the lose screen.
class vimo_RebornUILayer : public engine::Layer {
public:
    static constexpr const char* kLayout = "Reborn_UI.ExportJson";
    static constexpr int kPriority = -1280;
    static constexpr int kCloseTag = 50023;
    static constexpr int kFreeTag = 50024;
    static constexpr int kOfferTag = 50025;
    static constexpr int kBuyTag = 50026;
    static constexpr int kCoinsTag = 50027;
    static constexpr int kFreeGoldsTag = vimo_FreeGolds::kTagOverLevel;
    static constexpr int kFreeGoldsZ = 1000;
    static constexpr float kPressTime = 0.1f;
    static constexpr float kBusyTime = 0.5f;
    static constexpr float kVideoReviveDelay = 1.0f;

    enum Choice : int8_t { None = 0, LoseScreen = 1, FreeCoins = 2, Buy = 3 };

    static engine::RefPtr<vimo_RebornUILayer> create();
    // The coins a revive costs for a number of revives already made.
    static int priceFor(int reviveCount);
    // The coins a revive costs now.
    static int price();

    void setvimo_StarScene(vimo_StarScene* scene) { gameScene = scene; }
    vimo_StarScene* getvimo_StarScene() const { return gameScene; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void refeshGold();
    void fuhuo();
    void fuhuo2();
    void fuhuoCallFunc();
    // The host reports that the rewarded video has been watched.
    void callvedioCallFunc();
    void toLoseLayer();
    void toGoldLayer();
    // Shows the offer again after the free-coins screen has closed over it.
    void showAgain();
    void mainBtCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);

    // Read-outs for tests and screenshots.
    bool isBusy() const { return busy; }
    Choice getChoice() const { return static_cast<Choice>(choice); }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }

private:
    vimo_RebornUILayer() = default;
    bool init();
    void buildLayout();
    engine::ui::Widget* wireButton(const char* name, int tag);
    void released(engine::ui::Widget* sender);
    void playRemoveThen(void (vimo_RebornUILayer::*then)());

    // Fields in the order the revive offer keeps them.
    vimo_StarScene* gameScene = nullptr;
    bool busy = false;
    engine::ui::TouchGroup* uiLayer = nullptr;
    engine::ui::Widget* coinsButton = nullptr;
    engine::ui::Widget* addBadge = nullptr;
    engine::ui::TextAtlas* coinsLabel = nullptr;
    engine::ui::TextAtlas* priceLabel = nullptr;
    engine::ui::Widget* freeButton = nullptr;
    engine::ui::Widget* offerButton = nullptr;
    engine::ui::Widget* buyButton = nullptr;
    std::function<void()> removeCallback;
    int8_t choice = None;
};
