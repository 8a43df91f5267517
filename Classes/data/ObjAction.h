#pragma once

#include "data/vimo_TableRecord.h"

// A piece action: CSV columns 0 to 3 of "vimo_Action.csv" (column 2 is kept but nothing reads it). Keys:
// "B" bomb charge, "T" time charge, "LIUXING" the colour prop's trail, "CaiqiuBoom" a colour ball's
// blast. The code reads the columns by these names only.
struct ObjAction : vimo_TableRecord<0, 1, 2, 3> {
    static constexpr int kKey = 0;
    static constexpr int kArmatureName = 1;
    // "N": no animation file.
    static constexpr int kAnimationFile = 3;
};
