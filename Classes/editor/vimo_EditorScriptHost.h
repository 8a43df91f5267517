#pragma once

#include "app/vimo_GameScriptHost.h"

// The game's script host with the level editor in it: on the editor's screen the dump's screen is
// "editor", its layout holds the panels' named items and the board's cells (cell.R.C), tap-widget
// reaches them, and the dump gains an "editor" member: the level being edited in the level file's own
// form, its problems, the tool and palette entry, and the estimate. While the level is played in place
// the game answers as usual, and the editor's way back ("editor.back") is a widget too.
class vimo_EditorScriptHost : public vimo_GameScriptHost {
public:
    void writeScreen(engine::JsonWriter& w) override;
    void writeLayout(engine::JsonWriter& w) override;
    bool isIdle() override;
    bool widgetCentre(const std::string& name, engine::Vec2& centre, std::string& error) override;
    void writeExtraMembers(engine::JsonWriter& w) override;
};
