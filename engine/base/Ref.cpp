/*
 * Keeps an atomic process-wide tally of live objects, driven by LiveCounter's construction and
 * destruction.
 */
#include "engine/base/Ref.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int64_t> gLiveObjects{0};
}

Ref::LiveCounter::LiveCounter() {
    ++gLiveObjects;
}
Ref::LiveCounter::~LiveCounter() {
    --gLiveObjects;
}

int64_t Ref::liveObjects() {
    return gLiveObjects.load();
}

}  // namespace engine
