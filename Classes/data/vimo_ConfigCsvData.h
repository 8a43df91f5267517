#pragma once

#include <map>
#include <string>

class HCSVFile;

// The configuration table "vimo_GameCSV/vimo_config.csv": column 0 maps to column 1 for every line;
// the four prop lines ("chuizi", "chanzi", "daodan", "pingzi") also give their price in column 2.
// It also carries the game-wide gift-box settings. Lives until the process ends.
class vimo_ConfigCsvData {
public:
    // Created and read on first use.
    static vimo_ConfigCsvData* SharedConfigData();
    // Tests only: drops the table so that the next SharedConfigData reads the file again.
    static void destroyInstance();

    // The value text, or "" for a key the file does not have.
    std::string getValueByKey(const std::string& key) const;
    // Replaces the table with already-read content (tools, tests, fuzzing); prices update as in a read.
    // False (logged) when a price or the level count is out of bounds: the previous table stays.
    bool initFromContent(const std::string& content);
    // Why the last read was refused; empty after a good one.
    const std::string& getLastError() const { return lastError_; }
    const std::map<std::string, std::string>& values() const { return values_; }

    // Prop prices in coins, index 0..3 for props 1..4; filled while the file is read.
    static int gold[4];

    // Gift-box settings, set by the gift box and consumed when the next board is built.
    static bool GameCanGift;
    static int GameGiftSkillType;
    static int GameGiftCondType;
    static int GameGiftCount;
    static bool GameInitGiftFinish;
    // Menu routing flags.
    static bool isShowGiftLayer;
    static bool isShowGameOrLevel;

    static constexpr const char* kPath = "vimo_GameCSV/vimo_config.csv";
    static constexpr int kMaxPrice = 1000000;
    static constexpr int kMaxLevelCount = 1000;

private:
    vimo_ConfigCsvData();
    bool take(const HCSVFile& file);
    std::string lastError_;
    std::map<std::string, std::string> values_;
};
