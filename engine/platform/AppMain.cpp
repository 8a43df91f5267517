#include "engine/platform/AppMain.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>

#include "engine/base/HeapPolicy.h"
#include "engine/base/Log.h"
#include "engine/base/RequestRecording.h"
#include "engine/platform/DefaultScriptHost.h"
#include "engine/platform/ErrorQuote.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"

// The one place that chooses the platform: the browser (emscripten), the SDL2 desktop, or headless only.
#if VIMO_PLATFORM_WEB
#include "engine/platform/web/WebApp.h"
#include "engine/platform/web/WebScriptHost.h"
#elif VIMO_WITH_GL
#define VIMO_PLATFORM_SDL 1
#include <SDL.h>

#include "engine/audio/SdlMixerAudioEngine.h"
#include "engine/platform/SdlBackgroundWatch.h"
#include "engine/platform/SdlPlatform.h"
#endif

namespace engine {

namespace {

int failWith(const std::string& message) {
    std::fprintf(stderr, "vimo: %s\n", message.c_str());
    return 2;
}

bool isDirectory(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A given --assets folder is final: if it is missing, the start fails rather than falling through
// to another root. Otherwise the search based on the executable's path comes first and the hook's
// fallback last.
bool chooseAssetRoot(const CommandLineOptions& o, const char* argv0, const AppHooks& hooks,
                     std::string& error) {
    Files& files = Files::instance();
    if (!o.assets.empty()) {
        if (!isDirectory(o.assets)) {
            error = "assets folder '" + o.assets + "' does not exist";
            return false;
        }
        files.setAssetRoot(o.assets);
        return true;
    }
    if (files.findDefaultAssetRoot(argv0)) return true;
    if (!hooks.fallbackAssetRoot.empty() && isDirectory(hooks.fallbackAssetRoot)) {
        files.setAssetRoot(hooks.fallbackAssetRoot);
        return true;
    }
    error = "no assets folder found beside the executable; pass --assets DIR";
    return false;
}

// The player's progress: a folder this game alone may write, refused at once when it cannot be used.
bool openDataFolder(const CommandLineOptions& o, std::string& error) {
    const std::string dir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    if (!DataFolder::claim(dir, error)) return false;
    Settings::instance().open(dir);
    return true;
}

// Members are destroyed in reverse order, so the runner goes before the stream it was given.
struct Script {
    std::ifstream file;
    std::unique_ptr<ScriptRunner> runner;
};

// A script is a regular file or a pipe: a folder reads as nothing, and a device may never end.
bool scriptIsReadable(const std::string& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read the script " + quoteForError(path) + ": no such file";
        return false;
    }
    if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) return true;
    error = "the script " + quoteForError(path) + " is " + (S_ISDIR(st.st_mode) ? "a folder" : "a device") +
            ", not a file, a pipe or -";
    return false;
}

// Opens --script: a file is checked whole before anything runs; "-" is read as it arrives.
bool openScript(const CommandLineOptions& o, ScriptHost& host, Script& s, std::string& error) {
    if (o.script.empty()) return true;
    s.runner = std::make_unique<ScriptRunner>(host, std::cout);
    if (o.script == "-") {
        s.runner->streamFrom(std::cin);
        return true;
    }
    if (!scriptIsReadable(o.script, error)) return false;
    s.file.open(o.script, std::ios::binary);
    if (!s.file) {
        error = "cannot read the script '" + o.script + "'";
        return false;
    }
    if (!s.runner->loadAll(s.file)) {
        error = s.runner->error();
        return false;
    }
    return true;
}

bool launch(const CommandLineOptions& o, const AppHooks& hooks, std::string& error) {
    if (hooks.launch) return hooks.launch(o, error);
    if (o.level > 0) {
        error = "--level needs the game, and this executable has none built in";
        return false;
    }
    Director::instance().runWithScene(Scene::create().get());
    return true;
}

int finish(ScriptRunner* runner, const AppHooks& hooks) {
    if (hooks.shutdown) hooks.shutdown();
    Settings::instance().flush();
    if (runner && runner->failed()) return failWith(runner->error());
    return 0;
}

#if VIMO_PLATFORM_SDL
std::unique_ptr<SdlPlatform> gOffscreen;
SdlPlatform* gKeptOffscreen = nullptr;

// The window: frames paced to the frame interval, game time scaled by --speed.
int runWindowed(const CommandLineOptions& o, ScriptRunner* runner, const AppHooks& hooks) {
    SdlPlatform platform;
    SdlPlatform::Options po;
    po.partialRedraw = !o.fullRedraw;
    if (o.windowWidth > 0) {
        po.width = o.windowWidth;
        po.height = o.windowHeight;
    }
    if (!platform.init(po)) return failWith("cannot open the window (see the log line above)");
    std::string error;
    if (!launch(o, hooks, error)) return failWith(error);
    Director& d = Director::instance();
    SdlBackgroundWatch away(hooks.enterBackground, hooks.enterForeground);
    away.attach();
    RealClock clock;
    d.setClock(&clock);
    // The first frame draws at once, not a frame interval after the window opened.
    double last = clock.now() - d.getFrameInterval();
    double slept = 0;
    bool soundStarted = false;
    while (platform.pumpEvents()) {
        away.deliver();
        if (runner && !runner->beforeFrame()) break;
        double interval = d.getFrameInterval();
        double now = clock.now();
        while (now - last + 0.0005 < interval) {
            SDL_Delay(Uint32((interval - (now - last)) * 1000.0) + 1);
            now = clock.now();
        }
        double dt = std::min(now - last, platform.longestFrameTime(slept)) * o.speed;
        last = now;
        if (d.drawFrame(float(dt))) platform.present();
        // The sound device opens once the first frame is up (the menu needs no sound to be seen): the
        // window plays sound when there is a device, and stays silent when there is none.
        if (!soundStarted) {
            AudioEngine::takeOverFromSilent(SdlMixerAudioEngine::create());
            soundStarted = true;
        }
        // A script sleeps with the game only through its waits.
        slept = platform.sleepWhileIdle(
            clock.now() - last, o.speed,
            runner ? runner->secondsUntilNeeded() : std::numeric_limits<double>::infinity());
    }
    d.setClock(nullptr);
    away.detach();
    int status = finish(runner, hooks);
    AudioEngine::install(nullptr);
    return status;
}
#endif

int runHeadless(const CommandLineOptions& o, ScriptRunner* runner, const AppHooks& hooks) {
    Director& d = Director::instance();
    int w = o.windowWidth > 0 ? o.windowWidth : 720;
    int h = o.windowHeight > 0 ? o.windowHeight : 1280;
    if (o.render) {
#if VIMO_PLATFORM_SDL
        gOffscreen = SdlPlatform::createOffscreen(w, h);
        if (!gOffscreen)
            return failWith("--render: offscreen rendering is not available (see the log line above)");
#else
        return failWith("--render needs a build with GL");
#endif
    } else {
        d.setFrameSize(Size(float(w), float(h)));
    }
    HeadlessLoop loop(d.getFrameInterval());
    // Without a script nobody reads the frames: pace them to real time instead of spinning.
    if (o.speedGiven || !runner) loop.setPacing(o.speed);
    std::string error;
    if (!launch(o, hooks, error)) return failWith(error);
    loop.run(runner);
    int status = finish(runner, hooks);
#if VIMO_PLATFORM_SDL
    // The offscreen surface lives as long as the process: closing it would unload the GL driver while
    // its own bookkeeping is still allocated, which a leak checker then reports as leaks of no origin.
    gKeptOffscreen = gOffscreen.release();
#endif
    return status;
}

}  // namespace

int runApp(int argc, const char* const* argv, const AppHooks& hooks) {
    HeapPolicy::returnBigBlocks();
    CommandLineOptions o;
    std::string error;
    if (!CommandLine::parse(argc, argv, o, error)) return failWith(error);
    if (o.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (!chooseAssetRoot(o, argc > 0 ? argv[0] : "vimo", hooks, error)) return failWith(error);
    // Checking content reads no progress: it runs beside a game that holds the data folder.
    if (o.validate) {
        if (!hooks.validate) return failWith("--validate: this executable has no content validator built in");
        return hooks.validate(o);
    }
    if (!openDataFolder(o, error)) return failWith(error);
    if (o.hasSeed) srand48(o.seed);
    Director::instance().setFrameInterval(1.0 / o.fps);

    std::unique_ptr<ScriptHost> host = hooks.makeHost ? hooks.makeHost() : nullptr;
    if (!host) host = std::make_unique<DefaultScriptHost>();
#if VIMO_PLATFORM_WEB
    host = std::make_unique<WebScriptHost>(std::move(host));
#endif
    Script script;
    if (!openScript(o, *host, script, error)) return failWith(error);

    // Only a script reads what the game asked of the sound, the host and the analytics.
    RequestRecording::setEnabled(script.runner != nullptr);
    if (o.headless) return runHeadless(o, script.runner.get(), hooks);
#if VIMO_PLATFORM_WEB
    // The page's frames outlive this call (the browser calls back each frame), so the loop takes the
    // script and its host with it.
    WebApp::Start start;
    start.options = o;
    start.hooks = hooks;
    start.host = std::move(host);
    start.runner = std::move(script.runner);
    start.launch = &launch;
    if (!WebApp::start(std::move(start), error)) return failWith(error);
    return 0;
#elif VIMO_PLATFORM_SDL
    return runWindowed(o, script.runner.get(), hooks);
#else
    return failWith("no window support built; run with --headless");
#endif
}

}  // namespace engine
