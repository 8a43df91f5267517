/*
 * Turns the JSON text of a level into the board codes, objective, weights and mastery scores, all
 * or nothing. loadFromText parses the text, the read functions check its structure and collect
 * into a ParsedLevel, and numbersInBounds then checks the ranges; the first problem ends the load
 * with an error text and leaves the level fields untouched. Otherwise the fields are replaced, and
 * targets and weights are picked by walking the kind tables. A table that is still empty at that
 * moment therefore yields empty lists, not an error.
 */
#include "data/vimo_LevelJsonData.h"

#include <limits>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "data/vimo_ActionCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace {

vimo_LevelJsonData* g_instance = nullptr;

using Value = rapidjson::Value;

// A level read so far; it replaces the current data only when the whole file is sound.
struct ParsedLevel {
    engine::Size viewSize;
    std::vector<std::string> tiles, pieces, subjoin;
    int levelType = 0, levelCondition = 0, targetType = 0;
    // These three point into the parsed document and own nothing, so a ParsedLevel must not be
    // used after the document in loadFromText is gone.
    const Value* target = nullptr;
    const Value* spawn = nullptr;
    const Value* actions = nullptr;
    int mastery[3] = {0, 0, 0};
};

// Null when the name is missing; when a name is repeated in the object, the first one is taken.
const Value* member(const Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Reads an integer member; the error names the member and what was wrong with it.
bool readInt(const Value& object, const char* name, int& out, std::string& error) {
    const Value* v = member(object, name);
    if (!v) {
        error = std::string("missing \"") + name + "\"";
        return false;
    }
    // IsInt also refuses 3.0, which is parsed as a double, and whole numbers that do not fit in 32
    // bits, so GetInt below gets the exact value.
    if (!v->IsInt()) {
        error = std::string("\"") + name + "\" is not an integer";
        return false;
    }
    out = v->GetInt();
    return true;
}

// Answers null exactly when it has filled in the error, so callers can simply stop on null.
const Value* readObject(const Value& object, const char* name, std::string& error) {
    const Value* v = member(object, name);
    if (!v) {
        error = std::string("missing \"") + name + "\"";
        return nullptr;
    }
    if (!v->IsObject()) {
        error = std::string("\"") + name + "\" is not an object";
        return nullptr;
    }
    return v;
}

// Rows of codes taken one after another into one list; every code must be a string.
bool readGrid(const Value& board, const char* name, size_t cells, std::vector<std::string>& out,
              std::string& error) {
    const Value* grid = member(board, name);
    if (!grid || !grid->IsArray()) {
        error = std::string("\"board\".\"") + name + "\" is " + (grid ? "not an array" : "missing");
        return false;
    }
    for (const Value& row : grid->GetArray()) {
        if (!row.IsArray()) {
            error = std::string("a row of \"") + name + "\" is not an array";
            return false;
        }
        for (const Value& code : row.GetArray()) {
            if (!code.IsString()) {
                error = std::string("a code of \"") + name + "\" is not a string";
                return false;
            }
            // Taking the length from the value keeps a code whole even if it contains a zero
            // character.
            out.emplace_back(code.GetString(), code.GetStringLength());
        }
    }
    // The rows are already joined here, so it is the total that must match: a 9 x 9 board needs 81
    // codes.
    if (out.size() != cells) {
        error = engine::format("\"%s\" holds %zu codes, the board needs %zu", name, out.size(), cells);
        return false;
    }
    return true;
}

bool allMembersAreInts(const Value& object, const char* name, std::string& error) {
    for (const auto& m : object.GetObject()) {
        if (!m.value.IsInt()) {
            error = std::string("a weight or count of \"") + name + "\" is not an integer";
            return false;
        }
    }
    return true;
}

bool readBoard(const Value& root, ParsedLevel& level, std::string& error) {
    const Value* board = readObject(root, "board", error);
    if (!board) return false;
    const Value* size = readObject(*board, "visibleSize", error);
    if (!size) return false;
    int cols = 0, rows = 0;
    if (!readInt(*size, "width", cols, error) || !readInt(*size, "height", rows, error)) return false;
    // This must come before the size check: -1 x -1 would give 1 cell and pass it.
    if (cols <= 0 || rows <= 0) {
        error = engine::format("board size %d x %d is not positive", cols, rows);
        return false;
    }
    // Widened before multiplying, because each side may be as large as an int allows: 65536 x
    // 65536 overflows an int. A 9 x 9 board has 81 cells and passes; 9 x 10 has 90 and is refused.
    if (static_cast<long long>(cols) * rows > vimo_LevelJsonData::kMaxCells) {
        error = engine::format("board of %d x %d cells is larger than %d", cols, rows,
                               vimo_LevelJsonData::kMaxCells);
        return false;
    }
    level.viewSize = engine::Size(static_cast<float>(cols), static_cast<float>(rows));
    const size_t cells = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    // The chain stops at the first grid that fails, so the error describes that one and is not
    // overwritten by a later grid.
    return readGrid(*board, "tiles", cells, level.tiles, error) &&
           readGrid(*board, "pieces", cells, level.pieces, error) &&
           readGrid(*board, "subjoin", cells, level.subjoin, error);
}

bool readObjective(const Value& root, ParsedLevel& level, std::string& error) {
    const Value* objective = readObject(root, "Objective", error);
    if (!objective) return false;
    // Member names are matched letter for letter, so "levelTpye" is the spelling a level file must
    // use; any other is reported as missing.
    if (!readInt(*objective, "levelTpye", level.levelType, error) ||
        !readInt(*objective, "levelCondition", level.levelCondition, error) ||
        !readInt(*objective, "targetType", level.targetType, error))
        return false;
    level.target = member(*objective, "target");
    if (!level.target) {
        error = "missing \"target\"";
        return false;
    }
    // The target type decides the shape of "target": a plain integer for type 1, an object of kind
    // key to count for types 2 and 3. Checking it here lets loadFromText call GetInt on those
    // values without testing again.
    if (level.targetType == 1 && !level.target->IsInt()) {
        error = "\"target\" of a score level is not an integer";
        return false;
    }
    if (level.targetType == 2 || level.targetType == 3) {
        if (!level.target->IsObject()) {
            error = "\"target\" of a collect or clear level is not an object";
            return false;
        }
        if (!allMembersAreInts(*level.target, "target", error)) return false;
    }
    return true;
}

// Weights are drawn from by summing them in int, and counts, budgets and scores are added to in play; a
// number beyond these bounds is content gone wrong, and the file is refused before play can overflow.
bool weightsInBounds(const Value& weights, const char* name, std::string& error) {
    // Wider than int so that the sum itself cannot wrap before it is compared. The limit per
    // weight is not enough alone: 2148 weights of 1000000 add up to 2148000000, just above
    // 2147483647.
    long long sum = 0;
    for (const auto& m : weights.GetObject()) {
        // Relies on readRest having refused objects with a member that is not an integer.
        const int w = m.value.GetInt();
        if (w < 0 || w > vimo_LevelJsonData::kMaxWeight) {
            // At most 40 characters of the key go into the message, so a huge key cannot flood the
            // log.
            error = engine::format("weight %d of \"%.40s\" in \"%s\" is out of 0..%d", w, m.name.GetString(),
                                   name, vimo_LevelJsonData::kMaxWeight);
            return false;
        }
        sum += w;
    }
    if (sum > std::numeric_limits<int>::max()) {
        error = engine::format("the weights of \"%s\" add up to %lld, beyond 2^31 - 1", name, sum);
        return false;
    }
    return true;
}

bool numberInBounds(long long value, long long lo, long long hi, const char* name, std::string& error) {
    // Both ends are allowed values.
    if (value >= lo && value <= hi) return true;
    error = engine::format("\"%s\" of %lld is out of %lld..%lld", name, value, lo, hi);
    return false;
}

// Follows the spawn, action and target pointers without a null test, so it may run only after
// readObjective and readRest have succeeded.
bool numbersInBounds(const ParsedLevel& level, std::string& error) {
    if (!weightsInBounds(*level.spawn, "gemSpawnChance", error) ||
        !weightsInBounds(*level.actions, "ActionChance", error) ||
        !numberInBounds(level.levelCondition, 0, vimo_LevelJsonData::kMaxBudget, "levelCondition", error))
        return false;
    if (level.target->IsInt() &&
        !numberInBounds(level.target->GetInt(), 0, vimo_LevelJsonData::kMaxScore, "target", error))
        return false;
    if (level.target->IsObject())
        for (const auto& m : level.target->GetObject())
            if (!numberInBounds(m.value.GetInt(), -1, vimo_LevelJsonData::kMaxCount, "target", error))
                return false;
    // These names serve the error text only; their order must match the order in which readRest
    // fills mastery.
    const char* const mastery[3] = {"levelMasteryScore1", "levelMasteryScore2", "levelMasteryScore3"};
    for (int i = 0; i < 3; ++i)
        if (!numberInBounds(level.mastery[i], 0, vimo_LevelJsonData::kMaxScore, mastery[i], error))
            return false;
    return true;
}

bool readRest(const Value& root, ParsedLevel& level, std::string& error) {
    level.spawn = readObject(root, "gemSpawnChance", error);
    if (!level.spawn || !allMembersAreInts(*level.spawn, "gemSpawnChance", error)) return false;
    level.actions = readObject(root, "ActionChance", error);
    if (!level.actions || !allMembersAreInts(*level.actions, "ActionChance", error)) return false;
    return readInt(root, "levelMasteryScore1", level.mastery[0], error) &&
           readInt(root, "levelMasteryScore2", level.mastery[1], error) &&
           readInt(root, "levelMasteryScore3", level.mastery[2], error);
}

// A count of -1 means every piece of that kind the board places: codes that start with the key and
// whose lookup in the CELL table (a piece code is no cell key, so it reads the table's last row) is not
// a hole. Levels rely on that last-row lookup, so it is kept exactly.
int countPiecesOnBoard(const std::string& key, const std::vector<std::string>& pieces) {
    int count = 0;
    for (const std::string& code : pieces) {
        // Just the first character of a code is compared with the whole key: key "A" matches "A"
        // and "A2", while a key of two or more characters matches nothing and counts 0.
        if (code.empty() || std::string(1, code[0]) != key) continue;
        // Piece codes that are no cell keys all read the same last row, so either all such matches
        // are counted or none is.
        if (vimo_GridCsvData::SharedGridData()->GetGridByKey(code)[Grid::kHole] != "Y") ++count;
    }
    return count;
}

// Matches by first character as countPiecesOnBoard does, but without a hole test: each cell whose
// code starts with the key counts.
int countTilesOnBoard(const std::string& key, const std::vector<std::string>& tiles) {
    int count = 0;
    for (const std::string& code : tiles)
        if (!code.empty() && std::string(1, code[0]) == key) ++count;
    return count;
}

}  // namespace

vimo_LevelJsonData* vimo_LevelJsonData::getInstance() {
    if (!g_instance) g_instance = new vimo_LevelJsonData();
    return g_instance;
}

void vimo_LevelJsonData::destroyInstance() {
    // Pointers from an earlier getInstance dangle after this, and the next call creates an
    // instance with no level in it.
    delete g_instance;
    g_instance = nullptr;
}

std::string vimo_LevelJsonData::fileNameOfLevel(int level) {
    return engine::format("vimo_GuankaData/%d.json", level);
}

bool vimo_LevelJsonData::InitLveleData(int level) {
    const std::string file = fileNameOfLevel(level);
    // An empty text does not parse as JSON, so it is refused like a damaged file and the previous
    // level stays.
    return loadFromText(engine::Files::instance().readAll(file), file);
}

std::string vimo_LevelJsonData::GetGridTileById(int index) const {
    // The size is cast to int to keep the comparison signed. On a board of 81 cells, 80 is the
    // last valid index and 81 gives "".
    if (index < 0 || index >= static_cast<int>(tileCodes.size())) return "";
    return tileCodes[index];
}

bool vimo_LevelJsonData::loadFromText(const std::string& text, const std::string& fileName) {
    // Must stay alive to the end of the function: the target, spawn and action values read further
    // down still live inside it.
    rapidjson::Document doc;
    // Iterative parsing: deeply nested input cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    ParsedLevel level;
    std::string error;
    if (doc.HasParseError())
        error = engine::format("not JSON (%s at offset %zu)",
                               rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    else if (!doc.IsObject())
        error = "the root is not an object";
    else if (readBoard(doc, level, error) && readObjective(doc, level, error) && readRest(doc, level, error))
        numbersInBounds(level, error);
    // The error text is the only sign of failure here, as the results of the checks above are not
    // kept. A new check must therefore fill in the error whenever it answers false.
    if (!error.empty()) {
        lastError_ = error;
        LOG_ERROR("%s: level file rejected, the previous level stays: %s", fileName.c_str(), error.c_str());
        return false;
    }
    lastError_.clear();

    viewSize = level.viewSize;
    // The codes are moved into place before the targets are worked out, because the -1 counts
    // below are taken from the members. After the move the lists in level no longer hold them.
    tileCodes = std::move(level.tiles);
    pieceCodes = std::move(level.pieces);
    subjoinCodes = std::move(level.subjoin);
    levelType = level.levelType;
    levelCondition = level.levelCondition;
    targetType = level.targetType;

    // Only the field that belongs to this target type is written. The other two keep what an
    // earlier level left there, so readers must look at targetType before using any of them.
    if (targetType == 1) targetScore = level.target->GetInt();
    if (targetType == 2) {
        pieceTargets.clear();
        // Walking the table instead of the JSON object gives the targets table order, and a key in
        // the file that no piece kind has is skipped silently.
        for (const OBJ& kind : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData()) {
            const Value* v = member(*level.target, kind.key().c_str());
            if (!v) continue;
            // With 12 matching pieces on the board, -1 becomes 12, while a given 5 stays 5.
            const int count = v->GetInt() == -1 ? countPiecesOnBoard(kind.key(), pieceCodes) : v->GetInt();
            // A count of 0 makes no target, whether the file says 0 or -1 found nothing on the
            // board.
            if (count != 0) pieceTargets.push_back({kind.key(), kind[OBJ::kAnimationName], count});
        }
    }
    if (targetType == 3) {
        tileTargets.clear();
        for (const Grid& kind : vimo_GridCsvData::SharedGridData()->GetGridCsvData()) {
            const Value* v = member(*level.target, kind.key().c_str());
            if (!v) continue;
            // Here -1 is resolved against the cell codes, not the pieces.
            const int count = v->GetInt() == -1 ? countTilesOnBoard(kind.key(), tileCodes) : v->GetInt();
            if (count != 0) tileTargets.push_back({kind.key(), kind[Grid::kAnimationName], count});
        }
    }

    // Both chance lists are rebuilt on every accepted load, whatever the target type. Unlike a
    // target of 0, a weight of 0 keeps its entry; a kind the file does not mention gets none.
    spawnChances.clear();
    for (const OBJ& kind : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData())
        if (const Value* v = member(*level.spawn, kind.key().c_str()))
            spawnChances.push_back({kind.key(), v->GetInt()});
    // Filled in the order of the action table; names in "ActionChance" that the table lacks are
    // ignored.
    actionChances.clear();
    for (const ObjAction& action : vimo_ActionCsvData::SharedActionData()->GetActionData())
        if (const Value* v = member(*level.actions, action.key().c_str()))
            actionChances.push_back({action.key(), v->GetInt()});

    for (int i = 0; i < 3; ++i) masteryScores[i] = level.mastery[i];
    return true;
}
