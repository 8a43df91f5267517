#pragma once

#include <memory>

struct SDL_Window;

namespace engine {

// An OpenGL ES 2 context of our own, through EGL, on an SDL window of the X11 driver that SDL made
// without OpenGL. SDL loads the GL driver before it shows an OpenGL window (on llvmpipe: the driver,
// LLVM, and a tour of every CPU core to learn their caches, 25 ms here); a plain window shows at once,
// and the driver loads once it is up.
class SdlEglWindow {
public:
    struct Format {
        int colourBits = 8;  // each of red, green and blue
        int stencilBits = 8;
    };

    SdlEglWindow();
    ~SdlEglWindow();
    SdlEglWindow(const SdlEglWindow&) = delete;
    SdlEglWindow& operator=(const SdlEglWindow&) = delete;

    // Loads the GL driver and makes the context current on the window. False (logged with EGL's reason)
    // when the window is not an X11 one or EGL has no configuration for its visual: the caller then makes
    // an OpenGL window through SDL instead.
    bool attach(SDL_Window* window, const Format& format);
    bool setSwapInterval(int interval);
    void swapBuffers();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
