#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "data/HCSVFile.h"

// A table row kept as the texts of the CSV columns the game reads, addressed by CSV column number.
// Columns the game does not read are not kept and read as "" (so a piece kind's column 21 is always
// empty even when the file has text there).
template <int... Columns>
class vimo_TableRecord {
public:
    static constexpr std::array<int, sizeof...(Columns)> kColumns{Columns...};
    static constexpr size_t kFieldCount = sizeof...(Columns);
    static constexpr int kLastColumn = std::max({Columns...});
    // The field that keeps each column's text (the first one when a column is listed twice), -1 for a
    // column not kept: every piece, cell and overlay reads its kind's columns in every frame.
    static constexpr std::array<int, kLastColumn + 1> kFieldOfColumn = [] {
        std::array<int, kLastColumn + 1> field{};
        field.fill(-1);
        for (size_t i = kFieldCount; i-- > 0;) field[static_cast<size_t>(kColumns[i])] = static_cast<int>(i);
        return field;
    }();

    // The text of CSV column `column`; "" for a column the record does not keep.
    const std::string& operator[](int column) const {
        if (column < 0 || column > kLastColumn) return empty();
        const int field = kFieldOfColumn[static_cast<size_t>(column)];
        return field < 0 ? empty() : fields[static_cast<size_t>(field)];
    }
    const std::string& key() const { return fields[0]; }
    // "Y" is yes; every other text is no. Tested in place: the boards read these flags for every cell in
    // every frame, and a comparison with a C string costs a length count and a library call.
    bool isYes(int column) const { return isText(column, 'Y'); }
    // "N" exactly (an empty column is neither yes nor no).
    bool isNo(int column) const { return isText(column, 'N'); }

    void readRow(const HCSVFile& file, unsigned row) {
        for (size_t i = 0; i < kFieldCount; ++i)
            fields[i] = file.getData(row, static_cast<unsigned>(kColumns[i]));
    }
    // Tests and tools build records by hand.
    void set(int column, const std::string& text) {
        for (size_t i = 0; i < kFieldCount; ++i)
            if (kColumns[i] == column) fields[i] = text;
    }

    std::array<std::string, kFieldCount> fields;

private:
    bool isText(int column, char c) const {
        const std::string& text = (*this)[column];
        return text.size() == 1 && text[0] == c;
    }
    static const std::string& empty() {
        static const std::string none;
        return none;
    }
};
