#pragma once

#include "data/Grid.h"
#include "data/vimo_KindTable.h"

// The table of "vimo_GameCSV/vimo_Grid.csv", read once by initData and kept for the whole run.
class vimo_GridCsvData : public vimo_KindTable<Grid> {
public:
    static vimo_GridCsvData* SharedGridData();
    // Tear-down at exit (and between tests): the next SharedGridData starts empty.
    static void destroyInstance();

    const std::vector<Grid>& GetGridCsvData() const { return records(); }
    // A copy of the first record with that key, or of the last record when no record has it.
    Grid GetGridByKey(const std::string& key) const { return lookup(key); }

private:
    vimo_GridCsvData() : vimo_KindTable("vimo_GameCSV/vimo_Grid.csv") {}
};
