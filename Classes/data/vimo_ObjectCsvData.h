#pragma once

#include "data/OBJ.h"
#include "data/vimo_KindTable.h"

// The table of "vimo_GameCSV/vimo_GameObject.csv", read once by initData and kept for the whole run.
class vimo_ObjectCsvData : public vimo_KindTable<OBJ> {
public:
    static vimo_ObjectCsvData* SharedGameObjData();
    // Tear-down at exit (and between tests): the next SharedGameObjData starts empty.
    static void destroyInstance();

    const std::vector<OBJ>& GetObjectData() const { return records(); }
    // A copy of the first record with that key, or of the last record when no record has it.
    OBJ GetOBJByKey(const std::string& key) const { return lookup(key); }

private:
    vimo_ObjectCsvData() : vimo_KindTable("vimo_GameCSV/vimo_GameObject.csv") {}
};
