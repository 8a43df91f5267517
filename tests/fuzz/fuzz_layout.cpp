// The UI layout loader on arbitrary bytes, read as the pause screen's layout against the shipped pictures:
// the tree is built, laid out in a scene and every UI animation the file names is played to its end.
#include <cstddef>
#include <cstdint>

#include "FuzzAssets.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzzassets::install();
        return true;
    }();
    (void)ready;
    const char* const file = "Paused_UI.ExportJson";
    fuzzassets::serve(file, data, size);
    engine::ui::LayoutLoader::purge();
    engine::ui::UIAnimationManager::instance().purge();
    engine::Director::reset();
    auto scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    if (auto tree = engine::ui::LayoutLoader::load(file)) {
        scene->addChild(tree.get());
        for (const char* name : {"Add", "Remove", "on", "star"})
            engine::ui::UIAnimationManager::instance().play(file, name);
        for (int frame = 0; frame < 90; ++frame) engine::Director::instance().drawFrame(1.0f / 60.0f);
    }
    engine::Director::reset();
    // Pictures the shipped layouts name stay decoded between runs; names made up by inputs do not pile up.
    static int runs = 0;
    if (++runs % 1000 == 0) engine::TextureCache::instance().removeAll();
    return 0;
}
