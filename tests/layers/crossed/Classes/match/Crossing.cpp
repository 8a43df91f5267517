// Planted crossing for the include check's own test: the match engine reaching up to the level.
#include "level/vimo_HappyLayer.h"
