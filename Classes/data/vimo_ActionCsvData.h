#pragma once

#include "data/ObjAction.h"
#include "data/vimo_KindTable.h"

// The table of "vimo_GameCSV/vimo_Action.csv", read once by initData and kept for the whole run.
class vimo_ActionCsvData : public vimo_KindTable<ObjAction> {
public:
    static vimo_ActionCsvData* SharedActionData();
    // Tear-down at exit (and between tests): the next SharedActionData starts empty.
    static void destroyInstance();

    const std::vector<ObjAction>& GetActionData() const { return records(); }
    // A copy of the first record with that key, or of the last record when no record has it.
    ObjAction GetObjActionByKey(const std::string& key) const { return lookup(key); }

private:
    vimo_ActionCsvData() : vimo_KindTable("vimo_GameCSV/vimo_Action.csv") {}
};
