#pragma once

#include "data/vimo_TableRecord.h"

// A cell kind: CSV columns 0 to 8 and 11 of "vimo_Grid.csv". Column meanings: 0 key, 1 animation
// name, 2 "Y" hole, 3 "N" blocks falling, 4 a removal clears a layer, 5 kind after a layer, 6 animation
// file, 7 which piece kind clears it ("ALL" or a key), 8 sound, 11 armature name.
struct Grid : vimo_TableRecord<0, 1, 2, 3, 4, 5, 6, 7, 8, 11> {};
