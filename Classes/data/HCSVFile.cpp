/*
 * Cuts text into rows at line feeds and rows into fields at separators, with support for quoted
 * fields. Content is added to the rows already held, so opening a second file extends the table.
 */
#include "data/HCSVFile.h"

#include <algorithm>

#include "engine/storage/Files.h"

HCSVFile::HCSVFile(std::istream*, const std::string& separatorChars) : separators(separatorChars) {}

bool HCSVFile::openFile(const std::string& path) {
    appendContent(engine::Files::instance().readAll(path));
    return true;
}

void HCSVFile::appendContent(std::string_view content) {
    // The content ends at the first zero byte, as a C string would.
    content = content.substr(0, content.find('\0'));
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        // Empty lines add no row, so row numbers count only the lines that hold something.
        if (end > start) appendLine(content.substr(start, end - start));
        start = end + 1;
    }
}

void HCSVFile::appendLine(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    size_t j = 0;
    do {
        std::string field;
        if (i < line.size() && line[i] == '"')
            j = readQuotedField(line, i + 1, field);
        else
            j = readPlainField(line, i, field);
        fields.push_back(std::move(field));
        // Steps over the separator. For "a,b," the last pass starts at the line's end and adds an
        // empty third field; a separator found at j is what keeps the loop going.
        i = j + 1;
    } while (j < line.size());
    maxCols = std::max(maxCols, static_cast<int>(fields.size()));
    rows.push_back(std::move(fields));
}

size_t HCSVFile::readPlainField(std::string_view line, size_t i, std::string& field) const {
    size_t j = std::min(line.find_first_of(separators, i), line.size());
    field.assign(line.substr(i, j - i));
    return j;
}

size_t HCSVFile::readQuotedField(std::string_view line, size_t i, std::string& field) const {
    while (i < line.size()) {
        // A doubled quote stands for one: "a""b"c followed by a separator gives a"bc. Without a
        // closing quote the field runs to the end of the line.
        if (line[i] != '"') {
            field.push_back(line[i++]);
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            field.push_back('"');
            i += 2;
        } else {
            // Closing quote: whatever follows up to the next separator belongs to the field unchanged.
            std::string rest;
            size_t j = readPlainField(line, i + 1, rest);
            field += rest;
            return j;
        }
    }
    return line.size();
}

std::string HCSVFile::getData(unsigned row, unsigned col) const {
    // Rows may differ in length, so the column is checked against its own row and not against
    // maxCols.
    if (row >= rows.size() || col >= rows[row].size()) return "";
    return rows[row][col];
}
