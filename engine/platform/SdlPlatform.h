#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class Renderer;
class SdlEglWindow;

// The desktop platform on SDL2: a window (or SDL's offscreen driver for headless rendering), a GLES2
// context, the GL renderer attached to the Director, and input turned into the game's single touch and
// back key. One instance at a time.
class SdlPlatform {
public:
    struct Options {
        // The window's size in screen points (405 x 720 is the 720 x 1280 canvas scaled to fit a screen).
        int width = 405;
        int height = 720;
        // No window: SDL's offscreen driver (Mesa's EGL), the size being the frame's pixels.
        bool offscreen = false;
        bool vsync = true;
        // Where the frame survives a present, draw only the part that changed (see Renderer::setFrameKept).
        bool partialRedraw = true;
        // On X11: a plain window that shows at once, the GL driver loaded and a context of our own made on
        // it after (see SdlEglWindow). False: an OpenGL window made by SDL, shown once the driver is in.
        bool ownContext = true;
        // A window sets LP_NUM_THREADS for llvmpipe from its size when the environment does not.
        bool chooseRasteriserThreads = true;
        std::string title = "Vimo";
    };

    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Opens the window or offscreen surface, makes the GL context and renderer, sets the Director's
    // frame size and renderer. False (logged with SDL's reason) when any of it fails.
    bool init(const Options& options);
    // A ready offscreen platform of that many pixels (for --headless --render and golden tests); null
    // (logged) when there is no GL.
    static std::unique_ptr<SdlPlatform> createOffscreen(int widthPixels, int heightPixels);

    Renderer* renderer() const;
    // The drawable's size in pixels (larger than the window on high-DPI screens).
    Size framePixels() const;

    // Handles pending window events: mouse as the touch, Escape/Backspace as back, resizes. False once
    // the window was asked to close.
    bool pumpEvents();
    // Sleeps until an event arrives (left queued for pumpEvents) or the time is up.
    void waitForEvent(double seconds);
    // After a frame: when the Director has nothing to draw and nothing due before the next frame, sleeps
    // until input, a host call (Director::runOnMainThread wakes it) or the next timer is due; with
    // nothing scheduled, until one of the first two. Returns the real seconds it meant to sleep (0 when
    // it did not), for longestFrameTime.
    // sinceFrameStart: real seconds spent since the frame began; speed: game seconds per real second.
    // longest: game seconds the caller allows at most (a script waiting for its next command).
    double sleepWhileIdle(double sinceFrameStart, double speed = 1.0,
                          double longest = std::numeric_limits<double>::infinity());
    // The longest real time the next frame may take as its elapsed time. A stall (a breakpoint, a dragged
    // window) must not fast-forward the game, but a sleep the Director asked for is no stall: the frame
    // after it takes the whole sleep, so a timer it waited for is on time.
    double longestFrameTime(double slept) const;
    // Shows the frame just drawn (no-op offscreen: the frame stays readable for screenshots).
    void present();
    // The window's frame loop: events, Director::drawFrame with the real elapsed time, present, and
    // pacing to the Director's frame interval. Returns when the window closes or keepRunning says false.
    void runLoop(const std::function<bool()>& keepRunning = {});
    void requestQuit() { quit_ = true; }

    // "WxH" to a size; false for anything else.
    static bool parseWindowSize(const std::string& text, int& width, int& height);

private:
    bool openWindowWithOwnContext(const Options& options);
    bool openOpenGlWindow(const Options& options);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool quit_ = false;
};

}  // namespace engine
