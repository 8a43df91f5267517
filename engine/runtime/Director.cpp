/*
 * Runs the game one frame at a time. drawFrame takes the queued work and input, updates the
 * scheduler and the actions, carries out a requested scene change and then draws, but only when
 * something on screen calls for it. The queues behind one mutex are how work and input wait for
 * that frame; the rest of the state is used without a lock and belongs to the thread that calls
 * drawFrame. A scene change is only noted when asked for and happens near the end of a frame, at
 * once or between a fade to black and a fade back.
 */
#include "engine/runtime/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/HeapPolicy.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/KeyDispatcher.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr double kFadeSeconds = 0.1;
// Slack for comparing summed frame times: six steps of 1/60 s can add up to a hair under 0.1,
// which would cost a fade one more frame.
constexpr double kTolerance = 1e-4;

enum class InputKind { Began, Moved, Ended, Back };
struct InputEvent {
    InputKind kind;
    Vec2 location;
};
enum class Fade { None, Out, In };
}  // namespace

struct Director::Impl {
    Scheduler scheduler;
    ActionManager actions;
    TouchDispatcher touches;
    KeyDispatcher keys;
    RefPtr<Scene> running;
    // Waits for advanceSceneChange. A later request overwrites it, so the last scene asked for
    // wins, even while the fade out is under way.
    RefPtr<Scene> pending;
    bool pendingFade = false;
    Fade fade = Fade::None;
    double fadeElapsed = 0;
    // True while fading in on a scene that was really swapped in, which is still owed its
    // onEnterTransitionDidFinish.
    bool fadeSwapped = false;

    // Guards mainThreadWork, workArrived and input.
    std::mutex queueMutex;
    std::vector<std::function<void()>> mainThreadWork;
    std::function<void()> workArrived;
    std::vector<InputEvent> input;
};

namespace {
// Set when the static Director is destroyed at the program's end; never cleared.
bool gDirectorGone = false;
}  // namespace

Director& Director::instance() {
    static Director director;
    return director;
}

// Makes the Director if there is none yet; null comes back only once it has been destroyed, so
// code that runs during the program's end can ask without touching a dead object.
Director* Director::instanceIfAlive() {
    return gDirectorGone ? nullptr : &instance();
}

Director::Director() : impl_(std::make_unique<Impl>()) {
    setFrameSize({720, 1280});
}

Director::~Director() {
    gDirectorGone = true;
}

void Director::reset() {
    Director& d = instance();
    Impl& m = *d.impl_;
    if (m.running) {
        // Moved out first: while the old scene exits, getRunningScene already answers null, and
        // this reference keeps the scene alive through cleanup.
        RefPtr<Scene> old = std::move(m.running);
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    m.pending.reset();
    m.pendingFade = false;
    m.fade = Fade::None;
    m.fadeElapsed = 0;
    m.fadeSwapped = false;
    m.touches.removeAll();
    m.keys.removeAll();
    m.scheduler.removeAll();
    m.actions.removeAll();
    {
        std::lock_guard lock(m.queueMutex);
        m.mainThreadWork.clear();
        m.input.clear();
    }
    d.setFrameSize({720, 1280});
    d.frameInterval_ = 1.0 / 60.0;
    d.clock_ = nullptr;
    d.totalTime_ = 0;
    d.frames_ = 0;
    d.drawnFrames_ = 0;
    d.drawRequested_ = true;
    d.stageDrawing_ = true;
    d.animating_ = true;
    d.renderer_ = nullptr;
}

// ---------------------------------------------------------------- design resolution

void Director::setFrameSize(Size pixels) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // the previous size then stays in force.
    if (!(pixels.width > 0) || !(pixels.height > 0)) {
        LOG_ERROR("setFrameSize: the window must have a positive size, got %gx%g", pixels.width,
                  pixels.height);
        return;
    }
    frameSize_ = pixels;
    drawRequested_ = true;
    float w = pixels.width, h = pixels.height;
    // Single precision on purpose: the start-up rule is stated for float arithmetic, and a screen of
    // exactly 9:16 must come out as 0 (fit the width), not as a tiny negative.
    float aspect = (h * kDesignWidth - w * kDesignHeight) / (w * kDesignWidth);
    // A window taller in proportion than the design keeps the design width and shows more height;
    // a wider one keeps the design height and shows more width. Either way the whole design area
    // fits.
    fitWidth_ = aspect >= 0.0f;
    if (fitWidth_) {
        scale_ = w / kDesignWidth;
        visibleSize_ = Size(kDesignWidth, h / scale_);
    } else {
        scale_ = h / kDesignHeight;
        visibleSize_ = Size(w / scale_, kDesignHeight);
    }
}

// Pixels count down from the top, world points up from the bottom. With a scale of 2 and a visible
// height of 1280, pixel (100, 200) becomes (50, 1180).
Vec2 Director::pixelToWorld(Vec2 pixel) const {
    return {pixel.x / scale_, visibleSize_.height - pixel.y / scale_};
}

// ---------------------------------------------------------------- scenes

Scene* Director::getRunningScene() const {
    return impl_->running.get();
}

// The first scene enters inside this call; with a scene already running the request becomes a
// change without fade and waits for the frame.
void Director::runWithScene(Scene* scene) {
    if (!scene) {
        LOG_ERROR("runWithScene: null scene ignored");
        return;
    }
    Impl& m = *impl_;
    if (m.running) {
        replaceScene(scene, false);
        return;
    }
    m.running = scene;
    drawRequested_ = true;
    scene->setContentSize(visibleSize_);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, bool fade) {
    if (!scene) {
        LOG_ERROR("replaceScene: null scene ignored");
        return;
    }
    Impl& m = *impl_;
    if (!m.running) {
        runWithScene(scene);
        return;
    }
    // Only noted here, so a scene that asks for its successor from its own callback is not torn
    // down in the middle of it. Asking for the running scene cancels a change still waiting.
    m.pending = scene;
    m.pendingFade = fade;
}

// Opacity of the black cover: it rises from 0 to 1 on the way out and falls back on the way in, so
// 0.05 s into the fade out gives 0.5.
float Director::getTransitionFade() const {
    const Impl& m = *impl_;
    double f = std::clamp(m.fadeElapsed / kFadeSeconds, 0.0, 1.0);
    if (m.fade == Fade::Out) return float(f);
    if (m.fade == Fade::In) return float(1.0 - f);
    return 0.0f;
}

bool Director::isInTransition() const {
    return impl_->fade != Fade::None;
}

namespace {
void swapScenes(RefPtr<Scene>& running, RefPtr<Scene> next, TouchDispatcher& touches, Size visible) {
    // A finger held across the change belongs to the old scene's buttons: cancel it for them.
    touches.cancelAll();
    RefPtr<Scene> old = std::move(running);
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    running = std::move(next);
    running->setContentSize(visible);
    running->onEnter();
    // Must go before removeUnused, which drops only pictures that nothing but the cache holds: the
    // old scene's nodes would still count as holders.
    old.reset();
    // What only the screen that left showed goes now, and the heap's room with it: the next screen's
    // pictures were loaded when it was made.
    TextureCache::instance().removeUnused();
    HeapPolicy::returnFreeRoom();
}
}  // namespace

void Director::advanceSceneChange(float dt) {
    Impl& m = *impl_;
    if (m.fade == Fade::Out) {
        m.fadeElapsed += dt;
        if (m.fadeElapsed + kTolerance < kFadeSeconds) return;
        RefPtr<Scene> next = std::move(m.pending);
        // Starting the fade in from zero makes this frame's cover fully black, which hides the
        // swap itself.
        m.fadeElapsed = 0;
        m.fade = Fade::In;
        m.fadeSwapped = next && next != m.running;  // else asked meanwhile to stay: just fade back in
        if (m.fadeSwapped) {
            clearDimmingCover(dimmingCover_);
            swapScenes(m.running, next, m.touches, visibleSize_);
        }
        return;
    }
    if (m.fade == Fade::In) {
        m.fadeElapsed += dt;
        if (m.fadeElapsed + kTolerance < kFadeSeconds) return;
        m.fade = Fade::None;
        m.fadeElapsed = 0;
        RefPtr<Scene> shown = m.running;
        // A scene that never left gets no second notice.
        if (m.fadeSwapped) shown->onEnterTransitionDidFinish();
        m.fadeSwapped = false;
    }
    // Also reached in the frame a fade in ends, so a scene asked for during that fade starts its
    // change without losing a frame.
    if (!m.pending) return;
    if (m.pending == m.running) {
        m.pending.reset();
        return;
    }
    if (m.pendingFade) {
        // The fade starts now and counts from the next frame: 0.1 s out, the change, 0.1 s in.
        m.fade = Fade::Out;
        m.fadeElapsed = 0;
        return;
    }
    RefPtr<Scene> next = std::move(m.pending);
    // Passing the current cover clears whichever one is set, before the scene it may belong to is
    // torn down.
    clearDimmingCover(dimmingCover_);
    swapScenes(m.running, next, m.touches, visibleSize_);
    drawRequested_ = true;
    RefPtr<Scene> shown = m.running;
    shown->onEnterTransitionDidFinish();
}

// ---------------------------------------------------------------- frame

void Director::runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::function<void()> wake;
    {
        std::lock_guard lock(impl_->queueMutex);
        impl_->mainThreadWork.push_back(std::move(fn));
        wake = impl_->workArrived;
    }
    // Called after the lock is released, so the hook may itself queue work without deadlock, and
    // after the push, so whoever it wakes finds the work.
    if (wake) wake();
}

void Director::setWorkArrivalHook(std::function<void()> hook) {
    std::lock_guard lock(impl_->queueMutex);
    impl_->workArrived = std::move(hook);
}

// The point is stored as given, so callers convert window pixels with pixelToWorld first. Touches
// and the back key share one queue and keep their order.
void Director::queueTouchBegan(Vec2 world) {
    std::lock_guard lock(impl_->queueMutex);
    impl_->input.push_back({InputKind::Began, world});
}

void Director::queueTouchMoved(Vec2 world) {
    std::lock_guard lock(impl_->queueMutex);
    impl_->input.push_back({InputKind::Moved, world});
}

void Director::queueTouchEnded(Vec2 world) {
    std::lock_guard lock(impl_->queueMutex);
    impl_->input.push_back({InputKind::Ended, world});
}

void Director::queueBackKey() {
    std::lock_guard lock(impl_->queueMutex);
    impl_->input.push_back({InputKind::Back, {}});
}

void Director::runQueuedWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(impl_->queueMutex);
        work.swap(impl_->mainThreadWork);
    }
    // Work queued by this work runs in the next frame.
    for (auto& fn : work) fn();
}

void Director::deliverInput() {
    std::vector<InputEvent> input;
    {
        std::lock_guard lock(impl_->queueMutex);
        // The lock covers only the swap, so a handler may queue input itself; that arrives in the
        // next frame.
        input.swap(impl_->input);
    }
    // A touch or a key may press a button, whose look changes: draw what it did, whatever it was.
    if (!input.empty()) drawRequested_ = true;
    for (auto& e : input) {
        switch (e.kind) {
            case InputKind::Began:
                impl_->touches.touchBegan(e.location);
                break;
            case InputKind::Moved:
                impl_->touches.touchMoved(e.location);
                break;
            case InputKind::Ended:
                impl_->touches.touchEnded(e.location);
                break;
            case InputKind::Back:
                impl_->keys.backPressed();
                break;
        }
    }
}

bool Director::drawFrame(float dt) {
    // Touches and keys stay queued meanwhile and are delivered when frames resume.
    if (!animating_) {
        // The app is in the background: no game time passes, but calls from the host still arrive.
        runQueuedWork();
        return false;
    }
    if (dt < 0) dt = 0;
    totalTime_ += dt;
    ++frames_;
    // Read before the scene change advances: in the frame that ends the fade, isInTransition is
    // already false afterwards, yet the last trace of the cover must be drawn over.
    bool wasFading = isInTransition();
    impl_->scheduler.beginFrame();
    impl_->actions.beginFrame();
    runQueuedWork();
    deliverInput();
    impl_->scheduler.update(dt);
    impl_->actions.update(dt);
    // Comes after input and updates, so a change they ask for begins in this same frame.
    advanceSceneChange(dt);
    // The frame after a fade ends draws the scene without its cover.
    if (wasFading) drawRequested_ = true;
    if (!stageDrawing_) return false;
    return drawNow();
}

bool Director::drawNow() {
    if (!renderer_ || !needsDraw()) return false;
    render();
    return true;
}

// Draws what changed beneath the cover without waiting out the interval.
bool Director::drawDimmedNow() {
    if (!changedBeneathCover_) return false;
    drawRequested_ = true;
    return drawNow();
}

bool Director::needsDraw() const {
    return drawRequested_ || isInTransition() || (renderer_ && renderer_->isDebugOverlayOn()) ||
           (changedBeneathCover_ && dimmedWait() <= 0);
}

double Director::dimmedWait() const {
    return lastDrawTime_ + dimmedInterval_ - totalTime_ - kTolerance;
}

void Director::requestDrawFor(const Node* node) {
    if (!dimmingCover_) {
        drawRequested_ = true;
        return;
    }
    // A change in the cover or anything under it in the tree draws at once. Any other node, or
    // null, is taken as lying beneath the cover and waits for the dimmed interval.
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == dimmingCover_) {
            drawRequested_ = true;
            return;
        }
    }
    changedBeneathCover_ = true;
}

void Director::setDimmingCover(const Node* cover, double interval) {
    dimmingCover_ = cover;
    dimmedInterval_ = interval;
    drawRequested_ = true;
}

void Director::clearDimmingCover(const Node* cover) {
    // A cover that has been replaced by another must not switch off its successor.
    if (cover != dimmingCover_) return;
    dimmingCover_ = nullptr;
    // Changes held back for the interval are no longer dimmed and become an ordinary request.
    if (changedBeneathCover_) drawRequested_ = true;
    changedBeneathCover_ = false;
}

// How long the host may wait before the next frame has something to do; 0 means go on at once.
double Director::idleSeconds() const {
    const Impl& m = *impl_;
    if (needsDraw() || m.pending || m.actions.numberOfRunningActions() > 0) return 0;
    {
        std::lock_guard lock(const_cast<Impl&>(m).queueMutex);
        if (!m.mainThreadWork.empty() || !m.input.empty()) return 0;
    }
    double next = m.scheduler.secondsToNextWork();
    // With the scheduler's next work 0.5 s away and a dimmed draw due in 0.03 s, the answer is
    // 0.03.
    return changedBeneathCover_ ? std::min(next, std::max(0.0, dimmedWait())) : next;
}

void Director::render() {
    ++drawnFrames_;
    lastDrawTime_ = totalTime_;
    // Cleared before the visit, so a change reported beneath the cover during drawing is kept for
    // a later frame.
    changedBeneathCover_ = false;
    renderer_->beginFrame(visibleSize_, frameSize_);
    if (RefPtr<Scene> scene = impl_->running) scene->visit(*renderer_, Affine::identity(), DrawState{});
    float fade = getTransitionFade();
    if (fade > 0) {
        Rect screen(0, 0, visibleSize_.width, visibleSize_.height);
        // Drawn last, so it covers the whole scene; a fade of 0.5 gives an alpha of 128.
        renderer_->drawRect(nullptr, Affine::identity(), screen, 0, 0, 1, 1,
                            Color4B(0, 0, 0, uint8_t(std::lround(fade * 255))), BlendFunc::alphaBlend());
    }
    renderer_->endFrame();
    // Cleared after the drawing: a node that settles its own layout while drawn has been drawn settled.
    drawRequested_ = false;
}

Scheduler& Director::getScheduler() {
    return impl_->scheduler;
}
ActionManager& Director::getActionManager() {
    return impl_->actions;
}
TouchDispatcher& Director::getTouchDispatcher() {
    return impl_->touches;
}
KeyDispatcher& Director::getKeyDispatcher() {
    return impl_->keys;
}

}  // namespace engine
