#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/runtime/Clock.h"

namespace engine {

class Renderer;

// The game on a surface and a frame loop that a host owns: Android's GL surface view, whose renderer
// thread calls in for every frame and hands over touches and the back key, or the desktop JVM test that
// plays the host's part. Everything here runs on that one thread.
//
// The host's context may be lost at any time (an Android app sent to the background loses it). The
// next surface creation is then a second initialisation: every GL object is made again and the
// engine posts "event_come_to_foreground".
class HostedSurface {
public:
    struct Hooks {
        // The game's launch sequence and first scene, for a surface of that many pixels. False with a
        // reason when it cannot start.
        std::function<bool(Size framePixels, std::string& error)> launch;
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
        // The game's tear-down.
        std::function<void()> shutdown;
    };

    // Makes a renderer in the context current on the calling thread; null when it cannot. The GLES2
    // renderer by default; tests may hand in another.
    using RendererFactory = std::function<std::unique_ptr<Renderer>()>;

    explicit HostedSurface(Hooks hooks, RendererFactory factory = {});
    ~HostedSurface();
    HostedSurface(const HostedSurface&) = delete;
    HostedSurface& operator=(const HostedSurface&) = delete;

    static constexpr const char* kForegroundEvent = "event_come_to_foreground";

    // The host made its drawing surface, with a fresh GL context current. The first time the game
    // launches; every later time the GL objects are made again in the new context. False with a reason
    // when no renderer can be made or the game does not start.
    bool surfaceCreated(int widthPixels, int heightPixels, std::string& error);
    // The same context, another size (the fit rule is applied again).
    void surfaceChanged(int widthPixels, int heightPixels);
    // One frame with the real time since the previous one; false before the game has launched.
    bool frame();

    enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };
    // A touch in surface pixels (origin top-left, y down), delivered with the next frame.
    void touch(TouchPhase phase, float xPixel, float yPixel);
    void backKey();
    // The app leaves and comes back; frames stop and start with it.
    void pause();
    void resume();

    bool launched() const { return launched_; }
    int surfaceCreations() const { return creations_; }

private:
    bool makeRenderer(std::string& error);

    Hooks hooks_;
    RendererFactory factory_;
    std::unique_ptr<Renderer> renderer_;
    RealClock clock_;
    double lastFrame_ = -1;
    bool launched_ = false;
    bool paused_ = false;
    int creations_ = 0;
};

}  // namespace engine
