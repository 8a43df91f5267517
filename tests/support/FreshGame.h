#pragma once

#include "app/vimo_AppDelegate.h"
#include "engine/armature/Armature.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"

namespace testsupport {

// A fresh game for the next test: the game's singletons destroyed as the app's tear-down destroys them,
// and the engine's caches emptied, since suites load armatures, pictures and layouts of the same names
// from asset roots of their own (a picture cached under another root would stand in for this one's).
inline void freshGame() {
    vimo_AppDelegate::destroySingletons();
    engine::ArmatureDataManager::instance().removeAll();
    engine::TextureCache::instance().removeAll();
    engine::ui::LayoutLoader::purge();
    engine::ui::UIAnimationManager::instance().purge();
}

}  // namespace testsupport
