#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class vimo_StarScene;

// An invisible child of the game scene running a tutorial. The scene goes when the player leaves the
// level (retry, map, next level); its children go with it, and this one then tells the tutorial that
// the scene, its darkness and its pages are gone, so nothing reaches into a level that no longer exists.
class vimo_TutorialSceneWatch : public engine::Node {
public:
    static constexpr int kTag = 1234568;
    static engine::RefPtr<vimo_TutorialSceneWatch> create(vimo_StarScene* scene);
    ~vimo_TutorialSceneWatch() override;

private:
    explicit vimo_TutorialSceneWatch(vimo_StarScene* scene) : scene_(scene) {}
    vimo_StarScene* scene_;
};
