// The vimo executable: the engine's command line, platform and script runner with the game plugged in
// through its application object and its script host.
#include <memory>

#include "app/vimo_AppDelegate.h"
#include "app/vimo_GameScriptHost.h"
#include "app/vimo_StartContent.h"
#include "engine/platform/AppMain.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"
#ifdef VIMO_HAS_EDITOR
#include "editor/vimo_EditorScriptHost.h"
#include "editor/vimo_LevelEditor.h"
#include "engine/scene/Scene.h"
#endif
#ifdef VIMO_HAS_VALIDATOR
#include <cstdio>

#include "AssetValidator.h"
#endif

int main(int argc, char** argv) {
    // Lives until the process ends: its destruction is the game's tear-down.
    std::unique_ptr<vimo_AppDelegate> app;
    engine::AppHooks hooks;
#ifdef VIMO_SOURCE_ASSETS
    hooks.fallbackAssetRoot = VIMO_SOURCE_ASSETS;
#endif
    hooks.launch = [&app](const engine::CommandLineOptions& options, std::string& error) {
        engine::Director& director = engine::Director::instance();
        error = vimo_StartContent::firstMissing(options.level);
        if (!error.empty()) return false;
        app = std::make_unique<vimo_AppDelegate>();
        if (!app->applicationDidFinishLaunching(director.getFrameSize(), options.level)) {
            error = "the game could not start";
            return false;
        }
        // The launch sets 60 frames a second; --fps asks for another rate on purpose.
        director.setFrameInterval(1.0 / options.fps);
        if (options.edit > 0) {
#ifdef VIMO_HAS_EDITOR
            director.replaceScene(vimo_LevelEditor::scene(options.edit).get());
#else
            error = "--edit: this vimo was built without its level editor (install libimgui-dev)";
            return false;
#endif
        }
        return true;
    };
#ifdef VIMO_HAS_VALIDATOR
    // Same checks and output as vimo-validate, on the asset folder the game would play from.
    hooks.validate = [](const engine::CommandLineOptions&) {
        const std::string& dir = engine::Files::instance().assetRoot();
        AssetValidator validator(dir);
        const auto& problems = validator.run();
        for (const std::string& line : problems) std::printf("%s\n", line.c_str());
        if (!problems.empty()) std::fprintf(stderr, "%zu problem(s) in %s\n", problems.size(), dir.c_str());
        return problems.empty() ? 0 : 1;
    };
#endif
#ifdef VIMO_HAS_EDITOR
    // The same answers as the game's host until the editor is opened.
    hooks.makeHost = [] { return std::make_unique<vimo_EditorScriptHost>(); };
#else
    hooks.makeHost = [] { return std::make_unique<vimo_GameScriptHost>(); };
#endif
    hooks.shutdown = [&app] { app.reset(); };
    hooks.enterBackground = [&app] {
        if (app) app->applicationDidEnterBackground();
    };
    hooks.enterForeground = [&app] {
        if (app) app->applicationWillEnterForeground();
    };
    return engine::runApp(argc, argv, hooks);
}
