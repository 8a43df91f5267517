// A planted crossing for the include check's own test: the engine reaching up into the game.
#include "board/vimo_Map.h"
