/*
 * Ties a scene's lifetime to the tutorial manager: the destructor passes the stored scene pointer
 * to sceneGone.
 */
#include "tutorial/vimo_TutorialSceneWatch.h"

#include "tutorial/vimo_TutorialManager.h"

engine::RefPtr<vimo_TutorialSceneWatch> vimo_TutorialSceneWatch::create(vimo_StarScene* scene) {
    return engine::RefPtr<vimo_TutorialSceneWatch>::adopt(new vimo_TutorialSceneWatch(scene));
}

vimo_TutorialSceneWatch::~vimo_TutorialSceneWatch() {
    vimo_TutorialManager::sceneGone(scene_);
}
