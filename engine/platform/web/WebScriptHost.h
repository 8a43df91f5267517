#pragma once

#include <memory>

#include "engine/platform/ScriptHost.h"

namespace engine {

// The game's script host as the page runs it. A script's frames in the browser run several to one of the
// screen's without drawing the stage (WebApp), so a screenshot first draws the stage as the last frame
// left it: the picture is the one that frame would have drawn. Everything else is the game's own answer.
class WebScriptHost : public ScriptHost {
public:
    explicit WebScriptHost(std::unique_ptr<ScriptHost> game) : game_(std::move(game)) {}

    void writeScreen(JsonWriter& w) override { game_->writeScreen(w); }
    void writeDialogs(JsonWriter& w) override { game_->writeDialogs(w); }
    void writeLevel(JsonWriter& w) override { game_->writeLevel(w); }
    void writeBoard(JsonWriter& w) override { game_->writeBoard(w); }
    void writeLayout(JsonWriter& w) override { game_->writeLayout(w); }
    void writeSettings(JsonWriter& w) override { game_->writeSettings(w); }
    void writeSounds(JsonWriter& w) override { game_->writeSounds(w); }
    void writeMusic(JsonWriter& w) override { game_->writeMusic(w); }
    void writeHost(JsonWriter& w) override { game_->writeHost(w); }
    void writeAnalytics(JsonWriter& w) override { game_->writeAnalytics(w); }
    bool isIdle() override { return game_->isIdle(); }
    bool cellCentre(int row, int col, Vec2& centre, std::string& error) override {
        return game_->cellCentre(row, col, centre, error);
    }
    bool widgetCentre(const std::string& name, Vec2& centre, std::string& error) override {
        return game_->widgetCentre(name, centre, error);
    }
    bool screenshot(const std::string& path, std::string& error) override;

private:
    std::unique_ptr<ScriptHost> game_;
};

}  // namespace engine
