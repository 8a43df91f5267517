#pragma once

#include "data/vimo_TableRecord.h"

// An overlay kind: CSV columns 0 to 10 and 13 of "vimo_Append.csv". Column meanings: 0 key,
// 1 animation name, 2 piece still swappable, 3 "N" pieces cannot fall through or out, 4 a piece may
// fall in anyway, 5 struck when its piece is removed, 7 lets its piece be removed when struck, 8 kind
// after a strike, 9 animation file, 10 sound, 13 armature name.
struct Subjoin : vimo_TableRecord<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13> {};
