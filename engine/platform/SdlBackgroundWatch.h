#pragma once

#include <atomic>
#include <functional>

union SDL_Event;

namespace engine {

// The app going away (its window minimised, or the system sending it to the background) and coming
// back. The system may post its notices from another thread, so a notice is only recorded here; the
// frame loop calls deliver() on the main thread, which hands each change to the game exactly once.
class SdlBackgroundWatch {
public:
    SdlBackgroundWatch(std::function<void()> toBackground, std::function<void()> toForeground);
    ~SdlBackgroundWatch();
    SdlBackgroundWatch(const SdlBackgroundWatch&) = delete;
    SdlBackgroundWatch& operator=(const SdlBackgroundWatch&) = delete;

    // Starts and stops watching SDL's event queue.
    void attach();
    void detach();
    // Records the event when it is one of the notices; lets every event through.
    void note(const SDL_Event& event);
    // Calls the hook of the change since the last delivery, if there is one.
    void deliver();
    // The game was last told that the app went away.
    bool isAway() const { return told_; }

private:
    static int onEvent(void* watch, SDL_Event* event);

    std::function<void()> toBackground_;
    std::function<void()> toForeground_;
    std::atomic<bool> away_{false};
    bool told_ = false;
    bool attached_ = false;
};

}  // namespace engine
