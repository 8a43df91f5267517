/*
 * Answers a script's questions about the running game by asking vimo_ScriptGame and passing the
 * result on. Most dump methods splice ready-made JSON text into the caller's writer through
 * rawValue(), while the lookups hand back a flag with either a point or an error text. No state is
 * kept here, so each answer shows the game at the moment of the call.
 */
#include "app/vimo_GameScriptHost.h"

#include "app/vimo_ScriptGame.h"
#include "engine/platform/ErrorQuote.h"

using engine::JsonWriter;

namespace {

// RawValue copies the text as it stands, without checking it; the type only tells the writer what
// kind of value it is placing.
void raw(JsonWriter& w, const std::string& json, rapidjson::Type type) {
    w.RawValue(json.c_str(), json.size(), type);
}

// Tells just three shapes apart: the word null, an array by its opening bracket, and an object for
// everything else. The text must not be empty, because front() reads its first character.
rapidjson::Type typeOf(const std::string& json) {
    if (json == "null") return rapidjson::kNullType;
    return json.front() == '[' ? rapidjson::kArrayType : rapidjson::kObjectType;
}

void rawValue(JsonWriter& w, const std::string& json) {
    raw(w, json, typeOf(json));
}

}  // namespace

// The screen is a bare word such as menu, not JSON, so it goes through String, which adds the
// quotes.
void vimo_GameScriptHost::writeScreen(JsonWriter& w) {
    const std::string s = vimo_ScriptGame::screen();
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}

void vimo_GameScriptHost::writeDialogs(JsonWriter& w) {
    rawValue(w, vimo_ScriptGame::dialogsJson());
}
void vimo_GameScriptHost::writeLevel(JsonWriter& w) {
    rawValue(w, vimo_ScriptGame::levelJson());
}
void vimo_GameScriptHost::writeBoard(JsonWriter& w) {
    rawValue(w, vimo_ScriptGame::boardJson());
}
// Without a board the rectangle is left out by passing a null pointer, and the named nodes are
// still handed over.
void vimo_GameScriptHost::writeLayout(JsonWriter& w) {
    engine::Rect board;
    const bool hasBoard = vimo_ScriptGame::boardRect(board);
    engine::DefaultScriptHost::writeLayoutOf(w, hasBoard ? &board : nullptr,
                                             vimo_ScriptGame::layoutNodeNames());
}
void vimo_GameScriptHost::writeSettings(JsonWriter& w) {
    rawValue(w, vimo_ScriptGame::settingsJson());
}
void vimo_GameScriptHost::writeSounds(JsonWriter& w) {
    rawValue(w, vimo_ScriptGame::soundsJson());
}
void vimo_GameScriptHost::writeMusic(JsonWriter& w) {
    rawValue(w, vimo_ScriptGame::musicJson());
}
void vimo_GameScriptHost::writeHost(JsonWriter& w) {
    rawValue(w, vimo_ScriptGame::hostJson());
}
void vimo_GameScriptHost::writeAnalytics(JsonWriter& w) {
    rawValue(w, vimo_ScriptGame::analyticsJson());
}

bool vimo_GameScriptHost::isIdle() {
    return vimo_ScriptGame::isIdle();
}

// A failed lookup has two causes, and runningLevel() decides which is reported: with a level
// running, row 12 and column 3 off the board gives "cell 12 3 is not on the board".
bool vimo_GameScriptHost::cellCentre(int row, int col, engine::Vec2& centre, std::string& error) {
    if (vimo_ScriptGame::cellCentre(row, col, centre)) return true;
    error = vimo_ScriptGame::runningLevel()
                ? "cell " + std::to_string(row) + " " + std::to_string(col) + " is not on the board"
                : "no level is running";
    return false;
}

bool vimo_GameScriptHost::widgetCentre(const std::string& name, engine::Vec2& centre, std::string& error) {
    if (vimo_ScriptGame::widgetCentre(name, centre)) return true;
    error = "no visible widget named " + engine::quoteForError(name);
    return false;
}

bool vimo_GameScriptHost::screenshot(const std::string& path, std::string& error) {
    return engine::DefaultScriptHost::screenshotThroughRenderer(path, error);
}
