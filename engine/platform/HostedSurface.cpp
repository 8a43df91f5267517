#include "engine/platform/HostedSurface.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/RenderTexture.h"

namespace engine {

HostedSurface::HostedSurface(Hooks hooks, RendererFactory factory)
    : hooks_(std::move(hooks)), factory_(std::move(factory)) {
#if VIMO_WITH_GL
    if (!factory_) factory_ = [] { return std::unique_ptr<Renderer>(GlRenderer::create()); };
#else
    // A build without GL draws nothing: frames, input and the life cycle still run.
    if (!factory_) factory_ = [] { return std::make_unique<Renderer>(); };
#endif
}

HostedSurface::~HostedSurface() {
    if (launched_ && hooks_.shutdown) hooks_.shutdown();
    Director& d = Director::instance();
    if (d.getRenderer() == renderer_.get()) d.setRenderer(nullptr);
}

// The old renderer's GL names belong to a context that is gone: the new one is made first, so that
// dropping the old one deletes nothing in the new context, and every picture and render target finds
// itself without a name there and is made again on its next draw.
bool HostedSurface::makeRenderer(std::string& error) {
    std::unique_ptr<Renderer> fresh = factory_();
    if (!fresh) {
        error = "no renderer can be made in the host's GL context (see the log line above)";
        return false;
    }
    Director::instance().setRenderer(fresh.get());
    renderer_ = std::move(fresh);
    return true;
}

bool HostedSurface::surfaceCreated(int widthPixels, int heightPixels, std::string& error) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        error = "the surface has no pixels (" + std::to_string(widthPixels) + " x " +
                std::to_string(heightPixels) + ")";
        return false;
    }
    if (!makeRenderer(error)) return false;
    ++creations_;
    Director& d = Director::instance();
    if (launched_) {
        d.setFrameSize(Size(float(widthPixels), float(heightPixels)));
        // Pictures upload again on their next draw; render targets have no file to come back from.
        const int redrawn = RenderTexture::redrawAll();
        LOG_INFO("surface: the GL context was made again (%d x %d); %d render targets drawn again",
                 widthPixels, heightPixels, redrawn);
        NotificationCenter::instance().post(kForegroundEvent);
        return true;
    }
    d.setFrameSize(Size(float(widthPixels), float(heightPixels)));
    if (!hooks_.launch || !hooks_.launch(d.getFrameSize(), error)) {
        if (error.empty()) error = "the game could not start";
        return false;
    }
    launched_ = true;
    lastFrame_ = clock_.now();
    return true;
}

void HostedSurface::surfaceChanged(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) return;
    Director::instance().setFrameSize(Size(float(widthPixels), float(heightPixels)));
}

bool HostedSurface::frame() {
    if (!launched_) return false;
    const double now = clock_.now();
    // A stall (the host's thread held up, a debugger) must not fast-forward the game.
    const double dt = std::clamp(now - lastFrame_, 0.0, 0.25);
    lastFrame_ = now;
    if (paused_) return false;
    Director::instance().drawFrame(float(dt));
    return true;
}

void HostedSurface::touch(TouchPhase phase, float xPixel, float yPixel) {
    Director& d = Director::instance();
    const Vec2 world = d.pixelToWorld({xPixel, yPixel});
    switch (phase) {
        case TouchPhase::Began:
            d.queueTouchBegan(world);
            break;
        case TouchPhase::Moved:
            d.queueTouchMoved(world);
            break;
        // The game has no use for a cancelled touch that differs from a release where it was lost.
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            d.queueTouchEnded(world);
            break;
    }
}

void HostedSurface::backKey() {
    Director::instance().queueBackKey();
}

void HostedSurface::pause() {
    if (paused_ || !launched_) return;
    paused_ = true;
    if (hooks_.enterBackground) hooks_.enterBackground();
}

void HostedSurface::resume() {
    if (!paused_) return;
    paused_ = false;
    // The time spent away is not game time.
    lastFrame_ = clock_.now();
    if (hooks_.enterForeground) hooks_.enterForeground();
}

}  // namespace engine
