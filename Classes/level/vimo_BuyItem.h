#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "screens/vimo_FreeGolds.h"

class vimo_StarScene;
class vimo_CreateSkill;

// The purchase dialog of a prop whose count has run out: it sells one prop for coins, or sends the
// player to the free-coins screen. The level stays paused while it stands; buying or closing resumes it.
class vimo_BuyItem : public engine::Layer {
public:
    static constexpr const char* kLayout = "Item_UI.ExportJson";
    static constexpr const char* kGoldKey = "USER_GOLD";
    static constexpr int kPriority = -1280;
    static constexpr int kCloseTag = 50034;
    static constexpr int kBuyTag = 50035;
    static constexpr int kCoinsTag = 50037;
    // Its tag under the game scene layer.
    static constexpr int kTag = 5566;
    static constexpr int kFreeGoldsTag = vimo_FreeGolds::kTagOverLevel;
    static constexpr int kFreeGoldsZ = 1000;
    // A prop listed at no price still costs this much.
    static constexpr int kFloorPrice = 10;
    static constexpr float kPressTime = 0.1f;
    static constexpr float kBusyTime = 0.5f;

    // Remembers the button in m_propSprite and builds the dialog for its prop.
    static engine::RefPtr<vimo_BuyItem> scene(vimo_CreateSkill* button);
    // The prop button the latest dialog was opened for.
    static vimo_CreateSkill* m_propSprite;

    void setGameScene(vimo_StarScene* scene) { gameScene = scene; }
    vimo_StarScene* getGameScene() const { return gameScene; }
    void setTouchPriority(int priority);

    void butTools(engine::Node* sender);
    void toGoldLayer();
    void colseLayer(engine::Node* sender);
    void refeshGold();

    // The price as listed in the configuration, and the price actually charged.
    int listedPrice() const;
    int chargedPrice() const;
    int getKind() const { return kind; }
    bool isBusy() const { return busy; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }

private:
    vimo_BuyItem() = default;
    bool init(int propKind);
    void fillProp();
    void wireButton(const char* name, int tag);
    void buttonCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void released(int tag, engine::Node* sender);
    engine::Node* pressTarget(engine::ui::Widget* sender) const;
    static bool freeCoinsAvailable();
    void openFreeCoins();
    void leave();

    int kind = 1;
    engine::ui::TouchGroup* uiLayer = nullptr;
    engine::ui::Widget* coinsLabel = nullptr;
    engine::ui::Widget* addSign = nullptr;
    bool busy = false;
    vimo_StarScene* gameScene = nullptr;
    // Held so that a purchase can count the prop even if the board let go of its button.
    engine::RefPtr<vimo_CreateSkill> button;
};
