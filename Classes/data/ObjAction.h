#pragma once

#include "data/vimo_TableRecord.h"

// A piece action: CSV columns 0 to 3 of "vimo_Action.csv". Column meanings: 0 key ("B" bomb charge,
// "T" time charge, "LIUXING" the colour prop's trail), 1 armature name, 3 animation file ("N" none).
struct ObjAction : vimo_TableRecord<0, 1, 2, 3> {};
