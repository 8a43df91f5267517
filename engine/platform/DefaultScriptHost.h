#pragma once

#include <string>
#include <vector>

#include "engine/platform/ScriptHost.h"

namespace engine {

class Node;

// The host until the game supplies its own: an empty scene shown as the "menu" screen, no level and no
// board, every key of the settings store, and nothing requested.
class DefaultScriptHost : public ScriptHost {
public:
    void writeScreen(JsonWriter& w) override;
    void writeDialogs(JsonWriter& w) override;
    void writeLevel(JsonWriter& w) override;
    void writeBoard(JsonWriter& w) override;
    void writeLayout(JsonWriter& w) override;
    void writeSettings(JsonWriter& w) override;
    void writeSounds(JsonWriter& w) override;
    void writeMusic(JsonWriter& w) override;
    void writeHost(JsonWriter& w) override;
    void writeAnalytics(JsonWriter& w) override;
    bool isIdle() override { return true; }
    bool cellCentre(int row, int col, Vec2& centre, std::string& error) override;
    bool widgetCentre(const std::string& name, Vec2& centre, std::string& error) override;
    bool screenshot(const std::string& path, std::string& error) override;

    // Writes a text as a JSON string; bytes that are not UTF-8 are written as the characters U+0080..U+00FF
    // so the dump stays valid JSON whatever the store holds.
    static void writeText(JsonWriter& w, const std::string& text);
    // Every key of the settings store with its type: booleans, integers, texts.
    static void writeAllSettings(JsonWriter& w);
    // The layout member: the visible rectangle, the board's rectangle (null when there is none) and the
    // world rectangle of every visible named widget of the running scene, plus the visible nodes whose
    // names are listed in `nodeNames` (parts of a screen that are no layout widgets). Where two share a
    // name, the one drawn on top is written.
    static void writeLayoutOf(JsonWriter& w, const Rect* board, const std::vector<std::string>& nodeNames);
    // The axis-aligned rectangle a node covers on the screen, in design coordinates.
    static Rect worldRect(const Node* node);
    // Through the Director's renderer, when one is attached.
    static bool screenshotThroughRenderer(const std::string& path, std::string& error);
};

}  // namespace engine
