/*
 * Reads seconds from the steady clock, which wall-clock changes cannot move.
 */
#include "engine/runtime/Clock.h"

namespace engine {

double RealClock::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
