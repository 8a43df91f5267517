#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// What the script runner needs from the game. The runner writes the dump object and its "time"; the
// host writes the value of every other member, in this order: screen, dialogs, level, board, layout,
// settings, sounds, music, host, analytics. The four lists hold what was requested since the previous dump,
// so their writers clear what they report.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    virtual void writeScreen(JsonWriter& w) = 0;
    virtual void writeDialogs(JsonWriter& w) = 0;
    virtual void writeLevel(JsonWriter& w) = 0;
    virtual void writeBoard(JsonWriter& w) = 0;
    // {"visible": [x, y, w, h], "board": [x, y, w, h] or null, "widgets": {NAME: [x, y, w, h], ...}} in
    // design coordinates.
    virtual void writeLayout(JsonWriter& w) = 0;
    virtual void writeSettings(JsonWriter& w) = 0;
    virtual void writeSounds(JsonWriter& w) = 0;
    virtual void writeMusic(JsonWriter& w) = 0;
    virtual void writeHost(JsonWriter& w) = 0;
    virtual void writeAnalytics(JsonWriter& w) = 0;

    // Nothing moves and a swap may start, or the level has left the playing phase.
    virtual bool isIdle() = 0;
    // Centre of board cell (row, col) in design coordinates; false with a reason when there is none.
    virtual bool cellCentre(int row, int col, Vec2& centre, std::string& error) = 0;
    // Centre of the named visible widget on the top-most screen; false with a reason when not found.
    virtual bool widgetCentre(const std::string& name, Vec2& centre, std::string& error) = 0;
    // Saves the last drawn frame as PNG; false with a reason (no renderer, write failed).
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    // Members that a tool adds after the others (the level editor's "editor"), keys included; none by
    // default.
    virtual void writeExtraMembers(JsonWriter& w) { (void)w; }
};

}  // namespace engine

// Code that reaches the default host through this header keeps working.
#include "engine/platform/DefaultScriptHost.h"
