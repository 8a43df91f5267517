#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class vimo_StarScene;
class vimo_Object;

// What a script, a test or a bot reads of the running game: the members of a dump, whether the level
// is idle, and where cells and widgets stand on the screen.
class vimo_ScriptGame {
public:
    // The running game scene layer (tag 963855), or null on screens without a level.
    static vimo_StarScene* runningLevel();
    // "menu", "map", "loading" or "level".
    static std::string screen();

    // JSON texts of the dump's members.
    static std::string dialogsJson();
    static std::string levelJson();
    static std::string boardJson();
    static std::string settingsJson();
    // Requests since the previous call (each call empties what it reports).
    static std::string soundsJson();
    static std::string musicJson();
    static std::string hostJson();
    static std::string analyticsJson();

    // The board's cells as one rectangle in design coordinates; false without a level.
    static bool boardRect(engine::Rect& out);
    // Parts of the screens that are no layout widgets but that the layout member reports by name.
    static const std::vector<std::string>& layoutNodeNames();

    // True when a script may go on: the level takes a swap on a still board, or it has left play.
    static bool isIdle();
    // Centre of board cell (row, col) in design coordinates; false without a level or off the board.
    static bool cellCentre(int row, int col, engine::Vec2& out);
    // Centre of the named visible widget on the top-most screen that has one.
    static bool widgetCentre(const std::string& name, engine::Vec2& out);

    // A piece as the dump writes it: kind key, ":" and its special unless ordinary, "#B" or "#T".
    static std::string pieceCode(const vimo_Object* piece);
};
