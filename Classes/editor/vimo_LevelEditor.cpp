/*
 * Draws the level held by the shared editing session as a real board between two ImGui panels, and
 * turns touches and button presses into edits of that session's document. An edit made in a panel
 * is followed by changed() on the session; update() then sees that the session's revision differs
 * from the one the board was built from and builds the board again. The panels are described
 * afresh by a callback and read their values from the session each time. Playing replaces the
 * whole scene, so what must survive it lives in the session, from which a new editor scene is made
 * on return.
 */
#include "editor/vimo_LevelEditor.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>

#include "app/vimo_ScriptGame.h"
#include "board/vimo_Map.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_ObjectCsvData.h"
#include "editor/vimo_EditorSession.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/ui/ImGuiLayer.h"
#include "level/vimo_StarScene.h"
#include "player/UserData.h"
#include "screens/vimo_GuankaScene.h"

using engine::Rect;
using engine::Vec2;
using DocGrid = vimo_LevelDocument::Grid;

namespace {

// Random pieces are drawn from the same seed at every rebuild, so that a change shows only itself.
constexpr long kPreviewSeed = 20261225;
constexpr const char* kPanelFont = "UI/font/FRADM.ttf";
constexpr float kPanelFontSize = 22;
// The panels take what the board leaves above and below it, at least this much each.
constexpr float kMinPanelHeight = 180;
constexpr float kPanelGap = 6;
// Palette buttons on one line: the tenth entry under a title starts a second line.
constexpr int kPaletteRow = 9;
constexpr float kPaletteIndent = 120;
// The watch is scheduled without a target, so this key is what backToEditor() finds it by; both
// calls must use the same one.
constexpr const char* kPlayWatch = "editor.playWatch";

// Position and size are set in code at every build, so the user may not move or resize these
// windows, and ImGui must not restore an old place from its settings file.
constexpr ImGuiWindowFlags kFixedPanel = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings;

vimo_EditorSession& session() {
    return vimo_EditorSession::instance();
}

// The layer whose panels are being built at the moment. The build callbacks set it on entry and
// clear it at the end; outside them it is null and nameItem() does nothing.
engine::ImGuiLayer* currentPanels = nullptr;

// Names the item ImGui was given last, so call it straight after the widget: another item in
// between would take the name.
void nameItem(const std::string& name) {
    if (currentPanels) currentPanels->nameLastItem(name);
}

std::vector<std::string> pieceKinds() {
    std::vector<std::string> out;
    // "Z" is left out because the palette offers it separately as "none", and the goal tab should
    // not offer it as something to collect.
    for (const OBJ& k : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData())
        if (k.key() != "Z") out.push_back(k.key());
    return out;
}

// Kinds that fall from above the board: the six colours and the pudding.
std::vector<std::string> spawnKinds() {
    std::vector<std::string> out;
    for (const OBJ& k : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData()) {
        // atoi gives 0 for empty or non-numeric text, so kinds without a colour number fall
        // outside 1..7 and are skipped.
        const int colour = std::atoi(k[OBJ::kColour].c_str());
        if (colour >= 1 && colour <= 7) out.push_back(k.key());
    }
    return out;
}

std::vector<std::string> cellKinds() {
    std::vector<std::string> out;
    // The leading :: picks the global table row type; the document's own Grid enum goes by DocGrid
    // in these sources.
    for (const ::Grid& k : vimo_GridCsvData::SharedGridData()->GetGridCsvData()) out.push_back(k.key());
    return out;
}

}  // namespace

// ---------------------------------------------------------------- the screen

engine::RefPtr<engine::Scene> vimo_LevelEditor::scene(int level) {
    // Opening is done only on this path. The return from play goes straight to sceneOfSession(),
    // which keeps edits not yet saved.
    session().open(level);
    return sceneOfSession();
}

engine::RefPtr<engine::Scene> vimo_LevelEditor::sceneOfSession() {
    session().attach();
    auto scene = engine::Scene::create();
    const engine::Size vs = engine::Director::instance().getVisibleSize();
    auto background = engine::Sprite::create("vimo_Assets/bg_level.jpg");
    if (background) {
        background->setPosition(vs.width * 0.5f, vs.height * 0.5f);
        // Each axis is scaled by itself against a 720 x 1280 picture, so the view is filled
        // whatever its shape: a 720 x 1440 view gives 1 across and 1.125 up.
        background->setScale(vs.width / 720, vs.height / 1280);
        scene->addChild(background.get());
    }
    // adopt() takes over the reference that new created; once this local pointer goes, the scene's
    // child list keeps the editor alive. The tag given below is how running() finds it again.
    auto editor = engine::RefPtr<vimo_LevelEditor>::adopt(new vimo_LevelEditor());
    if (editor->init()) scene->addChild(editor.get(), 1, kTag);
    return scene;
}

vimo_LevelEditor* vimo_LevelEditor::running() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // The cast also gives null when the child under this tag is of another type, so callers need
    // only one null test.
    return scene ? dynamic_cast<vimo_LevelEditor*>(scene->getChildByTag(kTag)) : nullptr;
}

bool vimo_LevelEditor::init() {
    setName("levelEditor");
    setTouchEnabled(true, 0, true);
    scheduleUpdate();
    panels_ = engine::ImGuiLayer::create([this] { buildPanels(); }, kPanelFont, kPanelFontSize);
    // The board is added at order 0, so 100 keeps the panels in front of it through every rebuild.
    if (panels_) addChild(panels_.get(), 100);
    rebuildBoard();
    return true;
}

// Rebuilding waits for this call instead of happening inside a touch or a button press, so several
// edits between two updates cost one new board, and no handler loses the board while still using
// it.
void vimo_LevelEditor::update(float) {
    if (session().estimate.running()) session().estimate.poll();
    if (builtRevision_ != session().revision()) rebuildBoard();
}

void vimo_LevelEditor::rebuildBoard() {
    // board_ is a bare pointer to a child. It is cleared before the new map is made, so that a
    // failed create leaves null, which cellAt(), namedRects() and boardRect() test for, and not a
    // pointer to a removed node.
    if (board_) board_->removeFromParent();
    board_ = nullptr;
    // Must come before the map is created, since the pieces are drawn while it is being built.
    srand48(kPreviewSeed);
    auto map = vimo_Map::create(session().level());
    if (map) {
        // The props bar belongs to play; the palette takes its place.
        if (engine::Node* bar = map->getChildByTag(vimo_Map::kPropsBarTag)) bar->setVisible(false);
        addChild(map.get(), 0);
        board_ = map.get();
    }
    // Recorded even when no map could be made; otherwise update() would try again on every call
    // until the next edit.
    builtRevision_ = session().revision();
}

// Tests the point against a square around each cell's centre: with cells of 80 and a centre at x
// 100, x from 60 to 140 belongs to it. A point on a shared border goes to the cell met first in
// row order. On false, row and col are left as they were.
bool vimo_LevelEditor::cellAt(Vec2 world, int& row, int& col) const {
    if (!board_) return false;
    const float half = board_->getCellSize() * 0.5f;
    for (int r = 0; r < board_->getRows(); ++r)
        for (int c = 0; c < board_->getCols(); ++c) {
            const Vec2 centre = board_->convertToWorldSpace(board_->positionOfItem(r, c));
            if (std::abs(world.x - centre.x) <= half && std::abs(world.y - centre.y) <= half) {
                row = r;
                col = c;
                return true;
            }
        }
    return false;
}

// Starts from the names the panels gave their items and adds the cells as "cell.R.C", counted from
// 0. Without a board only the panel items are returned.
std::map<std::string, Rect> vimo_LevelEditor::namedRects() const {
    std::map<std::string, Rect> out;
    if (panels_) out = panels_->namedItems();
    if (!board_) return out;
    const float size = board_->getCellSize();
    for (int r = 0; r < board_->getRows(); ++r)
        for (int c = 0; c < board_->getCols(); ++c) {
            const Vec2 centre = board_->convertToWorldSpace(board_->positionOfItem(r, c));
            out["cell." + std::to_string(r) + "." + std::to_string(c)] =
                Rect(centre.x - size / 2, centre.y - size / 2, size, size);
        }
    return out;
}

// World y grows upwards and row 0 is on top, so the left and top edges come from the first cell
// and the right and bottom ones from the last. Centres lie half a cell inside the edges, hence the
// added size: 7 columns of 80 with centres from x 120 to 600 give x 80 and width 560.
// buildPanels() takes a height of 0 to mean no board.
Rect vimo_LevelEditor::boardRect() const {
    if (!board_ || board_->getRows() == 0 || board_->getCols() == 0) return Rect();
    const float size = board_->getCellSize();
    const Vec2 topLeft = board_->convertToWorldSpace(board_->positionOfItem(0, 0));
    const Vec2 bottomRight =
        board_->convertToWorldSpace(board_->positionOfItem(board_->getRows() - 1, board_->getCols() - 1));
    return Rect(topLeft.x - size / 2, bottomRight.y - size / 2, bottomRight.x - topLeft.x + size,
                topLeft.y - bottomRight.y + size);
}

bool vimo_LevelEditor::onTouchBegan(const engine::Touch& t) {
    int row = 0, col = 0;
    if (!cellAt(t.location, row, col)) return false;
    // Remembered so that small movements within this cell do not apply the tool again.
    lastRow_ = row;
    lastCol_ = col;
    session().applyAt(row, col);
    return true;
}

// Painting and erasing follow the finger; a fill happens once, where it began.
void vimo_LevelEditor::onTouchMoved(const engine::Touch& t) {
    if (session().tool == vimo_EditorSession::Tool::Fill) return;
    int row = 0, col = 0;
    // Leaving the board does not clear the last cell, so a finger that slides off and returns to
    // the same cell applies nothing new.
    if (!cellAt(t.location, row, col) || (row == lastRow_ && col == lastCol_)) return;
    lastRow_ = row;
    lastCol_ = col;
    session().applyAt(row, col);
}

// ---------------------------------------------------------------- panels

bool vimo_LevelEditor::button(const std::string& label, const std::string& name, bool selected) {
    if (selected) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    const bool pressed = ImGui::Button((label + "##" + name).c_str());
    // Tests the same flag as the push above, so ImGui's style stack stays balanced whether or not
    // the button was pressed.
    if (selected) ImGui::PopStyleColor();
    nameItem(name);
    return pressed;
}

// Changes value in place and reports whether it really changed, so a press at a limit returns
// false and causes no edit. Each button clamps only on its own side: 3 with step 5 and min 0 goes
// down to 0. A loaded value outside the range is shown as it is until pressed; 100 with min 250
// becomes 250 even on minus.
bool vimo_LevelEditor::stepper(const std::string& label, const std::string& name, int& value, int step,
                               int min, int max) {
    const int before = value;
    if (button("-", name + ".minus")) value = std::max(min, value - step);
    ImGui::SameLine();
    ImGui::Text("%s %d", label.c_str(), value);
    ImGui::SameLine();
    if (button("+", name + ".plus")) value = std::min(max, value + step);
    return value != before;
}

void vimo_LevelEditor::buildPanels() {
    currentPanels = panels_.get();
    const engine::Size vs = engine::Director::instance().getVisibleSize();
    // Panels never cover the board: the top one ends above its first row, the lower one starts below
    // its last (ImGui counts from the top).
    const Rect board = boardRect();
    // Turns the board's upward y into ImGui's downward one. With a view 1280 high and a board at y
    // 400, 560 high, the board's top is at 320 and its bottom at 880.
    const float boardTop =
        board.size.height > 0 ? vs.height - (board.origin.y + board.size.height) : vs.height / 3;
    const float boardBottom = board.size.height > 0 ? vs.height - board.origin.y : vs.height * 2 / 3;
    // For that board the upper panel is 314 high and the lower one starts at 886. The minimum
    // height wins over the gap when the board leaves too little room.
    const float topHeight = std::max(kMinPanelHeight, boardTop - kPanelGap);
    const float lowerTop = std::min(vs.height - kMinPanelHeight, boardBottom + kPanelGap);

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(vs.width, topHeight));
    if (ImGui::Begin("editor", nullptr, kFixedPanel)) {
        buildFilePanel();
        buildBoardTab();
    }
    // ImGui wants End() after every Begin(), whatever Begin() returned; tab bars and tab items are
    // ended only when their begin returned true.
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(0, lowerTop));
    ImGui::SetNextWindowSize(ImVec2(vs.width, vs.height - lowerTop));
    if (ImGui::Begin("palette", nullptr, kFixedPanel) && ImGui::BeginTabBar("tabs")) {
        // The result is kept in a variable so that the tab itself can be named first; after
        // buildPalette() the last item would be one of the palette's buttons.
        const bool palette = ImGui::BeginTabItem("Palette");
        nameItem("tab.palette");
        if (palette) {
            buildPalette();
            ImGui::EndTabItem();
        }
        const bool goal = ImGui::BeginTabItem("Goal");
        nameItem("tab.goal");
        if (goal) {
            buildGoalTab();
            ImGui::EndTabItem();
        }
        const bool odds = ImGui::BeginTabItem("Odds");
        nameItem("tab.odds");
        if (odds) {
            buildOddsTab();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
    currentPanels = nullptr;
}

void vimo_LevelEditor::buildFilePanel() {
    vimo_EditorSession& s = session();
    if (button("Save", "editor.save")) {
        std::string error;
        // First tries an unforced save. If that fails and the session allows a confirmed one, the
        // question row below replaces the error message. The flag is a member because a button
        // reports its press in one frame only, while the question must stay until answered.
        confirmingSave_ = !s.save(false, error) && s.needsConfirmToSave();
        if (!confirmingSave_ && !error.empty()) s.message = error;
    }
    ImGui::SameLine();
    if (button("Play", "editor.play")) play();
    ImGui::SameLine();
    if (button(s.estimate.running() ? "Stop" : "Estimate", "editor.estimate")) {
        if (s.estimate.running()) {
            s.estimate.stop();
            s.message = "Estimate stopped";
        } else {
            std::string error;
            // The estimate is handed the document as text, so it plays the level as edited, saved
            // or not.
            if (s.estimate.start(s.level(), s.document().toText(), engine::Files::instance().assetRoot(),
                                 s.estimateGames(), error))
                s.message = "Estimating: " + std::to_string(s.estimateGames()) + " planner games";
            else
                s.message = error;
        }
    }
    ImGui::SameLine();
    ImGui::Text("Level %d%s", s.level(), s.isNewLevel() ? " (new)" : "");

    if (confirmingSave_) {
        ImGui::TextColored(ImVec4(1, 0.6f, 0.3f, 1), "%s is shipped and has problems.", s.fileName().c_str());
        if (button("Save anyway", "editor.save.anyway")) {
            std::string error;
            if (!s.save(true, error)) s.message = error;
            // The question closes after the forced save whether or not it succeeded; a failure
            // shows as the message.
            confirmingSave_ = false;
        }
        ImGui::SameLine();
        if (button("Cancel", "editor.save.cancel")) confirmingSave_ = false;
    }
    if (!s.message.empty()) ImGui::TextWrapped("%s", s.message.c_str());

    const auto& problems = s.problems();
    if (problems.empty()) {
        ImGui::TextColored(ImVec4(0.5f, 1, 0.5f, 1), "No problems");
    } else {
        ImGui::TextColored(ImVec4(1, 0.5f, 0.5f, 1), "%zu problem(s):", problems.size());
        // Lists at most three problems to keep the panel short; the count above still gives the
        // full number.
        for (size_t i = 0; i < problems.size() && i < 3; ++i) ImGui::TextWrapped("%s", problems[i].c_str());
    }

    const vimo_EditorEstimate& e = s.estimate;
    if (e.running()) {
        ImGui::ProgressBar(e.progress(), ImVec2(-1, 0));
        nameItem("editor.estimate.progress");
    } else if (e.hasResult()) {
        const auto& r = e.result();
        // Percentages are rounded down, and the three-star share is taken of the games won, not of
        // those played: 30 wins in 40 games, 12 of them with three stars, show 75% and 40%. With
        // no wins the share is 0, which avoids dividing by zero.
        ImGui::Text("Planner: %d%% won of %d, 3 stars %d%%, %.1f moves, %.2f reshuffles a game",
                    100 * r.wins / r.games, r.games, r.wins ? 100 * r.stars[3] / r.wins : 0, r.movesMean,
                    r.reshufflesPerGame);
    }
}

void vimo_LevelEditor::buildBoardTab() {
    vimo_EditorSession& s = session();
    using Tool = vimo_EditorSession::Tool;
    if (button("Paint", "tool.paint", s.tool == Tool::Paint)) s.tool = Tool::Paint;
    ImGui::SameLine();
    if (button("Erase", "tool.erase", s.tool == Tool::Erase)) s.tool = Tool::Erase;
    ImGui::SameLine();
    if (button("Fill", "tool.fill", s.tool == Tool::Fill)) s.tool = Tool::Fill;

    vimo_LevelDocument& doc = s.document();
    int rows = doc.rows(), cols = doc.cols();
    // Both results are stored before they are tested. Calling the steppers inside the || would
    // skip drawing the second one in the frame where the first changed.
    const bool rowsChanged = stepper("Rows", "size.rows", rows, 1, 1, vimo_LevelDocument::kMaxSide);
    ImGui::SameLine();
    const bool colsChanged = stepper("Columns", "size.cols", cols, 1, 1, vimo_LevelDocument::kMaxSide);
    if (rowsChanged || colsChanged) {
        doc.resize(rows, cols);
        s.changed();
    }
    if (button("New level", "editor.new")) {
        // Replaces the document in memory and keeps the level number; nothing is written until
        // Save.
        doc.reset();
        s.message = "A new board on level " + std::to_string(s.level());
        s.changed();
    }
}

void vimo_LevelEditor::buildGoalTab() {
    vimo_EditorSession& s = session();
    vimo_LevelDocument& doc = s.document();
    // Read once, before the buttons. After a switch the rest of this frame still follows the old
    // kind, and the next frame shows the new one.
    const int type = doc.intAt("Objective", "targetType");
    const char* kinds[] = {"Score", "Collect", "Clear"};
    const char* names[] = {"objective.score", "objective.collect", "objective.clear"};
    for (int t = 1; t <= 3; ++t) {
        if (t > 1) ImGui::SameLine();
        // Pressing the kind already in force is ignored, so its targets are not touched.
        if (button(kinds[t - 1], names[t - 1], type == t) && type != t) {
            doc.setTargetType(t);
            s.changed();
        }
    }
    if (type == 1) {
        int score = doc.intAt("Objective", "target");
        if (stepper("Score", "goal.score", score, 250, 250, 1000000)) {
            doc.setIntAt("Objective", "target", score);
            s.changed();
        }
    } else {
        // Targets the level has, then one button a kind to add one.
        for (auto [key, count] : doc.targets()) {
            // targets() returns a copy, so the document can be changed inside the loop. Stepping
            // down to 0 removes the target.
            if (stepper(key, "goal.target." + key, count, 1, 0, 999)) {
                doc.setTarget(key, count);
                s.changed();
            }
        }
        const std::vector<std::string> keys = type == 2 ? pieceKinds() : cellKinds();
        ImGui::Text("Add:");
        for (const std::string& key : keys) {
            // Read again for every kind, because a press earlier in this loop may just have added
            // a target. Kinds that already have one get no button here, only their stepper above.
            const auto current = doc.targets();
            if (std::any_of(current.begin(), current.end(), [&](const auto& t) { return t.first == key; }))
                continue;
            ImGui::SameLine();
            if (button(key, "goal.add." + key)) {
                doc.setTarget(key, 10);
                s.changed();
            }
        }
    }
    // The member name is spelled this way in the level files; a corrected spelling here would read
    // and write a different member. 1 is a budget of moves, 2 of seconds.
    const int budgetKind = doc.intAt("Objective", "levelTpye");
    if (button("Moves", "budget.moves", budgetKind == 1) && budgetKind != 1) {
        doc.setIntAt("Objective", "levelTpye", 1);
        s.changed();
    }
    ImGui::SameLine();
    if (button("Seconds", "budget.seconds", budgetKind == 2) && budgetKind != 2) {
        doc.setIntAt("Objective", "levelTpye", 2);
        s.changed();
    }
    ImGui::SameLine();
    int budget = doc.intAt("Objective", "levelCondition");
    // Both budget kinds share one number, which a switch leaves alone: 30 moves become 30 seconds.
    // Seconds step by 5 and moves by 1.
    if (stepper(budgetKind == 2 ? "Seconds" : "Moves", "budget.value", budget, budgetKind == 2 ? 5 : 1, 1,
                999)) {
        doc.setIntAt("Objective", "levelCondition", budget);
        s.changed();
    }
    for (int star = 1; star <= 3; ++star) {
        const std::string member = "levelMasteryScore" + std::to_string(star);
        int score = doc.topInt(member.c_str());
        if (stepper(std::to_string(star) + " star", "stars." + std::to_string(star), score, 250, 0,
                    1000000)) {
            doc.setTopInt(member.c_str(), score);
            s.changed();
        }
    }
}

void vimo_LevelEditor::buildOddsTab() {
    vimo_EditorSession& s = session();
    vimo_LevelDocument& doc = s.document();
    ImGui::Text("Falling pieces");
    int column = 0;
    for (const std::string& key : spawnKinds()) {
        // A kind missing from the document's list shows as 0, so every spawn kind has a stepper.
        // Raising it from 0 puts the kind in the list, and going back to 0 takes it out.
        int weight = 0;
        for (const auto& [k, w] : doc.weights("gemSpawnChance"))
            if (k == key) weight = w;
        // Three steppers a line: those with column 0, 3, 6 and so on start a new one.
        if (column++ % 3) ImGui::SameLine();
        if (stepper(key, "odds.spawn." + key, weight, 5, 0, 1000)) {
            doc.setWeight("gemSpawnChance", key, weight);
            s.changed();
        }
    }
    ImGui::Text("Charges");
    for (const char* key : {"B", "T"}) {
        int weight = 0;
        for (const auto& [k, w] : doc.weights("ActionChance"))
            if (k == key) weight = w;
        if (std::string(key) == "T") ImGui::SameLine();
        if (stepper(key, std::string("odds.charge.") + key, weight, 1, 0, 1000)) {
            doc.setWeight("ActionChance", key, weight);
            s.changed();
        }
    }
}

void vimo_LevelEditor::buildPalette() {
    vimo_EditorSession& s = session();
    // Entries placed since the last title. Both lambdas hold it by reference: row() sets it to 0
    // and entry() counts it up.
    int inRow = 0;
    auto row = [&](const char* title) {
        ImGui::Text("%s", title);
        inRow = 0;
    };
    auto entry = [&](const std::string& label, const std::string& name, DocGrid layer,
                     const std::string& code, bool charge) {
        // Charges are kept under the Pieces layer too, so layer and code alone could not tell a
        // charge from a piece with the same code; the flag must match as well.
        const bool selected = s.layer == layer && s.code == code && s.chargeLayer == charge;
        // A long row goes on under its title rather than off the panel.
        if (inRow++ % kPaletteRow == 0 && inRow > 1)
            ImGui::SetCursorPosX(kPaletteIndent);
        else
            ImGui::SameLine(inRow == 1 ? kPaletteIndent : 0);
        if (button(label, name, selected)) {
            s.layer = layer;
            s.code = code;
            s.chargeLayer = charge;
            // Choosing something to place while erasing means painting; Fill stays chosen, as it
            // uses the code too.
            if (s.tool == vimo_EditorSession::Tool::Erase) s.tool = vimo_EditorSession::Tool::Paint;
        }
    };
    row("Cells");
    for (const std::string& key : cellKinds()) entry(key, "palette.cell." + key, DocGrid::Tiles, key, false);
    row("Pieces");
    for (const std::string& key : pieceKinds())
        entry(key, "palette.piece." + key, DocGrid::Pieces, key, false);
    entry("random", "palette.piece.@", DocGrid::Pieces, "@", false);
    entry("none", "palette.piece.Z", DocGrid::Pieces, "Z", false);
    row("Overlays");
    // The same "@" means a random piece in the piece grid but no overlay in this one.
    entry("none", "palette.overlay.@", DocGrid::Overlays, "@", false);
    for (const Subjoin& k : vimo_AppendCsvData::SharedGameSubjoinData()->GetGameSubjoinData())
        entry(k.key(), "palette.overlay." + k.key(), DocGrid::Overlays, k.key(), false);
    row("Charges");
    entry("bomb", "palette.charge.B", DocGrid::Pieces, "B", true);
    entry("clock", "palette.charge.T", DocGrid::Pieces, "T", true);
    entry("none", "palette.charge.none", DocGrid::Pieces, "", true);
}

// ---------------------------------------------------------------- playing in place

namespace {

// Reached from both the overlay's button and the watch. The watch is removed first so that it
// cannot ask for a second return, and the scene is made from the session without opening the level
// again, which keeps the edits.
void backToEditor() {
    engine::Director& d = engine::Director::instance();
    d.getScheduler().unschedule(nullptr, kPlayWatch);
    session().playing = false;
    session().message = "Back from playing level " + std::to_string(session().level());
    d.replaceScene(vimo_LevelEditor::sceneOfSession().get());
}

// A small panel over the game: the way back to the editor, with the edits kept.
engine::ImGuiLayer* gPlayOverlay = nullptr;

engine::RefPtr<engine::ImGuiLayer> playOverlay() {
    auto layer = engine::ImGuiLayer::create(
        [] {
            // The callback is written before the layer it belongs to exists, so it finds that
            // layer through the global set after creation.
            currentPanels = gPlayOverlay;
            // Bottom left, under the props bar: clear of the counters and the board.
            const float height = engine::Director::instance().getVisibleSize().height;
            // The last argument makes the window's lower left corner the anchor, so the window
            // grows upwards from 8 units off the corner as it fits its content.
            ImGui::SetNextWindowPos(ImVec2(8, height - 8), ImGuiCond_Always, ImVec2(0, 1));
            ImGui::Begin("play", nullptr, kFixedPanel | ImGuiWindowFlags_AlwaysAutoResize);
            if (ImGui::Button("Edit##editor.back")) backToEditor();
            nameItem("editor.back");
            ImGui::End();
            currentPanels = nullptr;
        },
        kPanelFont, kPanelFontSize);
    gPlayOverlay = layer.get();
    return layer;
}

}  // namespace

void vimo_LevelEditor::play() {
    vimo_EditorSession& s = session();
    UserData* user = UserData::sharedUserData();
    // Takes the larger number, so that a new level past the end is within reach too: with 100
    // levels, editing 105 gives 105 and editing 20 gives 100.
    user->setMaxLevel(std::max(vimo_GuankaScene::levelCount(), s.level()));
    // The scene below is given no level number, so the player's current level has to be set before
    // it is made.
    user->currentLevel = s.level();
    s.playing = true;
    auto game = vimo_StarScene::scene();
    auto overlay = playOverlay();
    if (overlay) game->addChild(overlay.get(), 100000, kTag + 1);
    // The watch has no node as its target because this editor goes away with its scene. It starts
    // after half a second, giving the game time to take over before the first check.
    engine::Director& d = engine::Director::instance();
    // The level ends in its own screens (win, loss, the loading screen): leaving the game is leaving play.
    d.getScheduler().schedule(
        nullptr, kPlayWatch,
        [](float) {
            // A missing level counts as the end of play only outside a transition, since between
            // two scenes there may be no running level for a moment.
            if (session().playing && !vimo_ScriptGame::runningLevel() &&
                !engine::Director::instance().isInTransition())
                backToEditor();
        },
        0, engine::Scheduler::kRepeatForever, 0.5f);
    // Kept last: the replacement can release this editor, so no member may be used after it.
    d.replaceScene(game.get());
}
