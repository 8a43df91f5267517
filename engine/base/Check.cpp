/*
 * Reports failed checks: each distinct message is logged once, but the process-wide, replaceable
 * handler runs on every failure, repeated ones included.
 */
#include "engine/base/Check.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {

void stopInADebugBuild(const std::string&) {
#ifndef NDEBUG
    std::abort();
#endif
}

CheckHandler& handler() {
    static CheckHandler h = stopInADebugBuild;
    return h;
}

}  // namespace

CheckHandler setCheckHandler(CheckHandler h) {
    // The move leaves the stored function in an unspecified state, so the next line must assign it
    // on both paths.
    CheckHandler previous = std::move(handler());
    handler() = h ? std::move(h) : CheckHandler(stopInADebugBuild);
    return previous;
}

bool checkFailed(const char* condition, const char* howToFix, const char* file, int line) {
    const std::string message = format("%s:%d: check failed: %s (%s)", file, line, condition, howToFix);
    Log::once(LogLevel::Error, message);
    handler()(message);
    return false;
}

}  // namespace engine
