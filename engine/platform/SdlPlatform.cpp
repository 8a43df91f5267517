#include "engine/platform/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/SdlEglWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {

// Keeps the GL driver's libraries mapped until the process ends. SDL unloads them when its last GL window
// closes; the driver's own bookkeeping, still allocated, then looks like leaks of unknown origin to the
// leak checker, and a later window would load the whole driver again.
void pinGlDriver() {
    // Must run once the context exists, since the driver's libraries are looked for among those
    // already loaded.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name, which matches none of the parts
            // below.
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"dri", "EGL", "GLES", "gallium", "glapi", "LLVM", "gbm"}) {
                if (name.find(part) != std::string::npos) {
                    // RTLD_NOLOAD loads nothing new; it reopens a library already mapped, and
                    // RTLD_NODELETE makes it stay mapped. The handle can be dropped because the
                    // flag outlives it.
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            // Zero tells dl_iterate_phdr to go on to the next library; any other value would end
            // the walk.
            return 0;
        },
        nullptr);
}

// An SDL event of the game's own that wakes a frame loop sleeping in SDL_WaitEvent when a host call was
// queued from another thread. At most one is queued at a time.
struct WakeUp {
    Uint32 type = Uint32(-1);
    std::atomic<bool> queued{false};

    void send() {
        if (type == Uint32(-1) || queued.exchange(true)) return;
        SDL_Event e{};
        e.type = type;
        if (SDL_PushEvent(&e) != 1) queued = false;
    }
};

// Asks EGL to keep the window's back buffer as it was after each present, so that a frame may draw only
// what changed since the last one. False where the context is not EGL's or the surface cannot keep it
// (GLX, for one): every frame is then drawn whole.
bool keepWindowBackBuffer() {
    // Only when SDL loaded EGL itself: looking EGL's functions up through GLX hands out dummies.
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!egl) return false;
    using CurrentDisplay = void* (*)();
    using CurrentSurface = void* (*)(int);
    using SurfaceAttrib = unsigned (*)(void*, void*, int, int);
    auto currentDisplay = reinterpret_cast<CurrentDisplay>(dlsym(egl, "eglGetCurrentDisplay"));
    auto currentSurface = reinterpret_cast<CurrentSurface>(dlsym(egl, "eglGetCurrentSurface"));
    auto surfaceAttrib = reinterpret_cast<SurfaceAttrib>(dlsym(egl, "eglSurfaceAttrib"));
    bool kept = false;
    if (currentDisplay && currentSurface && surfaceAttrib) {
        constexpr int kDraw = 0x3059, kSwapBehavior = 0x3093, kBufferPreserved = 0x3094;
        void* display = currentDisplay();
        void* surface = currentSurface(kDraw);
        kept = display && surface && surfaceAttrib(display, surface, kSwapBehavior, kBufferPreserved) == 1;
    }
    dlclose(egl);
    return kept;
}

Uint32 windowFlags(const SdlPlatform::Options& options) {
    if (options.offscreen) return SDL_WINDOW_HIDDEN;
    return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
}

// Mesa's software rasteriser (llvmpipe) starts one thread per core. In a phone-sized window a frame is a
// few hundred thousand pixels, split into tiles too few to keep many threads busy: waking them costs more
// CPU than they save (docs/performance.md has the figures). So, unless the player set LP_NUM_THREADS,
// the window asks for one rasteriser thread per kPixelsPerRasteriserThread pixels. Other drivers do not
// read the variable. It must be set before the driver starts, i.e. before the window's GL context.
constexpr double kPixelsPerRasteriserThread = 400000;
constexpr int kMostRasteriserThreads = 4;

void chooseRasteriserThreads(int widthPoints, int heightPoints) {
    if (std::getenv("LP_NUM_THREADS")) return;
    double pixels = double(std::max(1, widthPoints)) * double(std::max(1, heightPoints));
    int threads = std::clamp(int(std::ceil(pixels / kPixelsPerRasteriserThread)), 1, kMostRasteriserThreads);
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    LOG_INFO("platform: %d software rasteriser thread(s) for a %dx%d window (LP_NUM_THREADS sets others)",
             threads, widthPoints, heightPoints);
}

}  // namespace

struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The window's context when it is our own (X11); SDL's context otherwise.
    std::unique_ptr<SdlEglWindow> egl;
    std::unique_ptr<GlRenderer> renderer;
    bool offscreen = false;
    bool vsync = false;
    bool mouseDown = false;
    // Shared with the Director's hook, which a host thread may still be calling while this closes.
    std::shared_ptr<WakeUp> wakeUp;

    ~Impl() {
        // A platform held by a static (the hosted library's surface) closes after the Director is gone:
        // then there is no hook or renderer of ours left to take back.
        if (Director* d = Director::instanceIfAlive()) {
            if (wakeUp) d->setWorkArrivalHook({});
            if (renderer && d->getRenderer() == renderer.get()) d->setRenderer(nullptr);
        }
        renderer.reset();
        egl.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // SDL's video (and the GL driver under it) stays loaded until the process ends: a later platform
        // reuses it, and unloading the driver early only turns its own bookkeeping into apparent leaks.
    }

    Size drawable() const {
        int w = 0, h = 0;
        if (window) SDL_GL_GetDrawableSize(window, &w, &h);
        return {float(w), float(h)};
    }

    // Mouse positions come in window points; the Director converts pixels of the drawable.
    Vec2 toWorld(int x, int y) const {
        // Example: in a 405 x 720 window with an 810 x 1440 drawable, the point (100, 200) becomes
        // the pixel (200, 400). Starting at 1 and clamping to 1 keeps the division away from zero.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        Size px = drawable();
        Vec2 pixel{float(x) * px.width / float(std::max(ww, 1)),
                   float(y) * px.height / float(std::max(wh, 1))};
        return Director::instance().pixelToWorld(pixel);
    }
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SdlPlatform::~SdlPlatform() = default;

bool SdlPlatform::init(const Options& options) {
    impl_->offscreen = options.offscreen;
    // Offscreen wins over whatever SDL_VIDEODRIVER the environment names.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // An OpenGL ES context on X11 through EGL: the GLX path first makes and drops a probing context to
    // list its extensions, which keeps the window from showing for a few tens of milliseconds. Normal
    // priority, so SDL_VIDEO_X11_FORCE_EGL=0 in the environment still picks GLX.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Offscreen (tests, benchmarks, headless pictures) keeps the driver's own choice.
    if (!options.offscreen && options.chooseRasteriserThreads)
        chooseRasteriserThreads(options.width, options.height);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LOG_ERROR("platform: SDL video does not start: %s", SDL_GetError());
        return false;
    }
    impl_->wakeUp = std::make_shared<WakeUp>();
    impl_->wakeUp->type = SDL_RegisterEvents(1);
    Director::instance().setWorkArrivalHook([wake = impl_->wakeUp] { wake->send(); });
    const bool ownContext = !options.offscreen && options.ownContext && openWindowWithOwnContext(options);
    if (!ownContext && !openOpenGlWindow(options)) return false;
    pinGlDriver();
    bool vsync = !options.offscreen && options.vsync;
    impl_->vsync = vsync && (impl_->egl ? impl_->egl->setSwapInterval(1) : SDL_GL_SetSwapInterval(1) == 0);
    impl_->renderer = GlRenderer::create();
    if (!impl_->renderer) return false;
    // Offscreen nothing is ever presented: the frame stays as drawn.
    bool kept = options.offscreen || keepWindowBackBuffer();
    impl_->renderer->setFrameKept(kept && options.partialRedraw);
    LOG_INFO("platform: %s",
             kept && options.partialRedraw ? "frames draw only what changed" : "every frame is drawn whole");
    Director& d = Director::instance();
    d.setFrameSize(framePixels());
    d.setRenderer(impl_->renderer.get());
    return true;
}

bool SdlPlatform::openWindowWithOwnContext(const Options& options) {
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") return false;
    impl_->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), windowFlags(options));
    if (!impl_->window) return false;
    auto egl = std::make_unique<SdlEglWindow>();
    if (egl->attach(impl_->window, SdlEglWindow::Format{})) {
        impl_->egl = std::move(egl);
        return true;
    }
    egl.reset();
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    return false;
}

bool SdlPlatform::openOpenGlWindow(const Options& options) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, options.width), std::max(1, options.height),
                                     SDL_WINDOW_OPENGL | windowFlags(options));
    if (!impl_->window) {
        LOG_ERROR("platform: no window: %s", SDL_GetError());
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        LOG_ERROR("platform: no OpenGL ES 2 context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    return true;
}

std::unique_ptr<SdlPlatform> SdlPlatform::createOffscreen(int widthPixels, int heightPixels) {
    auto p = std::make_unique<SdlPlatform>();
    Options o;
    o.width = widthPixels;
    o.height = heightPixels;
    o.offscreen = true;
    if (!p->init(o)) return nullptr;
    return p;
}

Renderer* SdlPlatform::renderer() const {
    return impl_->renderer.get();
}

Size SdlPlatform::framePixels() const {
    return impl_->drawable();
}

bool SdlPlatform::pumpEvents() {
    Director& d = Director::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !impl_->mouseDown) {
                    impl_->mouseDown = true;
                    d.queueTouchBegan(impl_->toWorld(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (impl_->mouseDown) d.queueTouchMoved(impl_->toWorld(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && impl_->mouseDown) {
                    impl_->mouseDown = false;
                    d.queueTouchEnded(impl_->toWorld(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F3 && impl_->renderer)
                    impl_->renderer->setDebugOverlay(!impl_->renderer->isDebugOverlayOn());
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                      e.key.keysym.sym == SDLK_AC_BACK))
                    d.queueBackKey();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) d.setFrameSize(framePixels());
                // Uncovered or shown again: the window system may have lost the last frame's pixels.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    d.requestDraw();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) d.stopAnimation();
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) d.startAnimation();
                break;
            default:
                if (impl_->wakeUp && e.type == impl_->wakeUp->type) impl_->wakeUp->queued = false;
                break;
        }
    }
    return !quit_;
}

void SdlPlatform::waitForEvent(double seconds) {
    // Beyond a day (infinity included: nothing is scheduled) only an event ends the wait.
    if (!(seconds < 86400.0)) {
        SDL_WaitEvent(nullptr);
        return;
    }
    int ms = int(seconds * 1000.0);
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

double SdlPlatform::sleepWhileIdle(double sinceFrameStart, double speed, double longest) {
    Director& d = Director::instance();
    double idle = std::min(d.idleSeconds(), longest) / std::max(speed, 1e-6);
    if (!(idle > d.getFrameInterval())) return 0;
    waitForEvent(idle - sinceFrameStart);
    return idle;
}

double SdlPlatform::longestFrameTime(double slept) const {
    constexpr double kStallLimit = 0.25;
    return std::max(kStallLimit, slept + Director::instance().getFrameInterval());
}

void SdlPlatform::present() {
    if (impl_->offscreen || !impl_->window) return;
    if (impl_->egl)
        impl_->egl->swapBuffers();
    else
        SDL_GL_SwapWindow(impl_->window);
    if (impl_->renderer) impl_->renderer->markPresented();
}

void SdlPlatform::runLoop(const std::function<bool()>& keepRunning) {
    Director& d = Director::instance();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double slept = 0;
    while (pumpEvents() && (!keepRunning || keepRunning())) {
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = double(now - last) / double(frequency);
        dt = std::min(dt, longestFrameTime(slept));
        double interval = d.getFrameInterval();
        if (dt + 0.0005 < interval) {
            SDL_Delay(Uint32((interval - dt) * 1000.0));
            continue;
        }
        last = now;
        if (!d.isAnimating()) {
            SDL_Delay(50);
            continue;
        }
        if (d.drawFrame(float(dt))) present();
        slept = sleepWhileIdle(double(SDL_GetPerformanceCounter() - last) / double(frequency));
    }
}

bool SdlPlatform::parseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char tail = 0;
    // The %c catches trailing text: "720x1280" converts two fields and passes, "720x1280px"
    // converts three and fails, "720" only one. Sides from 1 to 16384 are accepted, and width and
    // height stay untouched on false.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 16384 ||
        h > 16384)
        return false;
    width = w;
    height = h;
    return true;
}

}  // namespace engine
