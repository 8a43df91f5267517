/*
 * Feeds text to HCSVFile and checks the rows and fields it keeps, first for single lines, then for
 * whole contents and last for files on disk. Reading a file adds to the rows already held, so each
 * test starts with a new reader. getData answers an empty string outside the table, so short rows
 * can be read without a length check.
 */
#include <gtest/gtest.h>

#include "data/HCSVFile.h"
#include "tests/game/DataFixture.h"

namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> fields;
};

class CsvSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplit, CutsOneLineIntoFields) {
    HCSVFile file;
    file.appendContent(GetParam().line);
    ASSERT_EQ(file.getRowCount(), 1u);
    EXPECT_EQ(file.getRows()[0], GetParam().fields);
    EXPECT_EQ(file.getMaxCols(), static_cast<int>(GetParam().fields.size()));
}

// In DoubledQuotes the outer pair encloses the field and each inner pair stands for one quote,
// giving "word" with its quotes. A quote in the middle of a plain field opens nothing: a"b stays
// as it is.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvSplit,
    ::testing::Values(SplitCase{"QuotedComma", "A,1,\"x,y\",Y", {"A", "1", "x,y", "Y"}},
                      SplitCase{"DoubledQuotes", "\"\"\"word\"\"\"", {"\"word\""}},
                      SplitCase{"TwoValues", "a,b", {"a", "b"}},
                      SplitCase{"TrailingComma", "a,b,", {"a", "b", ""}},
                      SplitCase{"LeadingComma", ",a", {"", "a"}}, SplitCase{"OnlyComma", ",", {"", ""}},
                      SplitCase{"TextAfterClosingQuote", "\"ab\"cd,e", {"abcd", "e"}},
                      SplitCase{"UnclosedQuote", "a,\"b,c", {"a", "b,c"}},
                      SplitCase{"EmptyQuoted", "\"\",x", {"", "x"}},
                      SplitCase{"CarriageReturnKept", "a,b\r", {"a", "b\r"}},
                      SplitCase{"QuoteInsidePlainField", "a\"b,c", {"a\"b", "c"}},
                      SplitCase{"Utf8PassesThrough", "\xE9\x94\xA4,2", {"\xE9\x94\xA4", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReader, CutsLinesAndSkipsEmptyOnes) {
    HCSVFile file;
    file.appendContent("h1,h2\n\n\na,b,c\nlast");
    ASSERT_EQ(file.getRowCount(), 3u);
    EXPECT_EQ(file.getData(0, 1), "h2") << "row 0 is the header, still readable";
    EXPECT_EQ(file.getData(2, 0), "last") << "a file without a final line feed keeps its last line";
    EXPECT_EQ(file.getMaxCols(), 3);
}

TEST(CsvReader, ContentEndsAtTheFirstZeroByte) {
    HCSVFile file;
    // The explicit length of 12 carries the bytes behind the zero into the string; from the
    // literal alone it would end at the zero, and the row e,f would never reach the reader.
    file.appendContent(std::string("a,b\nc,d\0\ne,f\n", 12));
    ASSERT_EQ(file.getRowCount(), 2u);
    EXPECT_EQ(file.getData(1, 1), "d");
}

TEST(CsvReader, FieldsBeyondARowOrTheTableReadEmpty) {
    HCSVFile file;
    file.appendContent("a,b,c\nd\n");
    EXPECT_EQ(file.getData(1, 0), "d");
    EXPECT_EQ(file.getData(1, 2), "") << "a short row";
    EXPECT_EQ(file.getData(7, 0), "") << "beyond the rows";
    EXPECT_EQ(file.getMaxCols(), 3);
}

TEST(CsvReader, WindowsLineEndsStayInTheLastField) {
    HCSVFile file;
    file.appendContent("k,v\r\nx,1\r\n");
    ASSERT_EQ(file.getRowCount(), 2u);
    EXPECT_EQ(file.getData(1, 1), "1\r");
}

class CsvFile : public DataFixture {};

TEST_F(CsvFile, OpenFileAppendsRowsAndToleratesAMissingFile) {
    write("t.csv", "a,b\nc,d\n");
    HCSVFile file;
    EXPECT_TRUE(file.openFile("t.csv"));
    EXPECT_TRUE(file.openFile("t.csv"));
    EXPECT_EQ(file.getRowCount(), 4u) << "a second read appends";
    // A missing file also returns true, so only the row count tells whether anything was read.
    EXPECT_TRUE(file.openFile("missing.csv"));
    EXPECT_EQ(file.getRowCount(), 4u);
}

}  // namespace
