#pragma once

#include "data/vimo_TableRecord.h"

// A piece kind: CSV columns 0 to 20 and 22 of "vimo_GameObject.csv" (column 21 is not read).
// Column meanings: 0 key, 1 colour, 2 animation name, 3 removable, 4 swappable, 5 falls, 6 follow-up
// kind, 8 "2" broken by a neighbour, 9 strikes neighbours, 10 also when a special removed it, 11 strikes
// cell and overlay, 12 may become a special, 13 runs may create a special, 14 removed by explosions,
// 15 may draw a charge, 16 run rule, 17 merge result, 18 animation file, 19 removal sound, 20 score
// label colour, 22 armature name.
struct OBJ : vimo_TableRecord<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22> {
};
