#pragma once

#include "data/Subjoin.h"
#include "data/vimo_KindTable.h"

// The table of "vimo_GameCSV/vimo_Append.csv", read once by initData and kept for the whole run.
class vimo_AppendCsvData : public vimo_KindTable<Subjoin> {
public:
    static vimo_AppendCsvData* SharedGameSubjoinData();
    // Tear-down at exit (and between tests): the next SharedGameSubjoinData starts empty.
    static void destroyInstance();

    const std::vector<Subjoin>& GetGameSubjoinData() const { return records(); }
    // A copy of the first record with that key, or of the last record when no record has it.
    Subjoin GetSubjoinByKey(const std::string& key) const { return lookup(key); }

private:
    vimo_AppendCsvData() : vimo_KindTable("vimo_GameCSV/vimo_Append.csv") {}
};
