/*
 * Hands out the single action table, made on first request; pointers kept across destroyInstance
 * go stale.
 */
#include "data/vimo_ActionCsvData.h"

namespace {
vimo_ActionCsvData* g_instance = nullptr;
}

vimo_ActionCsvData* vimo_ActionCsvData::SharedActionData() {
    if (!g_instance) g_instance = new vimo_ActionCsvData();
    return g_instance;
}

void vimo_ActionCsvData::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
