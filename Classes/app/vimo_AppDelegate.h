#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Scene;
}

// The application object: the launch sequence (analytics, the host's launch advertisement, frame rate
// and design canvas, first-run defaults, sound table, the first scene), the app going to the
// background and coming back, and the tear-down of the game's singletons in a fixed order.
class vimo_AppDelegate {
public:
    vimo_AppDelegate() = default;
    ~vimo_AppDelegate();
    vimo_AppDelegate(const vimo_AppDelegate&) = delete;
    vimo_AppDelegate& operator=(const vimo_AppDelegate&) = delete;

    // Runs the launch sequence for a window of that many pixels. The first scene is the main menu, or
    // with a level > 0 the loading screen into that level, as the level map opens it. Answers success.
    bool applicationDidFinishLaunching(engine::Size framePixels, int level = 0);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // The four kind tables, read once; the main menu reads them before any level is opened.
    static void loadKindTables();
    // Destroys the game's singletons (tables, level data, player data, the animation pool, the tutorial,
    // sound, names), each recreated empty on its next use. The tear-down runs it, and so does every test
    // that starts from a fresh game, so a singleton added to the game is reset in one place.
    static void destroySingletons();

private:
    static engine::RefPtr<engine::Scene> firstScene(int level);

    bool launched_ = false;
};
