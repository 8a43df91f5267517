#pragma once

#include <string>

// The player data: scrambled and plain keys of the engine's settings store, the sound and music
// switches, and the in-memory state of the level being played.
class UserData {
public:
    static UserData* sharedUserData();
    static void destroyInstance();
    // First launch only (while "INIT_PROP_CNT" is false or missing): two of each prop, 50 coins, the
    // rating offer from level 6, written plain. Later launches write nothing.
    static void WriteFirstRunDefaults();

    // Keeps every stored number of the player inside what the game can show and count: coins
    // 0..kMaxCoins, the unlocked level 0..levelCount (or the level being played, when beyond), stars
    // 0..3, other counts and scores 0..kMaxCount. Installed on the settings store at launch; reads and
    // writes of those keys are clamped from then on.
    static void guardStoredNumbers(int levelCount);
    static bool storedBounds(const std::string& key, int& lo, int& hi);
    static constexpr int kMaxCoins = 999999999;
    static constexpr int kMaxCount = 999999999;

    // Scrambled integers stored as text.
    void SetValueByKey(const std::string& key, const std::string& text);
    int GetValueByKey(const std::string& key, const std::string& defaultText = "0") const;

    void SetLevelScore(int level, int score);
    int GetLevelScore(int level) const;
    void SetLevelHighScore(int level, int score);
    int GetLevelHighScore(int level) const;
    void SetLevelStarNum(int level, int stars);
    int GetLevelStarNum(int level) const;
    // Raises the unlock level (never lowers it) and reports "max_unlock_level" to the host.
    void SetUnlockLevel(int level);
    int GetUnlockLevel() const;
    int getLevelLoseTimes(int level) const;
    void setLevelLoseTimes(int level, int count);
    void SetLevelMode(int value);
    void EndGameState(int value);
    void SetAddProbability(int value);

    bool GetIsSoundOn() const;
    void SetIsSoundOn(bool on);
    bool GetIsMusicOn() const;
    void SetIsMusicOn(bool on);

    // Plain integer and text conversion of a decimal text as the C library's atoi reads it.
    static int textToInt(const std::string& text);
    // Every scrambled key the game uses, for listing stored values decoded (the headless dump).
    static bool isScrambledKey(const std::string& key);

    bool getIsGamePause() const { return IsGamePause; }
    void setIsGamePause(bool v) { IsGamePause = v; }
    bool getisGameFinished() const { return isGameFinished; }
    void setisGameFinished(bool v) { isGameFinished = v; }
    bool getisGameCompleted() const { return isGameCompleted; }
    void setisGameCompleted(bool v) { isGameCompleted = v; }
    int getMaxLevel() const { return MaxLevel; }
    void setMaxLevel(int v) { MaxLevel = v; }
    int getBaseScore() const { return BaseScore; }
    void setBaseScore(int v) { BaseScore = v; }
    int getBonusScore() const { return BonusScore; }
    void setBonusScore(int v) { BonusScore = v; }
    int getLeftCond() const { return LeftCond; }
    void setLeftCond(int v) { LeftCond = v; }
    int getTotalCond() const { return TotalCond; }
    void setTotalCond(int v) { TotalCond = v; }
    int getTargetScore() const { return TargetScore; }
    void setTargetScore(int v) { TargetScore = v; }
    int getPlayTimes() const { return PlayTimes; }
    void setPlayTimes(int v) { PlayTimes = v; }

    int currentLevel = 1;

private:
    UserData();
    void SetScrambledInt(const std::string& key, int value);

    bool IsGamePause = false;
    bool isGameFinished = false;
    bool isGameCompleted = false;
    int MaxLevel = 0;
    int BaseScore = 0;
    int BonusScore = 0;
    int LeftCond = 0;
    int TotalCond = 0;
    int TargetScore = 0;
    int PlayTimes = 0;
};
