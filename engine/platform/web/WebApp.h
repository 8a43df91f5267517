#pragma once

#include <memory>
#include <string>

#include "engine/platform/AppMain.h"
#include "engine/platform/CommandLine.h"

namespace engine {

class ScriptHost;
class ScriptRunner;

// The game in a browser page. The browser owns the frame loop: start() sets up the canvas, sound and the
// first scene, then hands the loop to the browser (emscripten_set_main_loop) and never returns. Each
// animation frame runs the game on the real clock, paced to the frame interval as in the window; while a
// script runs, frames run on the virtual clock of the headless mode (exactly one frame interval each), as
// many as fit in a short slice of the animation frame, so that a script plays the same game as
// `vimo --headless`. The page reaches the game through the C functions at the end of WebApp.cpp.
class WebApp {
public:
    using Launch = bool (*)(const CommandLineOptions&, const AppHooks&, std::string& error);

    struct Start {
        CommandLineOptions options;
        AppHooks hooks;
        Launch launch = nullptr;
        std::unique_ptr<ScriptHost> host;
        std::unique_ptr<ScriptRunner> runner;  // null without --script
    };

    // False with a reason when there is no WebGL or the game cannot start; otherwise does not return.
    static bool start(Start start, std::string& error);

    // The page's script hook: runs the commands of `text` as --script does, dumps on the console. False
    // with a reason for a bad line, or while another script runs.
    static bool runScript(const std::string& text, std::string& error);
    // The dump object of this moment (what `dump -` prints), for the page.
    static std::string dump();
    // The browser's back (history back, or Escape) as the phone's back key.
    static void back();

private:
    struct Impl;
    static Impl* app_;
};

}  // namespace engine
