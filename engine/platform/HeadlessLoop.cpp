#include "engine/platform/HeadlessLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/platform/ScriptRunner.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {
std::atomic<bool> gStop{false};

extern "C" void onStopSignal(int) {
    gStop.store(true);
}
}  // namespace

HeadlessLoop::HeadlessLoop(double frameSeconds)
    : frameSeconds_(frameSeconds > 0 ? frameSeconds : 1.0 / 60.0) {
    Director::instance().setClock(&clock_);
}

HeadlessLoop::~HeadlessLoop() {
    if (Director::instance().getClock() == &clock_) Director::instance().setClock(nullptr);
}

void HeadlessLoop::stop() {
    gStop.store(true);
}

void HeadlessLoop::step() {
    clock_.advance(frameSeconds_);
    Director::instance().drawFrame(float(frameSeconds_));
    ++frames_;
    if (pacing_ > 0) pace();
}

// Sleeps until real time catches up with game time at the pacing factor. One frame never sleeps longer
// than two seconds: a frame at the slowest speed takes 1/60 s / 0.01, and two seconds convert safely to
// the clock's integer ticks whatever the factor.
void HeadlessLoop::pace() {
    if (!(pacing_ > 0)) return;
    const double due = clock_.now() / pacing_;
    const double ahead = std::min(due - real_.now(), kMaxSleepSeconds);
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
}

void HeadlessLoop::run(ScriptRunner* runner) {
    gStop.store(false);
    if (runner) {
        // A script ends by itself; an interrupted one is not a finished one, so signals keep their meaning.
        while (!gStop.load() && runner->beforeFrame()) step();
        return;
    }
    // Without a script the game runs until asked to stop, and then ends normally (settings flushed).
    auto oldInt = std::signal(SIGINT, onStopSignal);
    auto oldTerm = std::signal(SIGTERM, onStopSignal);
    while (!gStop.load()) step();
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
}

}  // namespace engine
