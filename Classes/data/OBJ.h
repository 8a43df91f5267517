#pragma once

#include "data/vimo_TableRecord.h"

// A piece kind: CSV columns 0 to 20 and 22 of "vimo_GameObject.csv" (column 21 is not read; column 7
// is kept but nothing reads it). The code reads the columns by these names only.
struct OBJ : vimo_TableRecord<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22> {
    static constexpr int kKey = 0;
    // Pieces of one colour make runs ("100": no colour).
    static constexpr int kColour = 1;
    // The name the look's movements start with ("<name>_Remove", ...).
    static constexpr int kAnimationName = 2;
    static constexpr int kRemovable = 3;
    // "Y": the player may touch and swap it.
    static constexpr int kTouchable = 4;
    // "N": never falls, and blocks its column.
    static constexpr int kFalls = 5;
    // The kind left behind when it is removed ("N": none).
    static constexpr int kFollowUp = 6;
    // "2": broken by a removal beside it.
    static constexpr int kBrokenByNeighbour = 8;
    static constexpr int kStrikesNeighbours = 9;
    // Strikes its neighbours also when a special removed it.
    static constexpr int kStrikesWhenKilled = 10;
    // Strikes the overlay and the ground layer under it.
    static constexpr int kStrikesGround = 11;
    // "N": never becomes a special (nor takes a prop).
    static constexpr int kMayBecomeSpecial = 12;
    static constexpr int kRunsMakeSpecials = 13;
    static constexpr int kHitBySpecials = 14;
    static constexpr int kMayDrawCharge = 15;
    // "1" a plain run, "2" pieces that merge into the kind of kMergeResult.
    static constexpr int kRunRule = 16;
    static constexpr int kMergeResult = 17;
    static constexpr int kAnimationFile = 18;
    static constexpr int kRemovalSound = 19;
    // "r,g,b" of its score label.
    static constexpr int kScoreColour = 20;
    static constexpr int kArmatureName = 22;
};
