/*
 * Checks how a level file is turned into the board, targets, weights and scores of the level
 * singleton, and that a bad file changes none of the values compared. A level is put together as
 * JSON text from parts with valid defaults, written into the fixture's folder and loaded by its
 * number. The tables are loaded before it, since piece and cell keys are looked up in them and
 * their row order decides the order of the results. The malformed files are loaded over a good
 * level, whose values must still be there afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/game/DataFixture.h"

namespace {

// A level file assembled from its parts; each test changes only what it is about.
struct LevelText {
    // Two rows of three columns; the three grids below have to agree with it.
    std::string size = R"({"width": 3, "height": 2})";
    std::string tiles = R"([["X","X","G"],["X","H","G"]])";
    std::string pieces = R"([["A","A#B","@"],["B","A","C#T"]])";
    std::string subjoin = R"([["@","I","@"],["@","@","C"]])";
    std::string objective = R"({"levelTpye": 1, "levelCondition": 20, "targetType": 1, "target": 1500})";
    // The order differs from the piece table on purpose, B has no weight and Q is no piece kind,
    // so one default covers sorting, zero and unknown keys.
    std::string spawn = R"({"C": 10, "A": 30, "B": 0, "Q": 5})";
    std::string actions = R"({"T": 5, "B": 3})";
    // These are three members of the root object and not an object of their own, so json() adds
    // them without a name.
    std::string mastery =
        R"("levelMasteryScore1": 100, "levelMasteryScore2": 200, "levelMasteryScore3": 300)";

    // The parts are joined as plain text without a check, which lets a test put in a wrong type,
    // null or broken JSON.
    std::string json() const {
        return R"({"board": {"visibleSize": )" + size + R"(, "tiles": )" + tiles + R"(, "pieces": )" +
               pieces + R"(, "subjoin": )" + subjoin + R"(}, "Objective": )" + objective +
               R"(, "gemSpawnChance": )" + spawn + R"(, "ActionChance": )" + actions + ", " + mastery + "}";
    }
};

class LevelData : public DataFixture {
protected:
    // The base class has to run first, because it sets the folder that writeTables writes into.
    void SetUp() override {
        DataFixture::SetUp();
        writeTables();
        loadTables();
    }
    // Asks for the instance each time, so a test that destroys the singletons midway is not left
    // with an old pointer.
    vimo_LevelJsonData* level() { return vimo_LevelJsonData::getInstance(); }
    bool load(int number, const LevelText& text) {
        write(vimo_LevelJsonData::fileNameOfLevel(number), text.json());
        return level()->InitLveleData(number);
    }
};

TEST_F(LevelData, ReadsTheBoardRowByRow) {
    ASSERT_TRUE(load(1, {}));
    EXPECT_EQ(level()->GetViewSize(), engine::Size(3, 2)) << "(columns, rows)";
    EXPECT_EQ(level()->tileCodes, (std::vector<std::string>{"X", "X", "G", "X", "H", "G"}));
    // Cells are numbered row by row: 5 is row 1, column 2, as 1 * 3 + 2. The board ends there, and
    // 6 gives an empty text instead of a failure.
    EXPECT_EQ(level()->GetGridTileById(5), "G");
    EXPECT_EQ(level()->GetGridTileById(6), "");
    // The code is kept whole, including the part after the #.
    EXPECT_EQ(level()->pieceCodes[1], "A#B");
    EXPECT_EQ(level()->subjoinCodes[5], "C");
    EXPECT_EQ(level()->levelType, 1);
    EXPECT_EQ(level()->levelCondition, 20);
    EXPECT_EQ(level()->targetScore, 1500);
    EXPECT_EQ(level()->masteryScores[2], 300);
}

TEST_F(LevelData, WeightsFollowTableOrderNotFileOrder) {
    ASSERT_TRUE(load(1, {}));
    // The kinds N, S and H are not in the file and get no entry, not even one of 0.
    EXPECT_EQ(level()->spawnChances, (std::vector<ObjProb>{{"A", 30}, {"B", 0}, {"C", 10}}))
        << "weights of 0 are kept; keys no kind has are ignored";
    EXPECT_EQ(level()->actionChances, (std::vector<ActionProb>{{"B", 3}, {"T", 5}}));
}

struct TargetCase {
    const char* name;
    std::string objective;
    bool lastCellRowIsHole;
    std::vector<targetNum> pieceTargets;
    std::vector<targetNum> tileTargets;
    std::string pieces = "";  // the default board when empty
};

class LevelTargets : public LevelData, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(LevelTargets, CountsTargetsInTableOrder) {
    const TargetCase& c = GetParam();
    if (c.lastCellRowIsHole) {
        // SetUp has already loaded the other cell table, so the singletons have to be dropped
        // between writing the new file and loading it.
        writeTables(true);
        destroyTables();
        loadTables();
    }
    LevelText text;
    text.objective = c.objective;
    if (!c.pieces.empty()) text.pieces = c.pieces;
    ASSERT_TRUE(load(2, text)) << level()->getLastError();
    // Both lists are compared in each case, so an objective for pieces must leave the cell targets
    // empty, and the other way round.
    EXPECT_EQ(level()->pieceTargets, c.pieceTargets);
    EXPECT_EQ(level()->tileTargets, c.tileTargets);
}

// A count of -1 stands for as many as the board holds: G is the last cell of both rows, which
// gives 2, while N is not on the board and gives no target. Other counts are taken from the file,
// so R keeps its 5 although no such cell is on the board. A count of 0 and the unknown key Q give
// no target.
INSTANTIATE_TEST_SUITE_P(
    Objectives, LevelTargets,
    ::testing::Values(
        // Pieces "A", "A#B" and "A" start with A; the random "@" is not counted.
        TargetCase{"CollectAllOnBoard",
                   R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"A":-1}})",
                   false,
                   {{"A", "vimo_red", 3}},
                   {}},
        // Piece codes are no cell keys: they read the cell table's last row, here a hole, so none counts.
        TargetCase{"LastCellRowIsAHole",
                   R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"A":-1}})",
                   true,
                   {},
                   {}},
        // The WHOLE piece code is looked up as a cell key: "H" is the hole cell kind, so that piece is
        // not counted, while "H#B" is no cell key, reads the last (playable) row and counts.
        TargetCase{"PieceCodeThatIsAHoleCellKey",
                   R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"H":-1}})",
                   false,
                   {{"H", "vimo_honey", 1}},
                   {},
                   R"([["H","H#B","@"],["B","A","C#T"]])"},
        TargetCase{"ZeroCountShowsNoTarget",
                   R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"B":0,"C":7}})",
                   false,
                   {{"C", "vimo_green", 7}},
                   {}},
        TargetCase{"TableOrderOverFileOrder",
                   R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"C":2,"N":1,"A":4}})",
                   false,
                   {{"A", "vimo_red", 4}, {"C", "vimo_green", 2}, {"N", "vimo_caiqiu", 1}},
                   {}},
        TargetCase{"KindAbsentFromBoard",
                   R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"N":-1}})",
                   false,
                   {},
                   {}},
        TargetCase{"ClearAllGround",
                   R"({"levelTpye":2,"levelCondition":60,"targetType":3,"target":{"G":-1}})",
                   false,
                   {},
                   {{"G", "vimo_ground", 2}}},
        TargetCase{"ClearGivenCount",
                   R"({"levelTpye":2,"levelCondition":60,"targetType":3,"target":{"R":5,"X":0,"Q":3}})",
                   false,
                   {},
                   {{"R", "vimo_grass", 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same member is an object in the first level and a plain number in the second, and both pass
// through one loader instance.
TEST_F(LevelData, AScoreLevelAfterACollectLevelTakesTheNewScore) {
    LevelText collect;
    collect.objective = R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"A":5}})";
    ASSERT_TRUE(load(1, collect));
    ASSERT_EQ(level()->pieceTargets.size(), 1u);
    LevelText score;
    score.objective = R"({"levelTpye":1,"levelCondition":9,"targetType":1,"target":777})";
    ASSERT_TRUE(load(2, score));
    EXPECT_EQ(level()->targetType, 1);
    EXPECT_EQ(level()->targetScore, 777);
}

TEST_F(LevelData, ANineByNineBoardNeedsEightyOneCodesInEachGrid) {
    auto grid = [](const char* code, int rows) {
        std::string g = "[";
        for (int r = 0; r < rows; ++r) {
            g += r ? ",[" : "[";
            for (int c = 0; c < 9; ++c) g += std::string(c ? "," : "") + "\"" + code + "\"";
            g += "]";
        }
        return g + "]";
    };
    LevelText text;
    text.size = R"({"width": 9, "height": 9})";
    text.tiles = grid("X", 9);
    text.pieces = grid("@", 9);
    text.subjoin = grid("@", 9);
    ASSERT_TRUE(load(3, text)) << level()->getLastError();
    EXPECT_EQ(level()->tileCodes.size(), 81u);
    // Eight rows give 72 codes where 81 are needed. The load fails, and the 81 codes counted below
    // are those of level 3.
    text.pieces = grid("@", 8);
    EXPECT_FALSE(load(4, text));
    EXPECT_EQ(level()->pieceCodes.size(), 81u);
}

std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(VIMO_TEST_DATA) + "/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct BadLevel {
    // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::string content;
};

// Runs from bytes that are no JSON, through missing members and wrong types, to numbers out of
// range. The last entries nest 100000 brackets, which a parser that calls itself for each level
// could answer by running out of stack instead of reporting an error.
std::vector<BadLevel> badLevels() {
    // Starts from a fresh valid level each time, so the changed part is the only reason for the
    // file to be refused.
    auto with = [](auto change) {
        LevelText t;
        change(t);
        return t.json();
    };
    const std::string good = LevelText{}.json();
    std::string random;
    // The bytes are the same in each run and start with 13, 252, 235. As 7919 is odd, the first
    // 256 of them take every byte value once, zero included.
    for (int i = 0; i < 300; ++i) random.push_back(static_cast<char>((i * 7919 + 13) % 256));
    // Some sizes are chosen against shortcuts in the check. -3 times -2 is 6, exactly the number
    // of codes in each grid, so testing the product alone would accept it. 100000 times 100000 is
    // ten thousand million, too much for a 32-bit int. The flat tile list also has the right six
    // codes but no rows.
    return {
        {"EmptyFile", ""},
        {"RootIsAnArray", "[1,2,3]"},
        {"RootIsAString", "\"level\""},
        {"Truncated", good.substr(0, good.size() / 2)},
        {"RandomBytes", random},
        {"TrailingGarbage", good + " }"},
        {"NoBoard", R"({"Objective": {}})"},
        {"BoardNotObject", with([](LevelText& t) { t.size = "3"; })},
        {"NoWidth", with([](LevelText& t) { t.size = R"({"height": 2})"; })},
        {"WidthIsText", with([](LevelText& t) { t.size = R"({"width": "3", "height": 2})"; })},
        {"WidthIsFraction", with([](LevelText& t) { t.size = R"({"width": 3.5, "height": 2})"; })},
        {"ZeroRows", with([](LevelText& t) { t.size = R"({"width": 3, "height": 0})"; })},
        {"NegativeColumns", with([](LevelText& t) { t.size = R"({"width": -3, "height": -2})"; })},
        {"HugeBoard", with([](LevelText& t) { t.size = R"({"width": 100000, "height": 100000})"; })},
        {"TenByNine", with([](LevelText& t) { t.size = R"({"width": 10, "height": 9})"; })},
        {"TilesNotArray", with([](LevelText& t) { t.tiles = R"("XXXXXX")"; })},
        {"TilesRowNotArray", with([](LevelText& t) { t.tiles = R"(["X","X","G","X","H","G"])"; })},
        {"ShortTiles", with([](LevelText& t) { t.tiles = R"([["X","X","G"],["X","H"]])"; })},
        {"LongPieces", with([](LevelText& t) { t.pieces = R"([["A","A","A","A"],["B","A","C"]])"; })},
        {"CodeIsNumber", with([](LevelText& t) { t.subjoin = R"([["@","I","@"],["@","@",7]])"; })},
        {"NoSubjoin",
         R"({"board": {"visibleSize": {"width": 1, "height": 1}, "tiles": [["X"]], "pieces": [["A"]]}})"},
        {"NoObjective", with([](LevelText& t) { t.objective = "null"; })},
        {"MissingTargetType",
         with([](LevelText& t) { t.objective = R"({"levelTpye": 1, "levelCondition": 20, "target": 5})"; })},
        {"ScoreTargetIsObject", with([](LevelText& t) {
             // Target type 1 needs a number and type 2 an object, so this case and the next give
             // each type the other's form.
             t.objective = R"({"levelTpye":1,"levelCondition":9,"targetType":1,"target":{}})";
         })},
        {"CollectTargetIsNumber", with([](LevelText& t) {
             t.objective = R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":5})";
         })},
        {"CollectCountIsText", with([](LevelText& t) {
             t.objective = R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"A":"5"}})";
         })},
        {"SpawnNotObject", with([](LevelText& t) { t.spawn = "[10, 20]"; })},
        {"SpawnWeightIsText", with([](LevelText& t) { t.spawn = R"({"A": "ten"})"; })},
        {"ActionsMissing", with([](LevelText& t) { t.actions = R"(null)"; })},
        {"MasteryMissing",
         with([](LevelText& t) { t.mastery = R"("levelMasteryScore1": 100, "levelMasteryScore2": 200)"; })},
        {"MasteryIsText", with([](LevelText& t) {
             // Only the last score is wrong, so the fault appears after the other two have been
             // found valid.
             t.mastery = R"("levelMasteryScore1": 100, "levelMasteryScore2": 200, "levelMasteryScore3": "3")";
         })},
        // Numbers the game sums or adds to in int: beyond their bounds the file is malformed.
        {"SpawnWeightsOverflowInt", readFixture("overflow/spawn_weight.json")},
        {"ActionWeightBeyondAMillion", with([](LevelText& t) { t.actions = R"({"T": 1000001})"; })},
        {"NegativeSpawnWeight", with([](LevelText& t) { t.spawn = R"({"A": -5, "B": 10})"; })},
        {"SpawnWeightsSumBeyondInt", with([](LevelText& t) {
             // 2200 weights of 1000000 add up to 2200000000, above the int maximum of 2147483647,
             // though none of them exceeds a million. The keys are numbers that no piece kind has,
             // so the file must be refused even though its weights would otherwise be ignored.
             t.spawn = "{";
             for (int i = 0; i < 2200; ++i) t.spawn += (i ? ",\"" : "\"") + std::to_string(i) + "\": 1000000";
             t.spawn += "}";
         })},
        {"BudgetBeyondBounds", with([](LevelText& t) {
             // This is the largest int, so adding a single move or second to it would overflow.
             t.objective = R"({"levelTpye":1,"levelCondition":2147483647,"targetType":1,"target":5})";
         })},
        {"CollectCountBeyondBounds", with([](LevelText& t) {
             t.objective = R"({"levelTpye":1,"levelCondition":9,"targetType":2,"target":{"A":2147483647}})";
         })},
        {"NegativeMastery", with([](LevelText& t) {
             t.mastery =
                 R"("levelMasteryScore1": -100, "levelMasteryScore2": 200, "levelMasteryScore3": 300)";
         })},
        {"DeepNesting", std::string(100000, '[') + std::string(100000, ']')},
        {"DeepNestingInsideTiles",
         with([](LevelText& t) { t.tiles = std::string(100000, '[') + std::string(100000, ']'); })},
        {"UnbalancedDeepNesting", std::string(100000, '[')},
    };
}

class MalformedLevel : public LevelData, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(MalformedLevel, LeavesThePreviousLevelInPlaceAndLogsTheFile) {
    LevelText previous;
    // Type, condition and target differ from the defaults that most bad files are built from, so a
    // value taken over from a refused file shows up below.
    previous.objective = R"({"levelTpye":2,"levelCondition":90,"targetType":2,"target":{"B":4}})";
    ASSERT_TRUE(load(1, previous)) << level()->getLastError();
    // Drops what the good load may have logged, so the count below belongs to the bad file alone.
    log_.clear();

    // Written directly and not through load, because the content need not be a level assembled
    // from parts.
    write(vimo_LevelJsonData::fileNameOfLevel(7), GetParam().content);
    EXPECT_FALSE(level()->InitLveleData(7));

    EXPECT_EQ(level()->GetViewSize(), engine::Size(3, 2));
    EXPECT_EQ(level()->tileCodes.size(), 6u);
    EXPECT_EQ(level()->pieceCodes[1], "A#B");
    EXPECT_EQ(level()->subjoinCodes[1], "I");
    // A loader that stored values while reading would leave a 1 here for a file whose fault comes
    // after its objective, such as one with a missing mastery score.
    EXPECT_EQ(level()->levelType, 2);
    EXPECT_EQ(level()->levelCondition, 90);
    EXPECT_EQ(level()->pieceTargets, (std::vector<targetNum>{{"B", "vimo_blue", 4}}));
    EXPECT_EQ(level()->spawnChances.size(), 3u);
    EXPECT_EQ(level()->masteryScores[0], 100);
    EXPECT_FALSE(level()->getLastError().empty());
    // A refused file gives exactly one line, however many things are wrong with it.
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_TRUE(logMentions("vimo_GuankaData/7.json")) << "the log names the file";
}

// GoogleTest builds the list while it registers the tests, before a fixture exists, so badLevels
// cannot use the fixture's folder or tables.
INSTANTIATE_TEST_SUITE_P(Files, MalformedLevel, ::testing::ValuesIn(badLevels()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelData, AMissingFileLeavesThePreviousLevel) {
    ASSERT_TRUE(load(1, {}));
    // No file was written for level 99, so this covers a failure to open, apart from the failures
    // to parse above.
    EXPECT_FALSE(level()->InitLveleData(99));
    EXPECT_EQ(level()->targetScore, 1500);
}

}  // namespace
