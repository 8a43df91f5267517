/*
 * Filters log lines by level and sends them to a sink or standard error, and formats their text.
 * The level, the sink and the set of lines already logged once are shared by all threads under one
 * mutex.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace engine {

namespace {
std::mutex gMutex;
LogLevel gLevel = LogLevel::Info;
std::function<void(LogLevel, const std::string&)> gSink;
std::set<std::string> gOnce;

const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}
}  // namespace

void Log::setLevel(LogLevel level) {
    std::lock_guard lock(gMutex);
    gLevel = level;
}

LogLevel Log::level() {
    std::lock_guard lock(gMutex);
    return gLevel;
}

void Log::setSink(std::function<void(LogLevel, const std::string&)> sink) {
    std::lock_guard lock(gMutex);
    gSink = std::move(sink);
}

bool Log::isWritten(LogLevel level) {
    std::lock_guard lock(gMutex);
    return gSink || level >= gLevel;
}

void Log::write(LogLevel level, const std::string& line) {
    std::function<void(LogLevel, const std::string&)> sink;
    {
        std::lock_guard lock(gMutex);
        // The copy lets the sink run after the lock is released, so a sink that logs does not
        // deadlock on this non-recursive mutex.
        sink = gSink;
        // A test sink sees every line whatever the level, so it can check a warning was given.
        if (!sink && level < gLevel) return;
    }
    if (sink) {
        sink(level, line);
        return;
    }
    std::fprintf(stderr, "[vimo %s] %s\n", levelName(level), line.c_str());
}

void Log::once(LogLevel level, const std::string& line) {
    {
        std::lock_guard lock(gMutex);
        // The text is recorded before write() applies the level, so a line dropped there stays
        // used up until resetOnce().
        if (!gOnce.insert(line).second) return;
    }
    write(level, line);
}

void Log::resetOnce() {
    std::lock_guard lock(gMutex);
    gOnce.clear();
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The measuring pass consumes its argument list, so the second pass needs its own.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    // The extra byte is for the terminator; a formatting error or empty result skips this and
    // returns an empty string.
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

}  // namespace engine
