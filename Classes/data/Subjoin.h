#pragma once

#include "data/vimo_TableRecord.h"

// An overlay kind: CSV columns 0 to 10 and 13 of "vimo_Append.csv" (column 6 is kept but nothing reads
// it). The code reads the columns by these names only.
struct Subjoin : vimo_TableRecord<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13> {
    static constexpr int kKey = 0;
    static constexpr int kAnimationName = 1;
    // "Y": its piece may still be swapped.
    static constexpr int kSwappable = 2;
    // "N": pieces cannot fall through it or out of it.
    static constexpr int kPassable = 3;
    // "Y": a piece may fall in anyway.
    static constexpr int kCatches = 4;
    // "Y": struck when its piece is removed.
    static constexpr int kStruck = 5;
    // "Y": lets its piece be removed when struck.
    static constexpr int kReleases = 7;
    // The kind after a strike ("N": none).
    static constexpr int kNextKind = 8;
    // "N": no animation file.
    static constexpr int kAnimationFile = 9;
    static constexpr int kSound = 10;
    static constexpr int kArmatureName = 13;
};
