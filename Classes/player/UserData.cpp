/*
 * Keeps the player's progress and switches in the engine's settings store, some of them scrambled
 * and some plain. A scrambled number is clamped, turned into text, scrambled and flushed on
 * writing; reading runs the same scramble over the stored text, parses it and clamps the result.
 * The ranges for both directions come from storedBounds, which guardStoredNumbers hands to the
 * store, so that call belongs before the numbers are used. Lose counts, props, coins and the two
 * switches skip the scrambling and go to the store directly.
 */
#include "player/UserData.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "platform/OpJni.h"
#include "player/EncrytionUtil.h"

namespace {

UserData* g_instance = nullptr;

engine::Settings& store() {
    return engine::Settings::instance();
}

std::string levelKey(const char* pattern, int level) {
    return engine::format(pattern, level);
}

const char* const kLevelScore = "LEVEL_SCORE_%d";
const char* const kLevelHighScore = "LEVEL_HIGH_SCORE_%d";
const char* const kLevelStar = "LEVEL_STAR_%d";
const char* const kLoseTimes = "LEVEL_%d_LOSE_TIMES";
const char* const kUnlockLevel = "UNLOCK_LEVEL";

// A stored lose count at or above this is left alone.
constexpr int kLoseTimesWriteLimit = 11;

int g_levelCount = 0;

// Tests the shape of a key, not its number: the part between prefix and suffix must be non-empty
// and made of digits or minus signs. "PRO_2_CONT" passes with "2" in the middle, while "PRO__CONT"
// fails on the size test.
bool hasPrefixAndNumber(const std::string& key, const std::string& prefix, const std::string& suffix = "") {
    if (key.size() <= prefix.size() + suffix.size() || key.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    const std::string middle = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
    return middle.find_first_not_of("0123456789-") == std::string::npos;
}

}  // namespace

UserData::UserData() {
    if (!store().has("INIT_DATA")) {
        store().setBool("INIT_DATA", true);
        store().flush();
    }
}

UserData* UserData::sharedUserData() {
    if (!g_instance) g_instance = new UserData();
    return g_instance;
}

// Pointers obtained earlier from sharedUserData dangle after this. The next call there builds a
// new object with default in-memory fields; the stored values are not touched.
void UserData::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void UserData::WriteFirstRunDefaults() {
    if (store().getBool("INIT_PROP_CNT", false)) return;
    for (int prop = 1; prop <= 4; ++prop) store().setInt(engine::format("PRO_%d_CONT", prop), 2);
    store().setInt("USER_GOLD", 50);
    store().setBool("INIT_PROP_CNT", true);
    store().setBool("BUY_GOLD_LAYER_COLOR", true);
    store().setInt("HAVE_RATE_LEVEL", 6);
    store().flush();
}

// Text without a leading number, the empty text included, reads as 0, and anything after the
// digits is dropped: "12abc" gives 12.
int UserData::textToInt(const std::string& text) {
    // glibc's atoi is strtol cut to int; cutting a number beyond int would give any value at all, so
    // such a number reads as the nearest int instead.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// The count is set before the bounds are installed, because storedBounds reads it for the unlock
// level.
void UserData::guardStoredNumbers(int levelCount) {
    g_levelCount = levelCount < 0 ? 0 : levelCount > kMaxCount ? kMaxCount : levelCount;
    store().setIntBounds(&UserData::storedBounds);
}

// Returns false for a key without a range, and hi is then left unset. For the unlock level, 120
// levels with level 125 being played give an upper bound of 125; without an instance the count
// alone decides.
bool UserData::storedBounds(const std::string& key, int& lo, int& hi) {
    lo = 0;
    if (key == "USER_GOLD") {
        hi = kMaxCoins;
    } else if (key == kUnlockLevel) {
        // The level being played counts among the levels, also one opened beyond the map's count.
        hi = std::max(g_levelCount, g_instance ? g_instance->currentLevel : 0);
    } else if (hasPrefixAndNumber(key, "LEVEL_STAR_")) {
        hi = 3;
    } else if (hasPrefixAndNumber(key, "PRO_", "_CONT") || hasPrefixAndNumber(key, "LEVEL_", "_LOSE_TIMES") ||
               hasPrefixAndNumber(key, "LEVEL_SCORE_") || hasPrefixAndNumber(key, "LEVEL_HIGH_SCORE_") ||
               key == "HAVE_RATE_LEVEL" || key == "GAME_RESURRECTION") {
        hi = kMaxCount;
    } else {
        return false;
    }
    return true;
}

// A key newly written through SetScrambledInt has to be added here too, or it is not recognised as
// scrambled. Lose counts are absent because they are stored plain.
bool UserData::isScrambledKey(const std::string& key) {
    static const char* const kFixed[] = {kUnlockLevel, "LEVEL_MODE", "EndGameState", "AddProbability"};
    for (const char* fixed : kFixed)
        if (key == fixed) return true;
    static const char* const kPerLevel[] = {"LEVEL_SCORE_", "LEVEL_HIGH_SCORE_", "LEVEL_STAR_"};
    for (const char* prefix : kPerLevel) {
        const std::string p = prefix;
        if (key.size() > p.size() && key.compare(0, p.size(), p) == 0 &&
            key.find_first_not_of("0123456789-", p.size()) == std::string::npos)
            return true;
    }
    return false;
}

// Stores the text as given, with no range check; SetScrambledInt clamps first and then comes here.
void UserData::SetValueByKey(const std::string& key, const std::string& text) {
    store().setString(key, EncrytionUtil::scramble(text));
    store().flush();
}

// Relies on scramble undoing itself. Clamping changes only the returned number, not the stored
// text.
int UserData::GetValueByKey(const std::string& key, const std::string& defaultText) const {
    return store().clampInt(key, textToInt(EncrytionUtil::scramble(store().getString(key, defaultText))));
}

void UserData::SetScrambledInt(const std::string& key, int value) {
    SetValueByKey(key, std::to_string(store().clampInt(key, value)));
}

void UserData::SetLevelScore(int level, int score) {
    SetScrambledInt(levelKey(kLevelScore, level), score);
    // An equal score also counts, which merely writes the same record again.
    if (score >= GetLevelHighScore(level)) SetLevelHighScore(level, score);
}

int UserData::GetLevelScore(int level) const {
    return GetValueByKey(levelKey(kLevelScore, level), "0");
}

void UserData::SetLevelHighScore(int level, int score) {
    SetScrambledInt(levelKey(kLevelHighScore, level), score);
}

int UserData::GetLevelHighScore(int level) const {
    return GetValueByKey(levelKey(kLevelHighScore, level), "0");
}

void UserData::SetLevelStarNum(int level, int stars) {
    SetScrambledInt(levelKey(kLevelStar, level), stars);
}

int UserData::GetLevelStarNum(int level) const {
    return GetValueByKey(levelKey(kLevelStar, level), "0");
}

void UserData::SetUnlockLevel(int level) {
    // Clamping comes before the comparison. With 120 as both the bound and the unlocked level, a
    // request for 121 becomes 120 and stops at the next line; compared unclamped, it would store
    // 120 again and report the event once more.
    level = store().clampInt(kUnlockLevel, level);
    if (level <= GetUnlockLevel()) return;
    SetScrambledInt(kUnlockLevel, level);
    OpJni::onEvent("max_unlock_level", "max_unlock_level", level);
}

int UserData::GetUnlockLevel() const {
    return GetValueByKey(kUnlockLevel, "0");
}

int UserData::getLevelLoseTimes(int level) const {
    return store().getInt(levelKey(kLoseTimes, level), 0);
}

void UserData::setLevelLoseTimes(int level, int count) {
    // The stored count decides, not the new one: a stored 10 still accepts any count, a stored 11
    // accepts none, not even 0.
    if (getLevelLoseTimes(level) >= kLoseTimesWriteLimit) return;
    store().setInt(levelKey(kLoseTimes, level), count);
    store().flush();
}

void UserData::SetLevelMode(int value) {
    SetScrambledInt("LEVEL_MODE", value);
}

void UserData::EndGameState(int value) {
    SetScrambledInt("EndGameState", value);
}

void UserData::SetAddProbability(int value) {
    SetScrambledInt("AddProbability", value);
}

// A missing key reads as on, so a new player starts with sound.
bool UserData::GetIsSoundOn() const {
    return store().getBool("SOUND_ON", true);
}

void UserData::SetIsSoundOn(bool on) {
    store().setBool("SOUND_ON", on);
    store().flush();
}

bool UserData::GetIsMusicOn() const {
    return store().getBool("MUSIC_ON", true);
}

void UserData::SetIsMusicOn(bool on) {
    store().setBool("MUSIC_ON", on);
    store().flush();
}
