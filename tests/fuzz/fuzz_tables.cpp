// The typed tables (pieces, cells, overlays, actions) and the configuration table on arbitrary bytes: the
// first byte picks the table; every row it keeps is read back by key.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            vimo_ObjectCsvData::SharedGameObjData()->initFromContent(text);
            break;
        case 1:
            vimo_GridCsvData::SharedGridData()->initFromContent(text);
            break;
        case 2:
            vimo_AppendCsvData::SharedGameSubjoinData()->initFromContent(text);
            break;
        case 3:
            vimo_ActionCsvData::SharedActionData()->initFromContent(text);
            break;
        default:
            vimo_ConfigCsvData::SharedConfigData()->initFromContent(text);
            break;
    }
    return 0;
}
