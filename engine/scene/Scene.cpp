/*
 * Reads the visible size from the Director once, while a scene is constructed.
 */
#include "engine/scene/Scene.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return RefPtr<Scene>::adopt(new Scene());
}

Scene::Scene() {
    setContentSize(Director::instance().getVisibleSize());
}

}  // namespace engine
