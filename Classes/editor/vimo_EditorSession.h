#pragma once

#include <string>
#include <vector>

#include "editor/vimo_EditorEstimate.h"
#include "editor/vimo_LevelDocument.h"

// What the level editor is working on, kept across its screens: the level being edited (its number
// and its document), the chosen tool and palette entry, the problems the checks found and the running
// estimate. Playing the level in place leaves the editor's screen; coming back finds everything here.
class vimo_EditorSession {
public:
    static vimo_EditorSession& instance();

    // Opens level N: its file when there is one (a shipped level), otherwise a new level.
    void open(int level);
    int level() const { return level_; }
    const std::string& fileName() const { return file_; }
    bool isNewLevel() const { return isNew_; }

    vimo_LevelDocument& document() { return doc_; }
    // The document changed: the checks run again and the board is built again.
    void changed();
    // The validator's level checks on the current document.
    const std::vector<std::string>& problems() const { return problems_; }
    void runChecks();

    enum class Tool { Paint, Erase, Fill };
    Tool tool = Tool::Paint;
    vimo_LevelDocument::Grid layer = vimo_LevelDocument::Grid::Pieces;
    // The palette entry: a cell, piece or overlay code; for the charge layer "B", "T" or "" (none).
    std::string code = "A";
    bool chargeLayer = false;

    // Applies the tool at a cell.
    void applyAt(int row, int col);

    // Writes the level file in the shipped format. A level with problems is only written over a
    // shipped file when `overShippedWithProblems` says so; false with a reason otherwise.
    bool save(bool overShippedWithProblems, std::string& error);
    bool needsConfirmToSave() const;

    vimo_EditorEstimate estimate;
    // Games an estimate plays: 200 (about ±3 points of win rate), or VIMO_ESTIMATE_GAMES (1..5000).
    int estimateGames() const;
    std::string message;  // one line for the designer: what the last action did
    bool playing = false;
    // Bumped by every change, so that the screen knows to build its board again.
    unsigned revision() const { return revision_; }

    // While the editor is open the level being edited stands in front of its file for everything that
    // reads it (the board, the game when played in place, the checks).
    void attach();
    void detach();

private:
    vimo_EditorSession() = default;
    int level_ = 0;
    std::string file_;
    bool isNew_ = true;
    vimo_LevelDocument doc_;
    std::vector<std::string> problems_;
    std::string text_;
    unsigned revision_ = 0;
};
