#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/CommandLine.h"

namespace engine {

class ScriptHost;

// What the game plugs into the vimo executable. Every hook is optional: without any, vimo shows an empty
// scene that dumps as the "menu" screen.
struct AppHooks {
    // The asset root when neither --assets nor an assets/ folder beside (or above) the executable gives one.
    std::string fallbackAssetRoot;
    // Runs the game's launch sequence and its first scene (honouring --level). The Director, assets,
    // settings and seed are ready. False with a reason when content is missing: vimo exits 2.
    std::function<bool(const CommandLineOptions&, std::string& error)> launch;
    // The game's answer to the script runner; the default host when empty.
    std::function<std::unique_ptr<ScriptHost>()> makeHost;
    // --validate: checks every content file; returns the exit status. Without it --validate exits 2.
    std::function<int(const CommandLineOptions&)> validate;
    // Tear-down before exit (the game's singletons, in its order).
    std::function<void()> shutdown;
    // The app went to the background (window minimised, or sent away by the system) and came back to
    // the foreground. Called on the main thread between frames, once per change, by the windowed loop.
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
};

// The whole vimo executable: options, asset root, data folder, seed, platform (window, headless,
// offscreen rendering), the script, the exit status (0 done, 2 bad option, script line or content).
int runApp(int argc, const char* const* argv, const AppHooks& hooks);

}  // namespace engine
