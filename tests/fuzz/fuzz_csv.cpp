// The CSV reader on arbitrary bytes: every field of every row is read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/HCSVFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HCSVFile file;
    file.appendContent(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t total = 0;
    for (unsigned row = 0; row <= file.getRowCount(); ++row)
        for (int col = 0; col <= file.getMaxCols(); ++col)
            total += file.getData(row, static_cast<unsigned>(col)).size();
    return total == static_cast<size_t>(-1) ? 1 : 0;
}
