#pragma once

#include <chrono>

namespace engine {

// Where frame time comes from. The game never reads a clock itself; the Director hands dt down.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started.
    virtual double now() = 0;
};

// Real time, for the window.
class RealClock : public Clock {
public:
    double now() override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Time that advances only when told: tests and the headless mode step it by exactly 1/60 s a frame.
class VirtualClock : public Clock {
public:
    double now() override { return now_; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

}  // namespace engine
