#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

// One comma-separated table read from the assets into rows of text fields. It knows nothing of what
// the columns mean: the table readers pick fields by row and column number.
class HCSVFile {
public:
    // The stream is not read; tables are always read from the assets through openFile.
    explicit HCSVFile(std::istream* stream = nullptr, const std::string& separators = ",");

    // Reads the asset file and appends its rows. Always answers true; a missing file adds no rows
    // (the engine's file utilities log it).
    bool openFile(const std::string& path);
    // Appends the rows of already-read content, cut by the same rules as openFile.
    void appendContent(std::string_view content);

    // The field's text, or "" beyond the rows or beyond that row's fields.
    std::string getData(unsigned row, unsigned col) const;
    unsigned getRowCount() const { return static_cast<unsigned>(rows.size()); }
    int getMaxCols() const { return maxCols; }
    const std::vector<std::vector<std::string>>& getRows() const { return rows; }

private:
    void appendLine(std::string_view line);
    size_t readPlainField(std::string_view line, size_t i, std::string& field) const;
    size_t readQuotedField(std::string_view line, size_t i, std::string& field) const;

    std::vector<std::vector<std::string>> rows;
    std::string separators;
    int maxCols = 0;
};
