// The vimo executable. Until the game's application object plugs in its hooks, it shows an empty scene.
#include "engine/platform/AppMain.h"

int main(int argc, char** argv) {
    engine::AppHooks hooks;
#ifdef VIMO_SOURCE_ASSETS
    hooks.fallbackAssetRoot = VIMO_SOURCE_ASSETS;
#endif
    return engine::runApp(argc, argv, hooks);
}
