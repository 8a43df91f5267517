#pragma once

#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

namespace engine {
class ScrollView;
}

// One level button of the level map. A playable level shows its number and stars and starts the level
// when tapped; a locked level shows a lock and takes no touch. The node's size is the face's size and
// its origin the face's centre.
class vimo_LevelLock : public engine::Node {
public:
    static constexpr int kFirstGiftLevel = 6;
    static constexpr int kMenuPriority = -340;
    static constexpr float kViewHeight = 880;
    // How far (points) a button may reach out of the visible band and still be tapped.
    static constexpr float kEdgeAllowance = 20;

    static engine::RefPtr<vimo_LevelLock> create(int level, bool playable);

    int getLevel() const { return level; }
    bool isPlayable() const { return playable; }
    engine::MenuItem* getMenuItem() const { return item; }

    // The tap on a playable level's button.
    void playGame(engine::MenuItem* sender);
    // Whether a button whose centre is at viewY in the scroll view's coordinates is far enough inside
    // the visible band to be tapped.
    static bool isInTappableBand(float viewY, float buttonHeight, float viewHeight = kViewHeight);

private:
    vimo_LevelLock() = default;
    bool init(int level, bool playable);
    void buildLocked();
    void buildPlayable();
    engine::ScrollView* scrollView() const;

    int level = 0;
    bool playable = false;
    engine::MenuItem* item = nullptr;
};
