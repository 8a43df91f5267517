/*
 * Creates the shared table object on first request; destroyInstance deletes it, which invalidates
 * pointers handed out earlier.
 */
#include "data/vimo_ObjectCsvData.h"

namespace {
vimo_ObjectCsvData* g_instance = nullptr;
}

vimo_ObjectCsvData* vimo_ObjectCsvData::SharedGameObjData() {
    if (!g_instance) g_instance = new vimo_ObjectCsvData();
    return g_instance;
}

void vimo_ObjectCsvData::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
