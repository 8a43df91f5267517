#pragma once

#include <cstdint>

#include "engine/runtime/Clock.h"

namespace engine {

class ScriptRunner;

// Frames without a window: the virtual clock advances by exactly one frame interval per frame, so a run
// is the same on every machine and as fast as the CPU allows (unless paced to real time).
class HeadlessLoop {
public:
    explicit HeadlessLoop(double frameSeconds = 1.0 / 60.0);
    ~HeadlessLoop();
    HeadlessLoop(const HeadlessLoop&) = delete;
    HeadlessLoop& operator=(const HeadlessLoop&) = delete;

    // 0: as fast as possible. X > 0: game time runs X times as fast as real time.
    void setPacing(double speed) { pacing_ = speed; }
    // One frame of game time.
    void step();
    // With a runner: frames until the script ends. Without: frames until stop() (or SIGINT/SIGTERM).
    void run(ScriptRunner* runner);
    static void stop();

    VirtualClock& clock() { return clock_; }
    uint64_t framesRun() const { return frames_; }

private:
    static constexpr double kMaxSleepSeconds = 2.0;
    void pace();
    VirtualClock clock_;
    RealClock real_;
    double frameSeconds_;
    double pacing_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace engine
