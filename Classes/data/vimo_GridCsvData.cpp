/*
 * Creates the shared table object on first request; its rows stay empty until initData or
 * initFromContent fills them.
 */
#include "data/vimo_GridCsvData.h"

namespace {
vimo_GridCsvData* g_instance = nullptr;
}

vimo_GridCsvData* vimo_GridCsvData::SharedGridData() {
    if (!g_instance) g_instance = new vimo_GridCsvData();
    return g_instance;
}

void vimo_GridCsvData::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
