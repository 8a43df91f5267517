#pragma once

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

    // The text of CSV column `column`; "" for a column the record does not keep.
    const std::string& operator[](int column) const {
        for (size_t i = 0; i < kFieldCount; ++i)
            if (kColumns[i] == column) return fields[i];
        return empty();
    }
    const std::string& key() const { return fields[0]; }
    // "Y" is yes; every other text is no.
    bool isYes(int column) const { return (*this)[column] == "Y"; }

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
    static const std::string& empty() {
        static const std::string none;
        return none;
    }
};
