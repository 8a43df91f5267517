/*
 * Holds the config table as key and text pairs, read from its asset file when the shared instance
 * is first made. The prop prices and gift state are static, so they outlive destroyInstance.
 */
#include "data/vimo_ConfigCsvData.h"

#include "data/HCSVFile.h"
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
    // The order here fixes the index into gold, so it must match the order in which prices are
    // read.
    static const char* const kPropKeys[4] = {"chuizi", "chanzi", "daodan", "pingzi"};
    for (int i = 0; i < 4; ++i)
        if (key == kPropKeys[i]) return i;
    return -1;
}

void readRows(const HCSVFile& file, std::map<std::string, std::string>& values) {
    // Row 0 is skipped as the heading. When a key occurs twice the later row wins, for its value
    // and for its price.
    for (unsigned row = 1; row < file.getRowCount(); ++row) {
        const std::string key = file.getData(row, 0);
        values[key] = file.getData(row, 1);
        const int prop = propIndexOfKey(key);
        if (prop >= 0) vimo_ConfigCsvData::gold[prop] = UserData::textToInt(file.getData(row, 2));
    }
}

}  // namespace

vimo_ConfigCsvData::vimo_ConfigCsvData() {
    HCSVFile file;
    file.openFile(kPath);
    readRows(file, values_);
}

vimo_ConfigCsvData* vimo_ConfigCsvData::SharedConfigData() {
    if (!g_instance) g_instance = new vimo_ConfigCsvData();
    return g_instance;
}

void vimo_ConfigCsvData::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

std::string vimo_ConfigCsvData::getValueByKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

void vimo_ConfigCsvData::initFromContent(const std::string& content) {
    HCSVFile file;
    file.appendContent(content);
    // Only the pairs are cleared: a prop that the new content does not list keeps its earlier
    // price in gold.
    values_.clear();
    readRows(file, values_);
}
