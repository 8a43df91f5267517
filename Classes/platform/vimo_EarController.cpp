/*
 * Turns sound names and music ids into AudioEngine calls. The table must be loaded first, because
 * a name it lacks plays nothing. An effect request passes the name lookup, the throttle of its
 * file and the sound switch, and only then plays and stamps the time. Music goes by the last
 * requested id, so repeating an id resumes the track instead of restarting it. That id, the play
 * times, the clock and the random draw are static and outlive the instance.
 */
#include "platform/vimo_EarController.h"

#include "engine/base/RequestRecording.h"

#include <sys/time.h>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <random>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"
#include "player/UserData.h"

// Zero matches neither track id, so the first request for a track starts it.
int32_t vimo_EarController::m_bgmId = 0;

namespace {

vimo_EarController* g_instance = nullptr;

// Time of each file's last play, by asset path: names sharing a file share the throttle.
std::map<std::string, int32_t>& throttle() {
    static std::map<std::string, int32_t> lastPlay;
    return lastPlay;
}

int32_t wallClockMs() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const int64_t ms = static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
    // Keeping the low 31 bits makes the time non-negative; after 2147483647 it starts again at 0.
    return static_cast<int32_t>(ms & 0x7fffffff);
}

// Its own generator, so sounds never shift the board's random sequence.
int draw0to49() {
    // The fixed seed gives the same draws in every run.
    static std::minstd_rand generator(12345);
    return static_cast<int>(generator() % 50);
}

std::function<int32_t()>& clockFn() {
    static std::function<int32_t()> fn = wallClockMs;
    return fn;
}

std::function<int()>& randomFn() {
    static std::function<int()> fn = draw0to49;
    return fn;
}

// The draw is added to this base: a file stays blocked through 99 ms with a draw of 0 and through
// 148 ms with a draw of 49.
constexpr int32_t kThrottleBaseMs = 99;

}  // namespace

vimo_EarController* vimo_EarController::shareSoundController() {
    if (!g_instance) g_instance = new vimo_EarController();
    return g_instance;
}

// The next shareSoundController call builds an instance with an empty name table, which has to be
// loaded again.
void vimo_EarController::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void vimo_EarController::setClock(std::function<int32_t()> nowMs) {
    // An empty function brings the wall clock back, so the stored function can always be called.
    clockFn() = nowMs ? std::move(nowMs) : std::function<int32_t()>(wallClockMs);
}

void vimo_EarController::setRandom(std::function<int()> draw) {
    randomFn() = draw ? std::move(draw) : std::function<int()>(draw0to49);
}

void vimo_EarController::clearThrottle() {
    throttle().clear();
}

void vimo_EarController::InitSoundData(const std::string& path) {
    loadFromText(engine::Files::instance().readAll(path), path);
}

bool vimo_EarController::loadFromText(const std::string& text, const std::string& fileName) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    const char* reason = nullptr;
    // The order matters: a member may be looked up only on an object, and indexed only once it is
    // known to exist.
    if (doc.HasParseError())
        reason = rapidjson::GetParseError_En(doc.GetParseError());
    else if (!doc.IsObject())
        reason = "the root is not an object";
    else if (!doc.HasMember("soundUrl") || !doc["soundUrl"].IsArray())
        reason = "\"soundUrl\" is missing or not an array";
    if (reason) {
        LOG_ONCE(engine::LogLevel::Error, "%s: sound table rejected: %s", fileName.c_str(), reason);
        return false;
    }
    bool skipped = false;
    for (const rapidjson::Value& entry : doc["soundUrl"].GetArray()) {
        // Only an entry's first member names a sound; the first entry of a name wins.
        if (!entry.IsObject() || entry.MemberBegin() == entry.MemberEnd() ||
            !entry.MemberBegin()->value.IsString()) {
            skipped = true;
            continue;
        }
        const auto& first = *entry.MemberBegin();
        // emplace leaves an existing name alone, so loading a further table adds names but
        // replaces none.
        names_.emplace(std::string(first.name.GetString(), first.name.GetStringLength()),
                       std::string(first.value.GetString(), first.value.GetStringLength()));
    }
    if (skipped)
        LOG_ONCE(engine::LogLevel::Error, "%s: entries of \"soundUrl\" that name no sound were skipped",
                 fileName.c_str());
    return true;
}

const std::string& vimo_EarController::pathOfName(const std::string& name) const {
    // Static, because the caller receives a reference that must outlive this call.
    static const std::string none;
    auto it = names_.find(name);
    return it == names_.end() ? none : it->second;
}

bool vimo_EarController::throttled(const std::string& path) const {
    auto it = throttle().find(path);
    if (it == throttle().end()) return false;
    // Drawn only for a file that has played before, so first plays do not advance the generator.
    const int32_t r = randomFn()();
    // Elapsed time on the 31-bit clock, so the wrap-around every 24.8 days does not silence a file.
    const int32_t elapsed = static_cast<int32_t>(
        (static_cast<uint32_t>(clockFn()()) - static_cast<uint32_t>(it->second)) & 0x7fffffffu);
    return elapsed <= kThrottleBaseMs + r;
}

void vimo_EarController::effectSound(const std::string& name) {
    LOG_DEBUG(" effectsound name is %s", name.c_str());
    // Recorded ahead of the checks, so unknown, throttled and muted requests are listed too.
    if (engine::RequestRecording::enabled()) requestedEffects_.push_back(name);
    // A reference into the names read at start-up: an effect requested every few frames copies nothing.
    const std::string& path = pathOfName(name);
    if (path.empty() || throttled(path)) return;
    // Leaving before the time is stamped means a muted request does not block the file once sound
    // is on again.
    if (!UserData::sharedUserData()->GetIsSoundOn()) return;
    engine::AudioEngine::instance().playEffect(path);
    throttle()[path] = clockFn()();
}

void vimo_EarController::backgroundSound(int id, bool) {
    if (engine::RequestRecording::enabled()) requestedMusic_.push_back(id);
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    const bool musicOn = UserData::sharedUserData()->GetIsMusicOn();
    if (id == m_bgmId) {
        if (musicOn) audio.resumeMusic();
        return;
    }
    // Stored before the track is looked up, so an id without a track also becomes the current one
    // while the music already playing goes on.
    m_bgmId = id;
    const char* track = id == kMenuMusic ? "bgm1" : id == kLevelMusic ? "bgm2" : nullptr;
    if (!track) return;
    const std::string path = pathOfName(track);
    if (path.empty()) return;
    audio.playMusic(path, true);
    // The track is started even with music off, then paused, so that a later request for the same
    // id has something to resume.
    if (!musicOn) audio.pauseMusic();
}

std::vector<std::string> vimo_EarController::drainRequestedEffects() {
    std::vector<std::string> out;
    // The swap hands over the list and leaves the member empty for the next drain.
    out.swap(requestedEffects_);
    return out;
}

std::vector<int> vimo_EarController::drainRequestedMusic() {
    std::vector<int> out;
    out.swap(requestedMusic_);
    return out;
}
