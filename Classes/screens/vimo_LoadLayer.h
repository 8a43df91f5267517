#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// The loading screen shown for about 1.5 s before a level and after leaving one: it takes every touch
// and the back key, then goes on to the current level or to the level map as the routing flags say.
class vimo_LoadLayer : public engine::Layer {
public:
    static constexpr int kTicksBeforeHandOver = 14;
    static constexpr float kTickInterval = 0.1f;
    static constexpr int kMenuMusic = 101;

    static engine::RefPtr<vimo_LoadLayer> create();
    // A new scene holding a new loading layer.
    static engine::RefPtr<engine::Scene> scene();

    // Whether the level (true) or the level map (false) follows, for level number `level`.
    static bool levelComesNext(int level, bool showGameOrLevel, bool showGiftLayer);

    int getLoadNum() const { return loadNum; }
    void setLoadNum(int n) { loadNum = n; }

    bool onTouchBegan(const engine::Touch& t) override;
    bool onKeyBack() override { return true; }
    void onEnter() override;

private:
    vimo_LoadLayer() = default;
    bool init();
    void callVideo(float dt);
    void openNext();

    int loadNum = 0;
};
