#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "screens/vimo_FreeGolds.h"

class vimo_LevelLock;

// The level map: every level as a button in a scrolling grid of three columns, level 1 at the top, with
// the coin balance, a button back to the main menu and one to the free coins. It is rebuilt from the
// player data every time it is shown.
class vimo_GuankaScene : public engine::Layer {
public:
    static constexpr int kTag = 223344;
    static constexpr int kBackTag = 50006;
    static constexpr int kFreeCoinsTag = 50007;
    static constexpr int kGiftTag = 5001;
    static constexpr int kGiftZOrder = 500;
    static constexpr int kFreeCoinsLayerTag = vimo_FreeGolds::kTag;
    static constexpr int kFreeCoinsZOrder = 1000;
    static constexpr int kDefaultLevelCount = 99;
    static constexpr int kRowHeight = 220;
    static constexpr float kViewHeight = 880;
    static constexpr float kViewY = 200;
    // Room over the top row of the list for the pin over a top-row level.
    static constexpr float kTopRowRoom = 70;
    static constexpr int kScrollPriority = -350;
    static constexpr int kUiPriority = -1280;
    static constexpr float kGiftDelay = 0.2f;
    static constexpr float kPressTime = 0.1f;
    static constexpr float kBusyTime = 0.5f;
    static constexpr const char* kLayout = "Level_UI.ExportJson";

    // A new scene holding a new map layer tagged kTag.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<vimo_GuankaScene> create();

    // The level count: "max_level" of the configuration table, 99 when missing or empty.
    static int levelCount();
    static bool isPlayable(int level, int unlockLevel) { return level - 1 <= unlockLevel; }
    // The centre of a level's button in the grid container.
    static engine::Vec2 buttonCentre(int level, int levels, float viewWidth, float buttonWidth);
    // The scroll view's content offset y on arrival, from the level count, the unlock level and the
    // current level (0 when no level was chosen since the main menu).
    static float firstOffsetY(int levels, int unlockLevel, int currentLevel);
    // The height from the rows' own band's foot (kViewY) up to the top bar's lower edge, at least
    // kViewHeight; the scroll view adds the room down to the bottom bar.
    static float viewHeightUnder(float topBarBottom);

    void frefeshGoldLable();
    void showGift(float dt);
    bool onKeyBack() override;

    engine::ScrollView* getScrollView() const { return scrollView; }
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }
    vimo_LevelLock* getLevelLock(int level) const;
    bool isBusy() const { return busy; }

private:
    void markNextLevel(int level);
    float topBarBottom() const;
    float bottomBarTop() const;
    static constexpr const char* kMarkerImage = "UI/layout/map_marker.png";
    static constexpr unsigned kMarkerBobs = 3;
    static constexpr int kMarkerZ = 10;
    vimo_GuankaScene() = default;
    bool init();
    void addBackground();
    void addLayout();
    void wireButton(engine::ui::Widget* root, const char* name, int tag);
    void checkFreeCoins();
    void addLevelGrid();
    void menuCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void runTagAction(int tag);
    void backToMenu();
    void openFreeCoins();

    engine::ScrollView* scrollView = nullptr;
    engine::Node* grid = nullptr;
    engine::ui::TouchGroup* uiLayer = nullptr;
    engine::ui::Widget* goldLabel = nullptr;
    engine::ui::Widget* addButton = nullptr;
    bool busy = false;
};
