/*
 * Checks how the CSV tables behind the shared singletons answer lookups: by key, by column number,
 * and for keys or columns they lack. The fixture writes and loads the tables before each fixture
 * test, so a plain lookup test only reads. The tables are process-wide state, and a loaded one
 * ignores later edits to its file. A test that needs other rows therefore destroys the instance
 * and calls initData again.
 */
#include <gtest/gtest.h>

#include "tests/game/DataFixture.h"

namespace {

// The order matters: the base fixture is set up first, and the files must be written before they
// are loaded.
class DataTables : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        writeTables();
        loadTables();
    }
};

// An empty expectedKey stands for each table's own last key, because one text cannot match four
// tables that end in different rows.
struct LookupCase {
    const char* name;
    std::string key;
    std::string expectedKey;
};

class KindLookup : public DataTables, public ::testing::WithParamInterface<LookupCase> {};

// Every kind table answers a key it lacks with its LAST row: level files rely on it.
TEST_P(KindLookup, UnknownKeysReadTheLastRow) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(vimo_ObjectCsvData::SharedGameObjData()->GetOBJByKey(c.key).key(),
              c.expectedKey.empty() ? "H" : c.expectedKey);
    EXPECT_EQ(vimo_GridCsvData::SharedGridData()->GetGridByKey(c.key).key(),
              c.expectedKey.empty() ? "R" : c.expectedKey);
    EXPECT_EQ(vimo_AppendCsvData::SharedGameSubjoinData()->GetSubjoinByKey(c.key).key(),
              c.expectedKey.empty() ? "C" : c.expectedKey);
    EXPECT_EQ(vimo_ActionCsvData::SharedActionData()->GetObjActionByKey(c.key).key(),
              c.expectedKey.empty() ? "LIUXING" : c.expectedKey);
}

// "A#B" must fall back although "A" is a known piece, so a lookup compares the whole text and does
// not cut it at the '#'. The last argument supplies test names, which GoogleTest requires to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Keys, KindLookup,
                         ::testing::Values(LookupCase{"Missing", "Q", ""}, LookupCase{"Empty", "", ""},
                                           LookupCase{"HeaderTextIsNoKey", "key", ""},
                                           LookupCase{"PieceCodeWithCharge", "A#B", ""},
                                           LookupCase{"LowerCase", "x", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTables, KnownKeysReadTheirOwnRowInFileOrder) {
    const auto& pieces = vimo_ObjectCsvData::SharedGameObjData()->GetObjectData();
    // ASSERT ends the test here on a wrong count, before pieces[0] could read from an empty list.
    ASSERT_EQ(pieces.size(), 6u) << "the header line is not a kind";
    EXPECT_EQ(pieces[0].key(), "A");
    EXPECT_EQ(vimo_ObjectCsvData::SharedGameObjData()->GetOBJByKey("B")[2], "vimo_blue");
    EXPECT_EQ(vimo_GridCsvData::SharedGridData()->GetGridByKey("H")[2], "Y");
    EXPECT_EQ(vimo_GridCsvData::SharedGridData()->GetGridByKey("G")[11], "vimo_ground");
    EXPECT_EQ(vimo_AppendCsvData::SharedGameSubjoinData()->GetSubjoinByKey("I")[13], "vimo_ice");
    EXPECT_EQ(vimo_ActionCsvData::SharedActionData()->GetObjActionByKey("T")[1], "vimo_jiashi");
}

TEST_F(DataTables, PieceColumn21IsSkippedAndColumn22IsTheArmature) {
    const OBJ red = vimo_ObjectCsvData::SharedGameObjData()->GetOBJByKey("A");
    EXPECT_EQ(red[21], "") << "column 21 holds a decoy the table must not keep";
    EXPECT_EQ(red[22], "vimo_red");
    EXPECT_EQ(red[20], "255;0;0");
    // The index in brackets is the file's column number, not the position in fields. Leaving out
    // column 21 moves column 22 to fields[21], the last of 22.
    EXPECT_EQ(OBJ::kFieldCount, 22u);
    EXPECT_EQ(red.fields.back(), "vimo_red");
}

TEST_F(DataTables, ColumnsTheRecordDoesNotKeepReadEmpty) {
    // Cell records keep columns 0..8 and 11; overlays 0..10 and 13.
    write("vimo_GameCSV/vimo_Grid.csv", "h\nK,a,N,Y,N,N,N,ALL,s,col9,col10,arm\n");
    vimo_GridCsvData::destroyInstance();
    vimo_GridCsvData::SharedGridData()->initData();
    const Grid cell = vimo_GridCsvData::SharedGridData()->GetGridByKey("K");
    // The row written above does have "col9" and "col10" here, so an empty answer shows that the
    // record dropped them.
    EXPECT_EQ(cell[9], "");
    EXPECT_EQ(cell[10], "");
    EXPECT_EQ(cell[11], "arm");
    EXPECT_EQ(cell[12], "") << "past the last column kept";
    EXPECT_EQ(cell[-1], "");
}

// Only the one-letter texts "Y" and "N" are yes and no; anything else, an empty column too, is neither.
TEST(TableRecordFlags, YesAndNoAreTheExactOneLetterTexts) {
    const struct {
        const char* text;
        bool yes, no;
    } cases[] = {{"Y", true, false},   {"N", false, true},    {"", false, false},   {"y", false, false},
                 {"YY", false, false}, {"Yes", false, false}, {"NY", false, false}, {"n", false, false}};
    for (const auto& c : cases) {
        OBJ kind;
        kind.set(OBJ::kRemovable, c.text);
        // "YY" and "NY" would pass a test of one letter only, so they show that the whole text is
        // compared.
        EXPECT_EQ(kind.isYes(OBJ::kRemovable), c.yes) << '"' << c.text << '"';
        EXPECT_EQ(kind.isNo(OBJ::kRemovable), c.no) << '"' << c.text << '"';
    }
    OBJ kind;
    kind.set(21, "Y");
    EXPECT_FALSE(kind.isYes(21)) << "a column the record does not keep reads empty";
}

TEST_F(DataTables, AShortLineGivesEmptyTextsForTheMissingColumns) {
    const OBJ stone = vimo_ObjectCsvData::SharedGameObjData()->GetOBJByKey("S");
    EXPECT_EQ(stone[19], "stone");
    EXPECT_EQ(stone[20], "");
    EXPECT_EQ(stone[22], "");
}

TEST_F(DataTables, InitDataReadsTheFileOnlyOnce) {
    write("vimo_GameCSV/vimo_GameObject.csv", "h\nZ,0\n");
    vimo_ObjectCsvData::SharedGameObjData()->initData();
    // Reading the one-row file again would change the count of 6.
    EXPECT_EQ(vimo_ObjectCsvData::SharedGameObjData()->GetObjectData().size(), 6u);
}

TEST_F(DataTables, AnEmptyTableAnswersAnEmptyRecord) {
    // With only a header line there is no last row to fall back on.
    vimo_ActionCsvData::destroyInstance();
    write("vimo_GameCSV/vimo_Action.csv", "key,armature\n");
    vimo_ActionCsvData::SharedActionData()->initData();
    EXPECT_EQ(vimo_ActionCsvData::SharedActionData()->GetObjActionByKey("B").key(), "");
}

TEST_F(DataTables, ConfigurationMapsKeysAndPricesProps) {
    vimo_ConfigCsvData* config = vimo_ConfigCsvData::SharedConfigData();
    EXPECT_EQ(config->getValueByKey("max_level"), "60");
    EXPECT_EQ(config->getValueByKey("chuizi"), "Hammer");
    EXPECT_EQ(config->getValueByKey("nothing"), "");
    // Prices sit at the prop number minus one, so prop 4 is gold[3].
    EXPECT_EQ(vimo_ConfigCsvData::gold[3], 30) << "the pingzi line prices prop 4";
    EXPECT_EQ(vimo_ConfigCsvData::gold[0], 10);
}

TEST_F(DataTables, PricesFollowTheCLibraryIntegerRuleAndOtherKeysLeaveThemAlone) {
    vimo_ConfigCsvData::SharedConfigData()->initFromContent("k,v,p\npingzi,Bottle,45coins\nspeed,8,999\n");
    // Parsing stops at the first character that is not a digit, so "45coins" gives 45.
    EXPECT_EQ(vimo_ConfigCsvData::gold[3], 45);
    EXPECT_EQ(vimo_ConfigCsvData::gold[0], 10) << "a prop the content does not name keeps its price";
    EXPECT_EQ(vimo_ConfigCsvData::SharedConfigData()->getValueByKey("speed"), "8");
}

}  // namespace
