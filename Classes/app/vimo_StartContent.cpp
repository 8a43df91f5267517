/*
 * Probes the asset folder by file existence and stops at the first gap, so one call names one
 * missing file. The fixed tables come first because the level count is then read out of one of
 * them. That count drives the loop over the level files, and the layout of the first screen is
 * checked last.
 */
#include "app/vimo_StartContent.h"

#include "data/HCSVFile.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/storage/Files.h"
#include "player/UserData.h"

namespace {

const char* const kTables[] = {"vimo_GameCSV/vimo_GameObject.csv", "vimo_GameCSV/vimo_Grid.csv",
                               "vimo_GameCSV/vimo_Append.csv",     "vimo_GameCSV/vimo_Action.csv",
                               vimo_ConfigCsvData::kPath,          "vimo_GameJSON/sounds.json"};

bool present(const std::string& file) {
    return engine::Files::instance().exists(file);
}

// The level count as the configuration table gives it (the table itself is checked to exist before).
int promisedLevels() {
    // The scan starts at row 1, so a key in row 0 is not seen. The first match wins, and a table
    // without the key gives 0, which firstMissing reports as a table that promises no level.
    HCSVFile config;
    config.openFile(vimo_ConfigCsvData::kPath);
    for (unsigned row = 1; row < config.getRowCount(); ++row)
        if (config.getData(row, 0) == "max_level") return UserData::textToInt(config.getData(row, 1));
    return 0;
}

}  // namespace

std::string vimo_StartContent::firstMissing(int level) {
    for (const char* table : kTables)
        if (!present(table)) return std::string(table) + ": the game's table is missing";
    const int levels = promisedLevels();
    if (levels <= 0) return std::string(vimo_ConfigCsvData::kPath) + ": \"max_level\" promises no level";
    // A promise above kMaxLevelCount is checked only up to that limit.
    for (int n = 1; n <= levels && n <= vimo_ConfigCsvData::kMaxLevelCount; ++n) {
        const std::string file = vimo_LevelJsonData::fileNameOfLevel(n);
        if (!present(file))
            return file + ": level " + std::to_string(n) + " of the " + std::to_string(levels) +
                   " that \"max_level\" promises is missing";
    }
    // The loop above stops at the promised count, so a requested level beyond it needs its own
    // check; with a count of 50, level 60 is first looked for here.
    if (level > 0) {
        const std::string file = vimo_LevelJsonData::fileNameOfLevel(level);
        if (!present(file)) return file + ": --level " + std::to_string(level) + " has no level file";
        if (!present("Game_UI.ExportJson")) return "Game_UI.ExportJson: the game screen's layout is missing";
    } else if (!present("Main_UI.ExportJson")) {
        return "Main_UI.ExportJson: the main menu's layout is missing";
    }
    return "";
}
