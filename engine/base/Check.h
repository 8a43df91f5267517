#pragma once

#include <functional>
#include <string>

// VIMO_CHECK(condition, "how to fix") is for wiring errors: a piece used before it was put on a board, a
// layer asked for before the scene built it. Content errors are logged, never checked this way. A failed
// check logs its file, line, condition and the fix once, then runs the check handler: a debug build
// stops there (abort, so the fault is found where it happens); a release build goes on; the test suites
// install a handler that fails the running test. It answers the condition, so the caller can step
// around the fault: `if (!VIMO_CHECK(map, "call SetMapLayer first")) return;`.
#define VIMO_CHECK(condition, howToFix) \
    (static_cast<bool>(condition) || ::engine::checkFailed(#condition, howToFix, __FILE__, __LINE__))

namespace engine {

using CheckHandler = std::function<void(const std::string& message)>;

// Replaces what a failed check does after it logged (an empty function: the build's default) and
// answers the handler it replaced.
CheckHandler setCheckHandler(CheckHandler handler);

// Logs once and runs the handler; always answers false.
bool checkFailed(const char* condition, const char* howToFix, const char* file, int line);

}  // namespace engine
