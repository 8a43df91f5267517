/*
 * Hands out the single overlay table, made on first request; pointers kept across destroyInstance
 * go stale.
 */
#include "data/vimo_AppendCsvData.h"

namespace {
vimo_AppendCsvData* g_instance = nullptr;
}

vimo_AppendCsvData* vimo_AppendCsvData::SharedGameSubjoinData() {
    if (!g_instance) g_instance = new vimo_AppendCsvData();
    return g_instance;
}

void vimo_AppendCsvData::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
