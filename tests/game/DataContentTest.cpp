/*
 * Turns the data fixture from its temporary folder to the shipped assets and reads tables, levels,
 * sounds and tutorial texts from there. The tables are loaded before each test, since a level's
 * targets are counted against their kinds. The levels pass one after another through a single
 * vimo_LevelJsonData instance.
 */
#include <gtest/gtest.h>

#include "data/HCSVFile.h"
#include "engine/storage/Settings.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tests/game/DataFixture.h"

namespace {

// The shipped content, read by the game's own loaders: every table parses, every level the map offers
// loads, the sound table names every sound.
class ShippedContent : public DataFixture {
protected:
    // The base SetUp points the asset root at a temporary folder and drops the old tables, so the
    // shipped root must be set after it and before loadTables.
    void SetUp() override {
        DataFixture::SetUp();
        engine::Files::instance().setAssetRoot(VIMO_ASSETS);
        loadTables();
    }
};

TEST_F(ShippedContent, EveryTableHasKinds) {
    EXPECT_FALSE(vimo_ObjectCsvData::SharedGameObjData()->GetObjectData().empty());
    EXPECT_FALSE(vimo_GridCsvData::SharedGridData()->GetGridCsvData().empty());
    EXPECT_FALSE(vimo_AppendCsvData::SharedGameSubjoinData()->GetGameSubjoinData().empty());
    EXPECT_FALSE(vimo_ActionCsvData::SharedActionData()->GetActionData().empty());
    for (const char* key : {"chuizi", "chanzi", "daodan", "pingzi", "max_level", "speed"})
        EXPECT_NE(vimo_ConfigCsvData::SharedConfigData()->getValueByKey(key), "") << key;
    for (int price : vimo_ConfigCsvData::gold) EXPECT_GT(price, 0);
    // Y in column 2 marks a hole. A piece code such as "A" is no cell key and takes the last row,
    // so a hole there would make a -1 target count no piece.
    EXPECT_NE(vimo_GridCsvData::SharedGridData()->GetGridCsvData().back()[2], "Y")
        << "a -1 piece target reads the cell table's last row";
    EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(ShippedContent, EveryLevelOfTheMapLoads) {
    const int levels =
        UserData::textToInt(vimo_ConfigCsvData::SharedConfigData()->getValueByKey("max_level"));
    ASSERT_GT(levels, 0);
    for (int n = 1; n <= levels; ++n) {
        vimo_LevelJsonData* level = vimo_LevelJsonData::getInstance();
        // A failed load keeps the level before it, so the checks below could pass on old data;
        // this result alone shows the failure.
        EXPECT_TRUE(level->InitLveleData(n))
            << vimo_LevelJsonData::fileNameOfLevel(n) << ": " << level->getLastError();
        const engine::Size size = level->GetViewSize();
        EXPECT_EQ(level->tileCodes.size(), static_cast<size_t>(size.width * size.height)) << n;
        // A -1 target for a kind that is not on the board loads without error but gives no entry,
        // which would leave the level with nothing to collect.
        if (level->targetType == 2) {
            EXPECT_FALSE(level->pieceTargets.empty()) << n;
        }
        if (level->targetType == 3) {
            EXPECT_FALSE(level->tileTargets.empty()) << n;
        }
    }
}

TEST_F(ShippedContent, TheSoundTableNamesTheMusicAndEveryTableSound) {
    vimo_EarController::destroyInstance();
    vimo_EarController* sound = vimo_EarController::shareSoundController();
    sound->InitSoundData("vimo_GameJSON/sounds.json");
    for (const char* name : {"bgm1", "bgm2", "btnClick", "elimate", "drop1", "win", "lose"})
        EXPECT_NE(sound->pathOfName(name), "") << name;
    for (const OBJ& kind : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData())
        if (!kind[19].empty()) {
            EXPECT_NE(sound->pathOfName(kind[19]), "") << kind.key() << " " << kind[19];
        }
    vimo_EarController::destroyInstance();
}

TEST_F(ShippedContent, TheTutorialTextTableParses) {
    HCSVFile texts;
    texts.openFile("vimo_GameCSV/vimo_Tutorial.csv");
    // The header counts as a row, so more than one means at least one text.
    EXPECT_GT(texts.getRowCount(), 1u);
    EXPECT_GE(texts.getMaxCols(), 2);
}

}  // namespace
