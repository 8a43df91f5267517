#pragma once

#include "data/vimo_TableRecord.h"

// A cell kind: CSV columns 0 to 8 and 11 of "vimo_Grid.csv". The code reads the columns by these names
// only.
struct Grid : vimo_TableRecord<0, 1, 2, 3, 4, 5, 6, 7, 8, 11> {
    static constexpr int kKey = 0;
    static constexpr int kAnimationName = 1;
    // "Y": a hole, no cell to play on.
    static constexpr int kHole = 2;
    // "N": blocks falling.
    static constexpr int kPassable = 3;
    // "Y": a removal on it clears a layer.
    static constexpr int kClearable = 4;
    // The kind after a layer is cleared ("N": none).
    static constexpr int kNextKind = 5;
    // "N": no animation file.
    static constexpr int kAnimationFile = 6;
    // Which piece kind clears it: "ALL" or a piece key.
    static constexpr int kClearedBy = 7;
    static constexpr int kSound = 8;
    static constexpr int kArmatureName = 11;
};
