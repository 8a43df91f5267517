#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Every sound by name: the name table from "vimo_GameJSON/sounds.json", one-shot effects under the
// sound switch and a per-file throttle, and one looping music track (101 "bgm1", 102 "bgm2") under the
// music switch, over the engine's AudioEngine.
class vimo_EarController {
public:
    static vimo_EarController* shareSoundController();
    static void destroyInstance();

    // Reads the sound table. A missing or malformed table (logged once) leaves the names known so far.
    void InitSoundData(const std::string& path);
    // Loads a table already read; answers whether it was accepted; `fileName` only names it in logs.
    bool loadFromText(const std::string& text, const std::string& fileName);

    void effectSound(const std::string& name);
    // The track always loops, whatever `loop` says.
    void backgroundSound(int id, bool loop = true);

    // The asset path of a name, or "" when the table lacks it.
    const std::string& pathOfName(const std::string& name) const;
    const std::map<std::string, std::string>& nameTable() const { return names_; }

    // Effect names and music identifiers requested since the last drain, for the headless dump.
    std::vector<std::string> drainRequestedEffects();
    std::vector<int> drainRequestedMusic();

    // Milliseconds of the wall clock in 31 bits; replaceable so that tests decide the time.
    static void setClock(std::function<int32_t()> nowMs);
    // A draw in 0..49 that widens the throttle window; replaceable for tests.
    static void setRandom(std::function<int()> draw0to49);
    // The throttle only grows in a run; tests start each case afresh.
    static void clearThrottle();

    static int32_t m_bgmId;
    static constexpr int kMenuMusic = 101;
    static constexpr int kLevelMusic = 102;

private:
    vimo_EarController() = default;
    bool throttled(const std::string& path) const;

    std::map<std::string, std::string> names_;
    std::vector<std::string> requestedEffects_;
    std::vector<int> requestedMusic_;
};
