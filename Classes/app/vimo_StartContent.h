#pragma once

#include <string>

// What every start of the game reads before the first screen shows: the kind tables, the configuration
// table, the sound table, each level the level count promises, and the layout of the first screen (the
// main menu, or with --level the level's own file and the game screen). An asset folder without one of
// them cannot give a game, so the start stops with a line naming the first one missing.
class vimo_StartContent {
public:
    // Empty when everything is there; otherwise the first missing file, as "FILE: reason".
    static std::string firstMissing(int level);
};
