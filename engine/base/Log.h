#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// The game's log. Lines go to standard error by default; tests install a sink to read them.
namespace Log {
void setLevel(LogLevel level);
LogLevel level();
// Replaces where lines go; an empty function restores standard error.
void setSink(std::function<void(LogLevel, const std::string&)> sink);
void write(LogLevel level, const std::string& line);
// Whether a line of that level would go anywhere (a sink takes every level; stderr those from the level
// set on): the log macros format a line only then, so a debug line in a frame's path costs no text.
bool isWritten(LogLevel level);
// Writes a line only the first time this exact text is logged, for content errors met every frame.
void once(LogLevel level, const std::string& line);
void resetOnce();
}  // namespace Log

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine

#define VIMO_LOG(level, ...)                                                                             \
    do {                                                                                                 \
        if (::engine::Log::isWritten(level)) ::engine::Log::write(level, ::engine::format(__VA_ARGS__)); \
    } while (false)
#define LOG_DEBUG(...) VIMO_LOG(::engine::LogLevel::Debug, __VA_ARGS__)
#define LOG_INFO(...) VIMO_LOG(::engine::LogLevel::Info, __VA_ARGS__)
#define LOG_WARN(...) VIMO_LOG(::engine::LogLevel::Warning, __VA_ARGS__)
#define LOG_ERROR(...) VIMO_LOG(::engine::LogLevel::Error, __VA_ARGS__)
#define LOG_ONCE(level, ...) ::engine::Log::once(level, ::engine::format(__VA_ARGS__))
