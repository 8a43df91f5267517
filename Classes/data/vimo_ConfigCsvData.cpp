/*
 * Reads the configuration table into a map of texts and four prop prices, served by one instance
 * created on first use. The constructor and initFromContent both hand their rows to take, which
 * parses them into a temporary, checks the numbers and then replaces the live data, so a refused
 * table changes neither the map nor the prices. Prices and gift settings are static: they can be
 * read without the instance and survive destroyInstance.
 */
#include "data/vimo_ConfigCsvData.h"

#include "data/HCSVFile.h"
#include "engine/base/Log.h"
#include "player/UserData.h"

int vimo_ConfigCsvData::gold[4] = {0, 0, 0, 0};
bool vimo_ConfigCsvData::GameCanGift = false;
int vimo_ConfigCsvData::GameGiftSkillType = 0;
int vimo_ConfigCsvData::GameGiftCondType = 0;
int vimo_ConfigCsvData::GameGiftCount = 0;
bool vimo_ConfigCsvData::GameInitGiftFinish = false;
bool vimo_ConfigCsvData::isShowGiftLayer = false;
bool vimo_ConfigCsvData::isShowGameOrLevel = true;

namespace {

vimo_ConfigCsvData* g_instance = nullptr;

// The prop whose price a line carries in column 2, in prop order.
int propIndexOfKey(const std::string& key) {
    // The order is the index into gold, so "daodan" prices gold[2], which is prop 3.
    static const char* const kPropKeys[4] = {"chuizi", "chanzi", "daodan", "pingzi"};
    for (int i = 0; i < 4; ++i)
        if (key == kPropKeys[i]) return i;
    return -1;
}

struct Parsed {
    std::map<std::string, std::string> values;
    int gold[4] = {0, 0, 0, 0};
};

// A file without a prop's line leaves that prop's price as it was.
Parsed readRows(const HCSVFile& file) {
    Parsed parsed;
    for (int prop = 0; prop < 4; ++prop) parsed.gold[prop] = vimo_ConfigCsvData::gold[prop];
    // Row 0 is the header line. When a key appears twice, the later line wins for both its value
    // and its price.
    for (unsigned row = 1; row < file.getRowCount(); ++row) {
        const std::string key = file.getData(row, 0);
        parsed.values[key] = file.getData(row, 1);
        const int prop = propIndexOfKey(key);
        if (prop >= 0) parsed.gold[prop] = UserData::textToInt(file.getData(row, 2));
    }
    return parsed;
}

// Prices are taken from the player's coins and the level count sizes the map and the stored progress;
// a number beyond these bounds is content gone wrong.
bool numbersInBounds(const Parsed& parsed, std::string& reason) {
    for (int prop = 0; prop < 4; ++prop) {
        if (parsed.gold[prop] < 0 || parsed.gold[prop] > vimo_ConfigCsvData::kMaxPrice) {
            reason = engine::format("the price %d of prop %d is out of 0..%d", parsed.gold[prop], prop + 1,
                                    vimo_ConfigCsvData::kMaxPrice);
            return false;
        }
    }
    // A table without this key passes; with it, 1000 is accepted and 1001 refuses the whole table.
    auto it = parsed.values.find("max_level");
    if (it != parsed.values.end()) {
        const int count = UserData::textToInt(it->second);
        if (count < 0 || count > vimo_ConfigCsvData::kMaxLevelCount) {
            reason =
                engine::format("\"max_level\" %d is out of 0..%d", count, vimo_ConfigCsvData::kMaxLevelCount);
            return false;
        }
    }
    return true;
}

}  // namespace

vimo_ConfigCsvData::vimo_ConfigCsvData() {
    HCSVFile file;
    // If this first read is refused, the instance still exists with an empty map, so getValueByKey
    // answers "" and getLastError tells why.
    file.openFile(kPath);
    take(file);
}

bool vimo_ConfigCsvData::take(const HCSVFile& file) {
    Parsed parsed = readRows(file);
    if (!numbersInBounds(parsed, lastError_)) {
        LOG_ERROR("%s: table rejected, the previous one stays: %s", kPath, lastError_.c_str());
        return false;
    }
    lastError_.clear();
    values_ = std::move(parsed.values);
    for (int prop = 0; prop < 4; ++prop) gold[prop] = parsed.gold[prop];
    return true;
}

vimo_ConfigCsvData* vimo_ConfigCsvData::SharedConfigData() {
    if (!g_instance) g_instance = new vimo_ConfigCsvData();
    return g_instance;
}

void vimo_ConfigCsvData::destroyInstance() {
    // Pointers handed out earlier by SharedConfigData dangle after this.
    delete g_instance;
    g_instance = nullptr;
}

std::string vimo_ConfigCsvData::getValueByKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool vimo_ConfigCsvData::initFromContent(const std::string& content) {
    HCSVFile file;
    file.appendContent(content);
    return take(file);
}
