#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class Clock;
class KeyDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

// The one display manager: design resolution and visible size, the frame loop, the running scene.
// Everything it drives runs on the thread that calls drawFrame.
class Director {
public:
    static Director& instance();
    // The Director, or null once the program's statics are being destroyed and it is gone: a platform
    // held by another static (the hosted library's surface) may close after it.
    static Director* instanceIfAlive();
    // Drops the scene, timers, actions and listeners: a fresh Director for the next test.
    static void reset();

    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;

    // The window or surface in pixels. Applies the fit rule: fit the width when
    // (H*720 - W*1280) / (W*720) >= 0 in single precision, else fit the height.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    bool fitsWidth() const { return fitWidth_; }
    // Design points per pixel inverse: pixels = points * getContentScale().
    float getContentScale() const { return scale_; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Window pixel (origin top-left, y down) to world point (origin bottom-left, y up).
    Vec2 pixelToWorld(Vec2 pixel) const;

    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double getFrameInterval() const { return frameInterval_; }

    // The time source; the Director does not own it. Null means frames are driven by drawFrame(dt) only.
    void setClock(Clock* clock) { clock_ = clock; }
    Clock* getClock() const { return clock_; }
    // Game time: the sum of every dt handed to drawFrame.
    double getTotalTime() const { return totalTime_; }
    uint64_t getFrameCount() const { return frames_; }

    void runWithScene(Scene* scene);
    // With fade, the old scene fades to black over 0.1 s before the new one enters (and fades in).
    void replaceScene(Scene* scene, bool fade = false);
    Scene* getRunningScene() const;

    // One frame: queued main-thread work, touches and keys, the scheduler, the action manager, a
    // pending scene change, then drawing when a renderer is attached and something could look different
    // since the last drawn frame. Returns whether it drew: when it did not, the last drawn frame still
    // shows the screen as it stands, and the platform neither presents nor redraws.
    bool drawFrame(float dt);

    // ---- drawing only what changed
    // Something on the stage may look different: the next frame draws. Nodes call it from their setters
    // (Node::markChanged); the platform calls it when the window's picture was lost (exposed, resized).
    void requestDraw() { drawRequested_ = true; }
    // A node's change (Node::markChanged): at once, or later when it lies under a dimming cover.
    void requestDrawFor(const Node* node);
    // A screen laid over the running one that dims what is beneath (a pause screen's black veil): the
    // changes beneath it are drawn at most once every `interval` seconds of game time, changes of the
    // cover itself (and input, scene changes, a lost picture) at once. One cover at a time; cleared by
    // clearDimmingCover (with that cover) and by a scene change.
    void setDimmingCover(const Node* cover, double interval);
    void clearDimmingCover(const Node* cover);
    // Whether the next frame would draw if nothing else changed before it: a change since the last drawn
    // frame, a scene fade in progress, or the debug overlay (its figures change every frame).
    bool needsDraw() const;
    // Frames that drew (drawFrame returned true) since the start.
    uint64_t getDrawnFrameCount() const { return drawnFrames_; }
    // Frames may run without drawing the stage (a script running many frames within one of the screen's):
    // the renderer stays attached for pictures drawn at run time, and what changed meanwhile is drawn by
    // the next frame that draws, or by drawNow().
    void setStageDrawing(bool on) { stageDrawing_ = on; }
    // Draws the stage as it stands, between frames, when it changed since the last drawn frame. True when
    // it drew.
    bool drawNow();
    // Draws now what changed under the dimming cover and waits for its turn (a screenshot shows the stage
    // as it stands). True when it drew.
    bool drawDimmedNow();
    // Seconds of game time the frame loop may sleep before the next frame has work to do, as far as the
    // scheduler and action manager know: 0 when anything runs every frame (an update, an action, a draw
    // to make, queued work or input), the time to the next timer otherwise, infinity when nothing is
    // scheduled at all. The platform still wakes for input and host calls.
    double idleSeconds() const;

    // Thread-safe: fn runs at the start of the next frame on the game thread.
    void runOnMainThread(std::function<void()> fn);
    // Called on the queueing thread each time runOnMainThread queued work: a frame loop that sleeps until
    // its next event sets it, so that a host call wakes it. Empty removes it.
    void setWorkArrivalHook(std::function<void()> hook);

    // Queued input from the platform, delivered at the start of the next frame.
    void queueTouchBegan(Vec2 world);
    void queueTouchMoved(Vec2 world);
    void queueTouchEnded(Vec2 world);
    void queueBackKey();

    // Stops and restarts frames (the app went to the background and came back).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void setRenderer(Renderer* r) {
        renderer_ = r;
        drawRequested_ = true;
    }
    Renderer* getRenderer() const { return renderer_; }

    // The black cover of a fading scene change, 0 (none) to 1 (fully black); drawn over the scene.
    float getTransitionFade() const;
    bool isInTransition() const;

    Scheduler& getScheduler();
    ActionManager& getActionManager();
    TouchDispatcher& getTouchDispatcher();
    KeyDispatcher& getKeyDispatcher();

private:
    Director();
    ~Director();
    void runQueuedWork();
    void deliverInput();
    void advanceSceneChange(float dt);
    void render();
    // Game seconds until what changed under the dimming cover is due to be drawn.
    double dimmedWait() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Size frameSize_{720, 1280};
    Size visibleSize_{720, 1280};
    float scale_ = 1.0f;
    bool fitWidth_ = true;
    double frameInterval_ = 1.0 / 60.0;
    Clock* clock_ = nullptr;
    double totalTime_ = 0;
    uint64_t frames_ = 0;
    uint64_t drawnFrames_ = 0;
    bool drawRequested_ = true;
    const Node* dimmingCover_ = nullptr;
    double dimmedInterval_ = 0;
    bool changedBeneathCover_ = false;
    double lastDrawTime_ = 0;
    bool stageDrawing_ = true;
    bool animating_ = true;
    Renderer* renderer_ = nullptr;
};

}  // namespace engine
