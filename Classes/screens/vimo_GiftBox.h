#pragma once

#include <string>
#include <vector>

#include "board/vimo_Enums.h"
#include "data/ObjProb.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

class vimo_Object;

// The gift box opened over the level map before a level from 6 on. Opening the chest draws a random
// gift (one to three specials of one colour the level spawns, or one or two colour balls) that the
// level's board places when it is built; the gift may be drawn again, half a second apart.
class vimo_GiftBox : public engine::Layer {
public:
    static constexpr int kPriority = -1280;
    static constexpr int kPlayTag = 100;
    static constexpr int kGiftTag = 888;
    static constexpr int kBurstZOrder = 10000;
    static constexpr float kRefreshDelay = 0.5f;
    static constexpr float kPressTime = 0.1f;
    static constexpr const char* kLayout = "Play_UI.ExportJson";
    static constexpr const char* kChestArmature = "vimo_libaohe1";
    static constexpr const char* kColours = "ABCDEF";

    // One gift: the board's gift settings for a roll r in 0..98, and the special the box shows.
    struct Gift {
        int skillType = 0;
        int count = 0;
        SkillType shown = SkillType::Normal;
        bool colourBall = false;
    };
    static Gift giftForRoll(int roll);
    // The colours (0 = "A" .. 5 = "F") among a level's spawn weights.
    static std::vector<bool> presentColours(const std::vector<ObjProb>& spawns);

    // Set half a second after a draw; a new draw by tapping the gift needs it.
    static bool Can_click_refresh;

    static engine::RefPtr<vimo_GiftBox> create();

    void onEnter() override;
    bool onTouchBegan(const engine::Touch& t) override;

    void palyGiftAnimation();
    void CreateGift();
    void flushBtn();
    void closegiftbox();

    bool isChestClosed() const { return chest != nullptr; }
    engine::Node* getChest() const { return chest; }
    vimo_Object* getShownGift() const;
    engine::ui::TouchGroup* getUiLayer() const { return uiLayer; }
    float getChestY() const { return chestY; }

private:
    vimo_GiftBox() = default;
    bool init();
    void preloadAnimations();
    void addLayout();
    void addChest();
    void wireButtons(engine::ui::Widget* root);
    void buttonCallback(engine::ui::Widget* sender, engine::ui::TouchEventType type, bool play);
    void play();
    bool drawColour(int& colour);
    void showGift(const std::string& key, const Gift& gift);
    bool touchesChest(engine::Vec2 p) const;
    bool touchesGiftBand(engine::Vec2 p) const;

    engine::ui::TouchGroup* uiLayer = nullptr;
    engine::ui::Widget* playButton = nullptr;
    engine::Node* chest = nullptr;
    float chestY = 0;
    float pressedScale = 1;
};
