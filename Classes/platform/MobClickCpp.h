#pragma once

#include <string>
#include <vector>

#include "platform/HostCall.h"

namespace umeng {

// The analytics calls of the game. Our own recorder stands behind them: every call (but the per-frame
// tick) is appended with its arguments and a timestamp as one JSON line to "analytics.jsonl" in the
// data directory, rotated to "analytics.jsonl.1" at 1 MB, and kept for the headless dump. The
// application key is never written anywhere.
class MobClickCpp {
public:
    static void doNotCallItFromYourCode(const std::string& appKey, const std::string& channel);
    static void mainloop(float dt);
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void startLevel(const std::string& level);
    static void finishLevel(const std::string& level);
    static void failLevel(const std::string& level);

    // Where the JSON lines go; "" keeps calls in memory only. Defaults to the settings store's folder.
    static void setLogDirectory(const std::string& dir);
    static std::string logFilePath();
    // Calls since the last drain, for the headless dump.
    static std::vector<HostCall> drainCalls();
    // Sum of the dt handed to mainloop (the tick is not logged line by line).
    static double tickedSeconds();
    // Forgets the recorded calls and the log folder (tests).
    static void reset();

    static constexpr size_t kRotateBytes = 1024 * 1024;
};

}  // namespace umeng
