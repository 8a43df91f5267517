/*
 * Turns each analytics call into a HostCall that is written to a log file at once and, while
 * request recording is enabled, also queued for draining. All state sits in one shared recorder,
 * and the public methods take its mutex before touching it. The helpers that choose the folder and
 * append the line take no lock themselves, so they rely on the caller holding it.
 */
#include "platform/MobClickCpp.h"

#include <sys/time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/base/RequestRecording.h"

#include "engine/storage/Settings.h"

namespace umeng {
namespace {

struct Recorder {
    std::mutex mutex;
    std::vector<HostCall> pending;
    std::string dir;
    bool dirChosen = false;
    double ticked = 0;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

double wallSeconds() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
}

std::string directoryOf(const std::string& file) {
    const std::filesystem::path p(file);
    return p.has_parent_path() ? p.parent_path().string() : std::string();
}

// The settings store's folder, once the store has one (it may open after the first call).
std::string logDirectory(Recorder& r) {
    // An empty folder is returned without being remembered, so later calls ask the settings store
    // again until it has a path. After that the choice stays fixed until setLogDirectory or reset.
    if (!r.dirChosen) {
        const std::string dir = directoryOf(engine::Settings::instance().filePath());
        if (dir.empty()) return dir;
        r.dir = dir;
        r.dirChosen = true;
    }
    return r.dir;
}

// One JSON line a call; the file is moved aside once it reaches the rotation size so it never grows
// without bound.
void appendLine(const std::string& dir, const HostCall& call) {
    if (dir.empty()) return;
    const std::string path = dir + "/analytics.jsonl";
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file makes file_size set ec, which skips the rotation. The size is tested before
    // the append, so a file can pass the limit by its last line.
    if (!ec && size >= MobClickCpp::kRotateBytes) std::filesystem::rename(path, path + ".1", ec);
    std::string line = call.toJson();
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "{\"time\":%.3f,", wallSeconds());
    // The stamp takes the place of the opening brace of the JSON object: {"call": ...} stamped at
    // 1.5 seconds becomes {"time":1.500,"call": ...}. This needs toJson to start with the brace
    // and to have at least one member after it.
    line.replace(0, 1, stamp);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line << '\n';
}

void record(std::string name, std::vector<HostCall::Arg> args) {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    HostCall call{std::move(name), std::move(args)};
    // The line must be written before the call is moved into the pending list.
    appendLine(logDirectory(r), call);
    if (engine::RequestRecording::enabled()) r.pending.push_back(std::move(call));
}

}  // namespace

void MobClickCpp::doNotCallItFromYourCode(const std::string& appKey, const std::string& channel) {
    // The application key is a secret of the build: only whether one was given is recorded.
    record("doNotCallItFromYourCode",
           {appKey.empty() ? std::string("(no key)") : std::string("(key set)"), channel});
}

void MobClickCpp::mainloop(float dt) {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.ticked += dt;
}

void MobClickCpp::applicationDidEnterBackground() {
    record("applicationDidEnterBackground", {});
}
void MobClickCpp::applicationWillEnterForeground() {
    record("applicationWillEnterForeground", {});
}
void MobClickCpp::startLevel(const std::string& level) {
    record("startLevel", {level});
}
void MobClickCpp::finishLevel(const std::string& level) {
    record("finishLevel", {level});
}
void MobClickCpp::failLevel(const std::string& level) {
    record("failLevel", {level});
}

void MobClickCpp::setLogDirectory(const std::string& dir) {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.dir = dir;
    // Set even for an empty folder, which is what stops logDirectory from falling back to the
    // settings store.
    r.dirChosen = true;
}

std::string MobClickCpp::logFilePath() {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    const std::string dir = logDirectory(r);
    return dir.empty() ? std::string() : dir + "/analytics.jsonl";
}

std::vector<HostCall> MobClickCpp::drainCalls() {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<HostCall> out;
    out.swap(r.pending);
    return out;
}

double MobClickCpp::tickedSeconds() {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.ticked;
}

void MobClickCpp::reset() {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.pending.clear();
    r.dir.clear();
    // Lets the next call choose the folder from the settings store again.
    r.dirChosen = false;
    r.ticked = 0;
}

}  // namespace umeng
