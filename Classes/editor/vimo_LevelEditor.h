#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class ImGuiLayer;
class Scene;
}  // namespace engine
class vimo_Map;

// The level editor's screen: the level being edited drawn by the real board, exactly as in play, with
// tool panels above it (file, tools, size, objective, budget, stars, odds, problems, estimate) and the
// palette below it. A touch on the board paints with the chosen tool; a touch on a panel works the
// panel. Every change runs the validator's level checks and builds the board again.
//
// Its buttons and palette entries have names (editor.save, palette.cell.X, cell.R.C for the board's
// cells, ...), which scripts reach with tap-widget and the dump lists under layout.
class vimo_LevelEditor : public engine::Layer {
public:
    // The editor's scene on level N (opened afresh), or on what the session holds (after playing).
    static engine::RefPtr<engine::Scene> scene(int level);
    static engine::RefPtr<engine::Scene> sceneOfSession();
    // The editor of the running scene, or null.
    static vimo_LevelEditor* running();

    // Named items in world (design) coordinates: the panels' buttons and the board's cells.
    std::map<std::string, engine::Rect> namedRects() const;
    engine::Rect boardRect() const;

    void update(float dt) override;
    bool onTouchBegan(const engine::Touch& t) override;
    void onTouchMoved(const engine::Touch& t) override;

    static constexpr int kTag = 7700;

private:
    vimo_LevelEditor() = default;
    bool init();
    void rebuildBoard();
    bool cellAt(engine::Vec2 world, int& row, int& col) const;
    void buildPanels();
    void buildFilePanel();
    void buildBoardTab();
    void buildGoalTab();
    void buildOddsTab();
    void buildPalette();
    bool button(const std::string& label, const std::string& name, bool selected = false);
    bool stepper(const std::string& label, const std::string& name, int& value, int step, int min, int max);
    void play();

    engine::RefPtr<engine::ImGuiLayer> panels_;
    vimo_Map* board_ = nullptr;
    unsigned builtRevision_ = ~0u;
    bool confirmingSave_ = false;
    int lastRow_ = -1, lastCol_ = -1;
};
