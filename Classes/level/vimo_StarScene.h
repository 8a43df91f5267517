#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "level/vimo_BuyItem.h"
#include "tutorial/vimo_TutorialManager.h"

class vimo_Map;
class vimo_HappyLayer;
class vimo_Object;
class vimo_LowGrid;

// The game scene layer of one level: board (on the level's background) and level layer. It routes touches to
// the board, takes the back key, freezes and unfreezes the level and forwards what the board reports (a move,
// a removed piece, a cleared cell, extra time) to the level layer.
class vimo_StarScene : public engine::Layer {
public:
    // Tags and z-orders by which the screens of a level find each other on this layer.
    static constexpr int kTag = 963855;
    static constexpr int kHappyLayerTag = 963853;
    static constexpr int kGameStopTag = 4003;
    static constexpr int kGameStopZ = 400;
    static constexpr int kVictoryTag = 4001;
    static constexpr int kDefeateTag = 4002;
    static constexpr int kEndScreenZ = 500;
    static constexpr int kReviveTag = 123456;  // the rate prompt
    static constexpr int kReviveZ = 500;
    static constexpr int kRebornTag = 88821;  // the revive offer
    static constexpr int kRebornZ = 999;
    static constexpr int kBuyItemTag = vimo_BuyItem::kTag;
    static constexpr int kBuyItemZ = 10000;
    static constexpr int kTutorialOverlayTag = vimo_TutorialManager::kTapPageTag;
    static constexpr int kTutorialOverlayZ = 2000;
    static constexpr int kBackgroundMusic = 102;

    // A new scene holding a new game scene layer tagged kTag, for the current level of the player data.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<vimo_StarScene> create();

    int getLevel() const { return level; }
    vimo_Map* getMap() const { return map; }
    vimo_HappyLayer* getHappyLayer() const { return happyLayer; }
    // True once the objective panel has closed and play began.
    bool isGameStarted() const { return started_; }

    // The objective panel of the level start; gameStart runs when it closes.
    void showTarget();
    void gameStart();

    // Freeze and unfreeze the level (music, timers and actions of this layer, the level layer and the
    // board's interaction mode).
    void PauseGame();
    void resumeGame();
    // The pause button and the back key: opens the pause screen when pausing is allowed.
    void onPause();
    // Whether onPause would open the pause screen now.
    bool canPause() const;
    bool isPausedByPlayer() const { return pausedByPlayer_; }

    // Forwarders from the board to the level layer.
    void GameMove();
    void RemoveObj(vimo_Object* piece);
    void RemoveGrid(vimo_LowGrid* cell);
    void addTime();
    void addTimeAnim(engine::Vec2 point);
    void toRemoveExistingSkill();
    // The match engine found that no arrangement of the board allows a move: the level ends as lost.
    void noMovePossible();

    bool onTouchBegan(const engine::Touch& t) override;
    void onTouchMoved(const engine::Touch& t) override;
    void onTouchEnded(const engine::Touch& t) override;
    bool onKeyBack() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

protected:
    vimo_StarScene();
    bool init();

private:
    void addBoard();
    void addHappyLayer();
    bool hasChildTagged(int tag) const { return getChildByTag(tag) != nullptr; }

    int level = 0;
    vimo_Map* map = nullptr;
    vimo_HappyLayer* happyLayer = nullptr;
    bool started_ = false;
    // Paused by the player through onPause (not by the end of a level).
    bool pausedByPlayer_ = false;
};
