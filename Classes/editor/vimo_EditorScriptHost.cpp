/*
 * Writes the level editor's state as JSON and finds where its named items stand, for a script
 * driving the program. The screen, layout, idle and widget answers first ask
 * vimo_LevelEditor::running(): with an editor they come from it, and without one the call goes on
 * to vimo_GameScriptHost. writeExtraMembers() reads the editor session instead, so the level's
 * data is also written while the level is being played in place.
 */
#include "editor/vimo_EditorScriptHost.h"

#include <cmath>

#include "editor/vimo_EditorSession.h"
#include "editor/vimo_LevelEditor.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImGuiLayer.h"

namespace {

// Writes [x, y, width, height], rounded to one decimal: 12.34 becomes round(123.4) / 10 = 12.3.
void writeRect(engine::JsonWriter& w, const engine::Rect& r) {
    auto tenth = [](float v) { return std::round(v * 10.0) / 10.0; };
    w.StartArray();
    w.Double(tenth(r.origin.x));
    w.Double(tenth(r.origin.y));
    w.Double(tenth(r.size.width));
    w.Double(tenth(r.size.height));
    w.EndArray();
}

// Tool panels standing over another screen (the way back while the level is played in place).
bool toolItem(const std::string& name, engine::Rect& out) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return false;
    // The search covers the scene's direct children, not deeper ones, and the first layer holding
    // the name wins.
    for (const auto& child : scene->getChildren())
        if (auto* panels = dynamic_cast<engine::ImGuiLayer*>(child.get())) {
            auto it = panels->namedItems().find(name);
            if (it != panels->namedItems().end()) {
                out = it->second;
                return true;
            }
        }
    return false;
}

const char* toolName(vimo_EditorSession::Tool tool) {
    switch (tool) {
        case vimo_EditorSession::Tool::Paint:
            return "paint";
        case vimo_EditorSession::Tool::Erase:
            return "erase";
        case vimo_EditorSession::Tool::Fill:
            return "fill";
    }
    return "paint";
}

std::string paletteName(const vimo_EditorSession& s) {
    // The charge layer is tested first because layer is a separate field that still names a grid
    // while chargeLayer is set. An empty code gives "charge.none" here, and code A on the pieces
    // grid gives "piece.A" below.
    if (s.chargeLayer) return "charge." + (s.code.empty() ? std::string("none") : s.code);
    switch (s.layer) {
        case vimo_LevelDocument::Grid::Tiles:
            return "cell." + s.code;
        case vimo_LevelDocument::Grid::Pieces:
            return "piece." + s.code;
        case vimo_LevelDocument::Grid::Overlays:
            return "overlay." + s.code;
    }
    return s.code;
}

}  // namespace

void vimo_EditorScriptHost::writeScreen(engine::JsonWriter& w) {
    if (vimo_LevelEditor::running()) {
        w.String("editor");
        return;
    }
    vimo_GameScriptHost::writeScreen(w);
}

void vimo_EditorScriptHost::writeLayout(engine::JsonWriter& w) {
    const vimo_LevelEditor* editor = vimo_LevelEditor::running();
    if (!editor) {
        vimo_GameScriptHost::writeLayout(w);
        return;
    }
    const engine::Size vs = engine::Director::instance().getVisibleSize();
    w.StartObject();
    w.Key("visible");
    writeRect(w, engine::Rect(0, 0, vs.width, vs.height));
    w.Key("board");
    writeRect(w, editor->boardRect());
    w.Key("widgets");
    w.StartObject();
    for (const auto& [name, rect] : editor->namedRects()) {
        w.Key(name.c_str(), rapidjson::SizeType(name.size()));
        writeRect(w, rect);
    }
    w.EndObject();
    w.EndObject();
}

bool vimo_EditorScriptHost::isIdle() {
    // Nothing on the editor's screen moves by itself; an estimate runs beside it.
    if (vimo_LevelEditor::running()) return true;
    return vimo_GameScriptHost::isIdle();
}

bool vimo_EditorScriptHost::widgetCentre(const std::string& name, engine::Vec2& centre, std::string& error) {
    engine::Rect r;
    // While the editor is up, an unknown name is an error and the game's widgets are not tried.
    // Otherwise the tool panels over the scene are asked first and the game's own lookup last.
    if (const vimo_LevelEditor* editor = vimo_LevelEditor::running()) {
        const auto named = editor->namedRects();
        auto it = named.find(name);
        if (it == named.end()) {
            error = "no editor item named " + name;
            return false;
        }
        r = it->second;
    } else if (!toolItem(name, r)) {
        return vimo_GameScriptHost::widgetCentre(name, centre, error);
    }
    // A rectangle at x 10 with width 40 has its centre at x 30.
    centre = engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    return true;
}

void vimo_EditorScriptHost::writeExtraMembers(engine::JsonWriter& w) {
    vimo_EditorSession& s = vimo_EditorSession::instance();
    // level() is 0 until a level has been opened, and then the dump gets no editor member. The
    // writer must be inside an object at this point, because a key is written first.
    if (s.level() <= 0) return;
    w.Key("editor");
    w.StartObject();
    w.Key("number");
    w.Int(s.level());
    w.Key("file");
    w.String(s.fileName().c_str());
    w.Key("new");
    w.Bool(s.isNewLevel());
    w.Key("playing");
    w.Bool(s.playing);
    w.Key("tool");
    w.String(toolName(s.tool));
    w.Key("palette");
    w.String(paletteName(s).c_str());
    w.Key("message");
    w.String(s.message.c_str());
    w.Key("level");
    // The document goes in as nested JSON, not as a quoted string.
    s.document().json().Accept(w);
    w.Key("problems");
    w.StartArray();
    for (const std::string& p : s.problems()) w.String(p.c_str());
    w.EndArray();
    // While the estimate runs, these are the totals of the chunks absorbed so far, so they can
    // change from one dump to the next.
    const vimo_EditorEstimate& e = s.estimate;
    w.Key("estimate");
    w.StartObject();
    w.Key("running");
    w.Bool(e.running());
    w.Key("progress");
    w.Double(e.progress());
    const auto& r = e.result();
    w.Key("games");
    w.Int(r.games);
    w.Key("wins");
    w.Int(r.wins);
    w.Key("winRate");
    // No games yet gives 0 instead of a division by zero; 30 wins in 50 games give 0.6.
    w.Double(r.games ? double(r.wins) / r.games : 0.0);
    w.Key("stars");
    w.StartArray();
    for (int n : r.stars) w.Int(n);
    w.EndArray();
    w.Key("reshufflesPerGame");
    w.Double(r.reshufflesPerGame);
    w.Key("movesMean");
    w.Double(r.movesMean);
    w.Key("failedChunks");
    w.Int(r.failedChunks);
    w.EndObject();
    w.EndObject();
}
