#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// The loading screen shown for about 1.5 s before a level: it takes every touch and the back key and
// then hands over to the game scene of the current level. The level map does not exist yet, so the
// hand-over always goes to the level.
class vimo_LoadLayer : public engine::Layer {
public:
    static constexpr int kTicksBeforeHandOver = 14;
    static constexpr float kTickInterval = 0.1f;
    static constexpr int kMenuMusic = 101;

    static engine::RefPtr<vimo_LoadLayer> create();
    // A new scene holding a new loading layer.
    static engine::RefPtr<engine::Scene> scene();

    int getLoadNum() const { return loadNum; }
    void setLoadNum(int n) { loadNum = n; }

    bool onTouchBegan(const engine::Touch& t) override;
    bool onKeyBack() override { return true; }
    void onEnter() override;

private:
    vimo_LoadLayer() = default;
    bool init();
    void callVideo(float dt);
    void openLevel();

    int loadNum = 0;
};
