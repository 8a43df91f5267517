/*
 * Drives the level editor's document through its text form and its cell grids, without the editor
 * window. Shipped levels are loaded and written back, a default document is resized, painted,
 * filled and given targets and weights, and a document loaded from a text with gaps is repaired by
 * painting. Results are read back through the document's own getters or its text, so a change to
 * the defaults or to the writer's layout shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/vimo_LevelDocument.h"

namespace {

namespace fs = std::filesystem;
using Grid = vimo_LevelDocument::Grid;

// Binary mode keeps the line ends as stored, which a byte for byte comparison needs. A file that
// cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Saving a level the editor opened and left alone must give back its file byte for byte, so that a
// designer's save shows in a diff only what the designer changed.
TEST(LevelDocument, EveryShippedLevelIsWrittenBackByteForByte) {
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(VIMO_ASSETS) / "vimo_GuankaData")) {
        const std::string text = readFile(entry.path());
        vimo_LevelDocument doc;
        std::string error;
        ASSERT_TRUE(doc.loadFromText(text, error)) << entry.path() << ": " << error;
        EXPECT_EQ(doc.toText(), text) << entry.path();
        ++levels;
    }
    // A folder with no files would pass the loop without a single check, so the count has a floor.
    EXPECT_GE(levels, 72);
}

TEST(LevelDocument, ANewLevelIsAPlainBoardWithRandomPiecesAndAScoreObjective) {
    vimo_LevelDocument doc;
    EXPECT_EQ(doc.rows(), 7);
    EXPECT_EQ(doc.cols(), 7);
    EXPECT_EQ(doc.code(Grid::Tiles, 6, 6), "X");
    EXPECT_EQ(doc.code(Grid::Pieces, 0, 0), "@");
    EXPECT_EQ(doc.code(Grid::Overlays, 3, 3), "@");
    EXPECT_EQ(doc.intAt("Objective", "targetType"), 1);
    EXPECT_TRUE(doc.targets().empty());
    // The members come in the shipped files' order.
    const std::string text = doc.toText();
    EXPECT_LT(text.find("\"board\""), text.find("\"Objective\""));
    EXPECT_LT(text.find("\"ActionChance\""), text.find("\"levelMasteryScore1\""));
    // A row of seven plain tiles stands on one line, with a space after each comma.
    EXPECT_NE(text.find("[\"X\", \"X\", \"X\", \"X\", \"X\", \"X\", \"X\"]"), std::string::npos) << text;
}

TEST(LevelDocument, ResizingKeepsWhatStillFitsAndFillsTheRest) {
    vimo_LevelDocument doc;
    // Cell (1, 1) lies inside both boards and must survive; the piece at (6, 6) is cut off when
    // the board shrinks to three rows. Column 8 is new, so it gets the plain tile.
    doc.setCode(Grid::Tiles, 1, 1, "G");
    doc.setCode(Grid::Pieces, 6, 6, "A#B");
    doc.resize(3, 9);
    EXPECT_EQ(doc.rows(), 3);
    EXPECT_EQ(doc.cols(), 9);
    EXPECT_EQ(doc.code(Grid::Tiles, 1, 1), "G");
    EXPECT_EQ(doc.code(Grid::Tiles, 2, 8), "X");
    EXPECT_EQ(doc.code(Grid::Pieces, 6, 6), "") << "the row is gone";
    doc.resize(12, 0);  // clamped to the largest and smallest board
    EXPECT_EQ(doc.rows(), vimo_LevelDocument::kMaxSide);
    EXPECT_EQ(doc.cols(), 1);
    EXPECT_EQ(doc.code(Grid::Tiles, 1, 0), "X");
}

TEST(LevelDocument, FillTakesOnlyTheConnectedCellsOfTheSameCode) {
    vimo_LevelDocument doc;
    doc.resize(3, 3);
    // A wall of holes down the middle column keeps the right side apart.
    for (int r = 0; r < 3; ++r) doc.setCode(Grid::Tiles, r, 1, "O");
    doc.fill(Grid::Tiles, 0, 0, "G");
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(doc.code(Grid::Tiles, r, 0), "G") << r;
        EXPECT_EQ(doc.code(Grid::Tiles, r, 1), "O") << r;
        EXPECT_EQ(doc.code(Grid::Tiles, r, 2), "X") << r;
    }
    doc.fill(Grid::Tiles, 5, 5, "R");  // off the board: nothing
    EXPECT_EQ(doc.code(Grid::Tiles, 2, 2), "X");
}

TEST(LevelDocument, ObjectiveTargetsAndWeightsAreEditedInPlace) {
    vimo_LevelDocument doc;
    doc.setTargetType(2);
    doc.setTarget("A", 12);
    doc.setTarget("K", 4);
    EXPECT_EQ(doc.targets(), (std::vector<std::pair<std::string, int>>{{"A", 12}, {"K", 4}}));
    doc.setTarget("A", 0);
    EXPECT_EQ(doc.targets(), (std::vector<std::pair<std::string, int>>{{"K", 4}}));
    // Going back to type 1 drops the collected kinds, and the single target number reads 3000.
    doc.setTargetType(1);
    EXPECT_TRUE(doc.targets().empty());
    EXPECT_EQ(doc.intAt("Objective", "target"), 3000);

    doc.setWeight("gemSpawnChance", "E", 0);  // a kind that no longer falls leaves the file
    doc.setWeight("gemSpawnChance", "F", 15);
    doc.setWeight("ActionChance", "B", 0);  // a charge stays named at weight 0
    const auto spawn = doc.weights("gemSpawnChance");
    EXPECT_EQ(spawn.size(), 5u);
    EXPECT_EQ(spawn.back(), (std::pair<std::string, int>{"F", 15}));
    EXPECT_EQ(doc.weights("ActionChance").front(), (std::pair<std::string, int>{"B", 0}));
}

TEST(LevelDocument, AFileWhoseGridsDisagreeWithItsSizeIsMadeWholeWhenPainted) {
    vimo_LevelDocument doc;
    std::string error;
    // The size says 3 by 2, yet the tiles hold one cell and there are no pieces at all. Painting
    // the last cell needs a second row and a third column, so the missing cells are filled in.
    ASSERT_TRUE(doc.loadFromText(R"({"board": {"visibleSize": {"width": 3, "height": 2}, "tiles": [["X"]]}})",
                                 error));
    doc.setCode(Grid::Tiles, 1, 2, "G");
    EXPECT_EQ(doc.code(Grid::Tiles, 1, 2), "G");
    EXPECT_EQ(doc.code(Grid::Tiles, 0, 0), "X");
    EXPECT_EQ(doc.code(Grid::Pieces, 1, 1), "@");
    // This is well-formed JSON but an array, so it is refused for its shape and not for its
    // syntax.
    EXPECT_FALSE(doc.loadFromText("[1, 2]", error));
    EXPECT_EQ(doc.code(Grid::Tiles, 1, 2), "G") << "a rejected text leaves the document as it was";
}

}  // namespace
