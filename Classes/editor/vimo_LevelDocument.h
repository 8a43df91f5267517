#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

// A level file as the editor holds it: the JSON document itself, members in the file's own order, so that
// saving an unchanged level gives back the same bytes, and edits touch only what they change. The board's
// three grids are read and written as rows x cols codes; a new level starts as a 7 x 7 board of plain
// cells with random pieces, a score objective and a moves budget.
class vimo_LevelDocument {
public:
    vimo_LevelDocument();

    // Parses a level file; false (the document unchanged) with a reason when it is not a JSON object.
    bool loadFromText(const std::string& text, std::string& error);
    // The file's text in the shipped format: two-space indents, one member a line, flat arrays (a grid
    // row, a list of numbers) on one line, a newline at the end.
    std::string toText() const;
    // A fresh level.
    void reset();

    static constexpr int kMaxSide = 9;

    int rows() const;
    int cols() const;
    // Makes the board rows x cols (1..9 each): cells, pieces and overlays kept where they still fit,
    // new cells plain ("X") with a random piece ("@") and no overlay ("@").
    void resize(int rows, int cols);

    enum class Grid { Tiles, Pieces, Overlays };
    static const char* memberOf(Grid grid);
    std::string code(Grid grid, int row, int col) const;
    void setCode(Grid grid, int row, int col, const std::string& code);
    // Every cell connected to (row, col) through its four neighbours that holds the same code in that
    // grid takes the new one.
    void fill(Grid grid, int row, int col, const std::string& code);

    // ---- the objective, the budget, the odds and the stars, by the file's own member names
    int intAt(const char* object, const char* member) const;
    void setIntAt(const char* object, const char* member, int value);
    int topInt(const char* member) const;
    void setTopInt(const char* member, int value);
    // Collect targets (targetType 2) or cells to clear (3): key -> count; a score objective has none.
    std::vector<std::pair<std::string, int>> targets() const;
    void setTarget(const std::string& key, int count);  // 0 removes it
    // Switches the objective kind; the target becomes a score (1) or an object of counts (2, 3).
    void setTargetType(int type);
    // Spawn ("gemSpawnChance") or charge ("ActionChance") weights, key -> weight, in file order.
    std::vector<std::pair<std::string, int>> weights(const char* object) const;
    void setWeight(const char* object, const std::string& key, int weight);  // 0 removes a spawn kind

    const rapidjson::Document& json() const { return doc_; }

private:
    rapidjson::Value& board();
    const rapidjson::Value* gridRows(Grid grid) const;
    rapidjson::Value& objectMember(const char* name);
    rapidjson::Document doc_;
};
