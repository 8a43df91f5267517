#pragma once

#include <chrono>
#include <string>

namespace engine {

class Renderer;

// Figures drawn over the frame while debugging: frame time, draw calls and nodes on the stage. Drawn
// with a built-in line font, so it needs no assets. F3 toggles it in the window; building with
// VIMO_NO_DEBUG_OVERLAY defined leaves it out.
class DebugOverlay {
public:
    // The figures' text, as drawn.
    std::string text(int drawCalls, size_t nodes) const;
    // Call once per frame; keeps a smoothed frame time.
    void frameStarted();
    void draw(Renderer& renderer, int drawCalls, size_t nodes);
    double frameMilliseconds() const { return frameMs_; }

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
    double frameMs_ = 0;
};

}  // namespace engine
