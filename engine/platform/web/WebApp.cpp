#include "engine/platform/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/RequestRecording.h"
#include "engine/platform/ScriptHost.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/web/DataFolderSync.h"
#include "engine/platform/web/OpenAlAudioEngine.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Settings.h"

namespace engine {

namespace {

// A script's frames share each animation frame with the browser's own work and one drawing of the stage.
constexpr double kScriptSliceMs = 12.0;
// Not a single frame more than a stall of a quarter second: a hidden tab must not fast-forward the game.
constexpr double kLongestStep = 0.25;

// The page learns of the first frame the player can use, and of a script's end.
EM_JS(void, vimoTellFirstFrame, (), {
    if (Module['vimoFirstFrame']) Module['vimoFirstFrame']();
});
EM_JS(void, vimoTellScriptEnded, (int status, const char* error), {
    if (Module['vimoScriptEnded']) Module['vimoScriptEnded'](status, UTF8ToString(error));
});

}  // namespace

struct WebApp::Impl {
    explicit Impl(Start s) : start(std::move(s)) {}
    Start start;
    WebCanvas canvas;
    DataFolderSync data{start.options.dataDir.empty() ? defaultDataDir() : start.options.dataDir};
    RealClock realClock;
    VirtualClock scriptClock;
    double lastReal = 0;
    bool firstFrameTold = false;
    bool away = false;

    void tick() {
        canvas.followPage();
        if (start.runner)
            runScriptSlice();
        else
            runRealFrame();
        tellFirstFrame();
        data.poll();
    }

    void runRealFrame() {
        Director& d = Director::instance();
        double interval = d.getFrameInterval();
        double now = realClock.now();
        // A 120 Hz screen calls twice as often as the game draws.
        if (now - lastReal + 0.0005 < interval) return;
        double dt = std::min(now - lastReal, kLongestStep) * start.options.speed;
        lastReal = now;
        if (!d.isAnimating()) return;
        d.drawFrame(float(dt));
    }

    // The stage is drawn once, as the slice's last frame left it: drawing every frame of a script would
    // run it at the speed of the browser's drawing instead of the game's.
    void runScriptSlice() {
        Director& d = Director::instance();
        double began = emscripten_get_now();
        d.setStageDrawing(false);
        bool going = true;
        do {
            going = start.runner->beforeFrame();
            if (!going) break;
            double interval = d.getFrameInterval();
            scriptClock.advance(interval);
            d.drawFrame(float(interval));
        } while (emscripten_get_now() - began < kScriptSliceMs);
        d.setStageDrawing(true);
        d.drawNow();
        if (!going) endScript();
    }

    // A page cannot exit: at the end of a script (or its quit) the game stays open for the player, on
    // the real clock, with what the script played saved.
    void endScript() {
        ScriptRunner& r = *start.runner;
        int status = r.failed() ? 2 : 0;
        std::string error = r.failed() ? r.error() : "";
        if (r.failed()) std::fprintf(stderr, "vimo: %s\n", error.c_str());
        std::cout.flush();
        Settings::instance().flush();
        start.runner.reset();
        // The player plays on with no script to read what the game asks of sound, host and analytics.
        RequestRecording::setEnabled(false);
        Director::instance().setClock(&realClock);
        lastReal = realClock.now();
        vimoTellScriptEnded(status, error.c_str());
    }

    void tellFirstFrame() {
        if (firstFrameTold) return;
        Director& d = Director::instance();
        if (d.getFrameCount() == 0 || !d.getRunningScene() || d.isInTransition()) return;
        firstFrameTold = true;
        vimoTellFirstFrame();
    }

    static void onFrame(void* self) { static_cast<Impl*>(self)->tick(); }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        Impl& m = *static_cast<Impl*>(self);
        bool hidden = e->hidden != 0;
        if (hidden == m.away) return EM_FALSE;
        m.away = hidden;
        // Leaving the tab is the phone's going to the background: the game pauses its music and frames.
        const auto& hook = hidden ? m.start.hooks.enterBackground : m.start.hooks.enterForeground;
        if (hook) hook();
        if (hidden) Settings::instance().flush();
        m.lastReal = m.realClock.now();
        return EM_FALSE;
    }
};

WebApp::Impl* WebApp::app_ = nullptr;

bool WebApp::start(Start s, std::string& error) {
    // Lives as long as the page: the browser calls into it until the tab closes.
    auto* m = new Impl(std::move(s));
    if (!m->canvas.init()) {
        error = "the browser gives no WebGL 1 (see the log line above)";
        return false;
    }
    if (auto audio = OpenAlAudioEngine::create()) AudioEngine::install(std::move(audio));
    Director& d = Director::instance();
    d.setClock(m->start.runner ? static_cast<Clock*>(&m->scriptClock) : &m->realClock);
    if (!m->start.launch(m->start.options, m->start.hooks, error)) return false;
    app_ = m;
    m->lastReal = m->realClock.now();
    emscripten_set_visibilitychange_callback(m, EM_FALSE, &Impl::onVisibility);
    // 0: the browser's animation frames; true: this call does not return, so main's state stays alive.
    emscripten_set_main_loop_arg(&Impl::onFrame, m, 0, true);
    return true;
}

bool WebApp::runScript(const std::string& text, std::string& error) {
    if (!app_) {
        error = "the game has not started";
        return false;
    }
    if (app_->start.runner) {
        error = "a script is already running";
        return false;
    }
    auto runner = std::make_unique<ScriptRunner>(*app_->start.host, std::cout);
    std::istringstream in(text);
    if (!runner->loadAll(in)) {
        error = runner->error();
        return false;
    }
    app_->start.runner = std::move(runner);
    // A script typed into the console reads its dumps as one given in the address does: with the sound,
    // host and analytics requests since the previous dump, recorded from now on.
    RequestRecording::setEnabled(true);
    Director::instance().setClock(&app_->scriptClock);
    return true;
}

std::string WebApp::dump() {
    if (!app_) return "null";
    ScriptRunner reader(*app_->start.host, std::cout);
    return reader.dumpJson();
}

void WebApp::back() {
    Director::instance().queueBackKey();
}

}  // namespace engine

// What the page calls (exported from vimo.js as Module._vimo_web_*).
extern "C" {

EMSCRIPTEN_KEEPALIVE void vimo_web_back() {
    engine::WebApp::back();
}

// 1 when the script was taken; 0 with the reason on the console.
EMSCRIPTEN_KEEPALIVE int vimo_web_run_script(const char* text) {
    std::string error;
    if (engine::WebApp::runScript(text ? text : "", error)) return 1;
    std::fprintf(stderr, "vimo: %s\n", error.c_str());
    return 0;
}

// The dump as JSON text; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vimo_web_dump() {
    static std::string last;
    last = engine::WebApp::dump();
    return last.c_str();
}
}
