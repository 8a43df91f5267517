#include "editor/vimo_EditorSession.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AssetValidator.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace {

bool isPieceWithoutKind(const std::string& code) {
    return code.empty() || code == "@" || code == "Z";
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Written whole or not at all: a temporary file of its own, then renamed over the old one.
bool writeWhole(const std::string& path, const std::string& text, std::string& error) {
    const std::string temp = path + ".editing";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            error = "cannot write " + temp;
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

vimo_EditorSession& vimo_EditorSession::instance() {
    static vimo_EditorSession session;
    return session;
}

void vimo_EditorSession::open(int level) {
    level_ = level;
    file_ = vimo_LevelJsonData::fileNameOfLevel(level);
    detach();
    std::string error;
    const engine::Files& files = engine::Files::instance();
    isNew_ = !files.exists(file_) || !doc_.loadFromText(files.readAll(file_), error);
    if (isNew_) doc_.reset();
    message = isNew_ ? "New level " + std::to_string(level) : "Opened " + file_;
    attach();
    changed();
}

void vimo_EditorSession::attach() {
    engine::Files::instance().setOverlay([this](const std::string& relative, std::string* bytes) {
        if (relative != file_) return false;
        if (bytes) *bytes = text_;
        return true;
    });
}

void vimo_EditorSession::detach() {
    engine::Files::instance().setOverlay({});
}

void vimo_EditorSession::changed() {
    text_ = doc_.toText();
    ++revision_;
    runChecks();
}

void vimo_EditorSession::runChecks() {
    // The same level checks as `vimo --validate`, on the text as it would be saved.
    AssetValidator validator(engine::Files::instance().assetRoot());
    problems_ = validator.checkLevelText(file_, text_);
}

int vimo_EditorSession::estimateGames() const {
    constexpr int kDefault = 200;
    const char* asked = std::getenv("VIMO_ESTIMATE_GAMES");
    if (!asked) return kDefault;
    char* end = nullptr;
    const long n = std::strtol(asked, &end, 10);
    return end != asked && *end == '\0' && n >= 1 && n <= 5000 ? int(n) : kDefault;
}

void vimo_EditorSession::applyAt(int row, int col) {
    using Grid = vimo_LevelDocument::Grid;
    if (row < 0 || col < 0 || row >= doc_.rows() || col >= doc_.cols()) return;
    if (chargeLayer) {
        // A charge rides on the piece already there; a random or missing piece cannot carry one.
        std::string piece = doc_.code(Grid::Pieces, row, col);
        piece = piece.substr(0, piece.find('#'));
        if (isPieceWithoutKind(piece)) return;
        const std::string charged = tool == Tool::Erase || code.empty() ? piece : piece + "#" + code;
        if (charged == doc_.code(Grid::Pieces, row, col)) return;
        doc_.setCode(Grid::Pieces, row, col, charged);
        changed();
        return;
    }
    // Erasing leaves what a cell has when nothing is said of it: a hole, a random piece, no overlay.
    const std::string erased = layer == Grid::Tiles ? "O" : "@";
    const std::string paint = tool == Tool::Erase ? erased : code;
    if (tool == Tool::Fill) {
        if (doc_.code(layer, row, col) == paint) return;
        doc_.fill(layer, row, col, paint);
    } else {
        if (doc_.code(layer, row, col) == paint) return;
        doc_.setCode(layer, row, col, paint);
    }
    changed();
}

bool vimo_EditorSession::needsConfirmToSave() const {
    return !problems_.empty() && !isNew_;
}

bool vimo_EditorSession::save(bool overShippedWithProblems, std::string& error) {
    if (needsConfirmToSave() && !overShippedWithProblems) {
        error = file_ + " is a shipped level and has " + std::to_string(problems_.size()) +
                " problem(s): press Save anyway to write it";
        return false;
    }
    const std::string path = engine::Files::instance().fullPath(file_);
    if (path.empty()) {
        error = "no asset folder to save into";
        return false;
    }
    const bool changedOnDisk = readWhole(path) != text_;
    if (!writeWhole(path, text_, error)) return false;
    isNew_ = false;
    message = "Saved " + file_ +
              (problems_.empty() ? "" : " with " + std::to_string(problems_.size()) + " problem(s)");
    // In the source tree the generator writes the levels: a changed level is also kept where the
    // generator takes hand-made levels as they are, so that the next run of it keeps the edit.
    const std::filesystem::path generator =
        std::filesystem::path(engine::Files::instance().assetRoot()).parent_path() / "tools" / "gen";
    std::error_code ec;
    if (changedOnDisk && std::filesystem::exists(generator / "levels.py", ec)) {
        const std::filesystem::path handmade = generator / "handmade";
        std::filesystem::create_directories(handmade, ec);
        const std::string kept = (handmade / (std::to_string(level_) + ".json")).string();
        if (writeWhole(kept, text_, error))
            message += "; kept for the generator in tools/gen/handmade";
        else
            message += "; " + error;
    }
    return true;
}
