#pragma once

#include "engine/platform/ScriptHost.h"

// The game's side of scripts: the dump members, the level's idle test, cell and widget centres and
// screenshots, read from the running game.
class vimo_GameScriptHost : public engine::ScriptHost {
public:
    void writeScreen(engine::JsonWriter& w) override;
    void writeDialogs(engine::JsonWriter& w) override;
    void writeLevel(engine::JsonWriter& w) override;
    void writeBoard(engine::JsonWriter& w) override;
    void writeLayout(engine::JsonWriter& w) override;
    void writeSettings(engine::JsonWriter& w) override;
    void writeSounds(engine::JsonWriter& w) override;
    void writeMusic(engine::JsonWriter& w) override;
    void writeHost(engine::JsonWriter& w) override;
    void writeAnalytics(engine::JsonWriter& w) override;
    bool isIdle() override;
    bool cellCentre(int row, int col, engine::Vec2& centre, std::string& error) override;
    bool widgetCentre(const std::string& name, engine::Vec2& centre, std::string& error) override;
    bool screenshot(const std::string& path, std::string& error) override;
};
