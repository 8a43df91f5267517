#pragma once

#include <atomic>

namespace engine {

// Whether what the game asks of the sound, the host and the analytics is kept for a script's dump.
// Only a script reads those records (and empties them with each dump): a game played in a window with
// no script attached keeps none, so they cannot grow for as long as it runs. On by default, for tests
// that read the records directly.
class RequestRecording {
public:
    static bool enabled() { return flag().load(std::memory_order_relaxed); }
    static void setEnabled(bool on) { flag().store(on, std::memory_order_relaxed); }

private:
    static std::atomic<bool>& flag() {
        static std::atomic<bool> on{true};
        return on;
    }
};

}  // namespace engine
