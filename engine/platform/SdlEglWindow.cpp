/*
 * Puts an OpenGL ES 2 context on an existing X11 window by calling EGL directly. attach() goes
 * from the window's X11 handles to an EGL display, a configuration matching the window's visual, a
 * surface and a context, which it leaves current on the calling thread. The handles live in Impl,
 * and swapping and the swap interval depend on a successful attach(). A failed attach() may leave
 * some handles set; the destructor releases them, so it must run before the SDL window is
 * destroyed.
 */
#include "engine/platform/SdlEglWindow.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <vector>

#include "engine/base/Log.h"

namespace engine {

struct SdlEglWindow::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;

    // The first configuration drawing to the window's own visual: SDL made the window with the screen's
    // default one, and a configuration of another depth could not show on it.
    EGLConfig configFor(unsigned long visual, const Format& format) const {
        // The sizes are minimums: asking for 8 bits also admits 10-bit configurations, which EGL
        // sorts ahead of 8-bit ones. Taking the first result could therefore miss the visual, so
        // all matches are fetched and compared.
        const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT,    EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,     format.colourBits, EGL_GREEN_SIZE,      format.colourBits,
                                 EGL_BLUE_SIZE,    format.colourBits, EGL_STENCIL_SIZE,    format.stencilBits,
                                 EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return nullptr;
        std::vector<EGLConfig> configs(size_t(count), nullptr);
        if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) return nullptr;
        for (EGLint i = 0; i < count; ++i) {
            EGLint id = 0;
            if (eglGetConfigAttrib(display, configs[size_t(i)], EGL_NATIVE_VISUAL_ID, &id) &&
                static_cast<unsigned long>(id) == visual)
                return configs[size_t(i)];
        }
        return nullptr;
    }
};

SdlEglWindow::SdlEglWindow() : impl_(std::make_unique<Impl>()) {}

SdlEglWindow::~SdlEglWindow() {
    Impl& m = *impl_;
    if (m.display == EGL_NO_DISPLAY) return;
    // A context or surface that is still current is only marked for deletion, so both are released
    // from the thread first.
    eglMakeCurrent(m.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m.context != EGL_NO_CONTEXT) eglDestroyContext(m.display, m.context);
    if (m.surface != EGL_NO_SURFACE) eglDestroySurface(m.display, m.surface);
    // The display stays initialised, as SDL's own would: the driver stays loaded until the process ends.
}

bool SdlEglWindow::attach(SDL_Window* window, const Format& format) {
    Impl& m = *impl_;
    SDL_SysWMinfo info;
    // SDL reads this version to learn the struct's layout, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        LOG_INFO("platform: the window is no X11 window; OpenGL through SDL");
        return false;
    }
    // SDL's own connection to the X server: the one its window lives on.
    m.display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, info.info.x11.display, nullptr);
    if (m.display == EGL_NO_DISPLAY || !eglInitialize(m.display, nullptr, nullptr)) {
        LOG_INFO("platform: EGL does not start on X11 (0x%x); OpenGL through SDL", unsigned(eglGetError()));
        // Tells the destructor that there is nothing to release.
        m.display = EGL_NO_DISPLAY;
        return false;
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) || !attributes.visual)
        return false;
    EGLConfig config = m.configFor(XVisualIDFromVisual(attributes.visual), format);
    if (!config || !eglBindAPI(EGL_OPENGL_ES_API)) {
        LOG_INFO("platform: EGL has no configuration for the window's visual; OpenGL through SDL");
        return false;
    }
    // For X11 the platform call takes a pointer to the window id, not the id itself, hence the
    // local copy.
    Window native = info.info.x11.window;
    m.surface = eglCreatePlatformWindowSurface(m.display, config, &native, nullptr);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    if (m.surface != EGL_NO_SURFACE) m.context = eglCreateContext(m.display, config, EGL_NO_CONTEXT, version);
    // A failed surface leaves the context unset, so this one test covers all three steps.
    if (m.context == EGL_NO_CONTEXT || !eglMakeCurrent(m.display, m.surface, m.surface, m.context)) {
        LOG_INFO("platform: no EGL context on the window (0x%x); OpenGL through SDL",
                 unsigned(eglGetError()));
        return false;
    }
    return true;
}

bool SdlEglWindow::setSwapInterval(int interval) {
    // EGL applies the interval to the surface current on this thread; 1 waits for one display
    // refresh per swap.
    return eglSwapInterval(impl_->display, interval) == EGL_TRUE;
}

void SdlEglWindow::swapBuffers() {
    eglSwapBuffers(impl_->display, impl_->surface);
}

}  // namespace engine
