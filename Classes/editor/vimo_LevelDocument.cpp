/*
 * Keeps a level as a JSON tree and edits it in place, so members the editor knows nothing of
 * survive loading and saving. Getters accept an incomplete tree and answer 0, an empty string or
 * an empty list, while setters create or replace the containers they need. The three grids are
 * read through code() and changed through setCode(), which calls resize() when the arrays do not
 * cover the cell. Nodes added to the tree take their memory from doc_'s allocator.
 */
#include "editor/vimo_LevelDocument.h"

#include <algorithm>
#include <cstdio>
#include <functional>

using rapidjson::Value;

namespace {

// The generator's template for a new level, in the shipped member order.
constexpr const char* kNewLevel = R"({
  "board": {"visibleSize": {"width": 7, "height": 7}, "tiles": [], "pieces": [], "subjoin": []},
  "Objective": {"levelTpye": 1, "levelCondition": 20, "targetType": 1, "target": 3000},
  "gemSpawnChance": {"A": 20, "B": 20, "C": 20, "D": 20, "E": 20},
  "ActionChance": {"B": 0, "T": 0},
  "levelMasteryScore1": 3000,
  "levelMasteryScore2": 6000,
  "levelMasteryScore3": 9000
})";

// What resize() puts in a cell that has no code yet: this one in the tiles grid, kRandom in the
// other two.
constexpr const char* kPlainCell = "X";
constexpr const char* kRandom = "@";

// A string as Python's json.dumps(..., ensure_ascii=False) writes it: the generator's own form.
void writeString(std::string& out, const std::string& s) {
    out += '"';
    // The bytes must be unsigned: as negative values, the bytes of UTF-8 letters would pass the c
    // < 0x20 test below and be escaped.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

void writeScalar(std::string& out, const Value& v) {
    if (v.IsString()) {
        writeString(out, std::string(v.GetString(), v.GetStringLength()));
    } else if (v.IsBool()) {
        out += v.GetBool() ? "true" : "false";
    } else if (v.IsNull()) {
        // Signed is tried first, so the unsigned branch is left with values above the signed
        // 64-bit maximum.
        out += "null";
    } else if (v.IsInt64()) {
        out += std::to_string(v.GetInt64());
    } else if (v.IsUint64()) {
        out += std::to_string(v.GetUint64());
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", v.GetDouble());
        // Trailing zeros go, but one digit stays after the point so that the number still reads as
        // a fraction: 0.5000 becomes 0.5 and 2.0000 becomes 2.0.
        std::string d = buf;
        while (d.size() > 1 && d.back() == '0' && d[d.size() - 2] != '.') d.pop_back();
        out += d;
    }
}

// True for an array without nested arrays or objects, the empty one included. writeValue() puts
// such an array on one line, so a grid comes out with one text line per row.
bool isFlat(const Value& v) {
    if (!v.IsArray()) return false;
    for (const Value& x : v.GetArray())
        if (x.IsArray() || x.IsObject()) return false;
    return true;
}

void writeValue(std::string& out, const Value& v, int indent) {
    // pad indents the children and end the closing bracket. The opening bracket gets no indent,
    // because the caller has already written the key or the padding before it.
    const std::string pad(size_t(indent + 2), ' '), end(size_t(indent), ' ');
    if (v.IsObject()) {
        if (v.MemberCount() == 0) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& m : v.GetObject()) {
            if (!first) out += ",\n";
            first = false;
            out += pad;
            writeString(out, std::string(m.name.GetString(), m.name.GetStringLength()));
            out += ": ";
            writeValue(out, m.value, indent + 2);
        }
        out += "\n" + end + "}";
    } else if (v.IsArray()) {
        if (isFlat(v)) {
            out += "[";
            bool first = true;
            for (const Value& x : v.GetArray()) {
                if (!first) out += ", ";
                first = false;
                writeScalar(out, x);
            }
            out += "]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const Value& x : v.GetArray()) {
            if (!first) out += ",\n";
            first = false;
            out += pad;
            writeValue(out, x, indent + 2);
        }
        out += "\n" + end + "]";
    } else {
        writeScalar(out, v);
    }
}

}  // namespace

vimo_LevelDocument::vimo_LevelDocument() {
    reset();
}

void vimo_LevelDocument::reset() {
    // The template's grids are empty; resize() fills them to 7 by 7 with the default codes.
    doc_.Parse(kNewLevel);
    resize(7, 7);
}

bool vimo_LevelDocument::loadFromText(const std::string& text, std::string& error) {
    // Parsing into a separate document leaves the current level untouched when the text is bad.
    // Grids and sizes are not checked here: code() and setCode() cope with missing or short
    // arrays.
    rapidjson::Document parsed;
    parsed.Parse(text.c_str(), text.size());
    if (parsed.HasParseError() || !parsed.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    doc_.Swap(parsed);
    return true;
}

std::string vimo_LevelDocument::toText() const {
    std::string out;
    writeValue(out, doc_, 0);
    return out + "\n";
}

const char* vimo_LevelDocument::memberOf(Grid grid) {
    switch (grid) {
        case Grid::Tiles:
            return "tiles";
        case Grid::Pieces:
            return "pieces";
        case Grid::Overlays:
            return "subjoin";
    }
    return "tiles";
}

// Finds a top-level object, creating it when it is absent and replacing a value of another type
// with an empty object. The returned reference must not be kept while members are added to or
// removed from doc_, since that can move them.
Value& vimo_LevelDocument::objectMember(const char* name) {
    auto& a = doc_.GetAllocator();
    if (!doc_.HasMember(name) || !doc_[name].IsObject()) {
        doc_.RemoveMember(name);
        doc_.AddMember(Value(name, a), Value(rapidjson::kObjectType), a);
    }
    return doc_[name];
}

Value& vimo_LevelDocument::board() {
    return objectMember("board");
}

// Null when the board or the grid's array is missing. The rows inside are not checked, so callers
// must test each one before indexing it.
const Value* vimo_LevelDocument::gridRows(Grid grid) const {
    if (!doc_.HasMember("board") || !doc_["board"].IsObject()) return nullptr;
    const Value& b = doc_["board"];
    auto it = b.FindMember(memberOf(grid));
    return it != b.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

namespace {
// Reads one side from visibleSize, with 0 for anything missing or not an integer. rows() and
// cols() therefore give the declared size, which the grid arrays may not match.
int boardSide(const rapidjson::Document& doc, const char* side) {
    auto b = doc.FindMember("board");
    if (b == doc.MemberEnd() || !b->value.IsObject()) return 0;
    auto size = b->value.FindMember("visibleSize");
    if (size == b->value.MemberEnd() || !size->value.IsObject()) return 0;
    auto n = size->value.FindMember(side);
    return n != size->value.MemberEnd() && n->value.IsInt() ? n->value.GetInt() : 0;
}
}  // namespace

int vimo_LevelDocument::rows() const {
    return boardSide(doc_, "height");
}

int vimo_LevelDocument::cols() const {
    return boardSide(doc_, "width");
}

std::string vimo_LevelDocument::code(Grid grid, int row, int col) const {
    const Value* rowsOf = gridRows(grid);
    // The limits come from the arrays themselves, not from rows() and cols(), so a short or
    // missing row gives an empty string.
    if (!rowsOf || row < 0 || col < 0 || row >= int(rowsOf->Size())) return "";
    const Value& r = (*rowsOf)[rapidjson::SizeType(row)];
    if (!r.IsArray() || col >= int(r.Size()) || !r[rapidjson::SizeType(col)].IsString()) return "";
    return r[rapidjson::SizeType(col)].GetString();
}

void vimo_LevelDocument::setCode(Grid grid, int row, int col, const std::string& code) {
    if (row < 0 || col < 0 || row >= rows() || col >= cols()) return;
    // A file whose grids disagree with its size is made whole first, so that every cell can be set.
    const Value* rowsOf = gridRows(grid);
    // The tests run from the outside in, each relying on the one before: the grid exists, the row
    // is in it, the row is an array, the column is in the row. resize() to the declared size keeps
    // the codes already there and fills the gaps.
    if (!rowsOf || row >= int(rowsOf->Size()) || !(*rowsOf)[rapidjson::SizeType(row)].IsArray() ||
        col >= int((*rowsOf)[rapidjson::SizeType(row)].Size()))
        resize(rows(), cols());
    // Looked up afresh, because resize() replaces the arrays and rowsOf may point at the old one.
    Value& r = board()[memberOf(grid)][rapidjson::SizeType(row)];
    r[rapidjson::SizeType(col)].SetString(code.c_str(), rapidjson::SizeType(code.size()),
                                          doc_.GetAllocator());
}

// Flood fill over cells that touch by a side and share the starting cell's code; diagonal
// neighbours are not followed. In a single row A A B, filling the first cell with C gives C C B.
void vimo_LevelDocument::fill(Grid grid, int row, int col, const std::string& code) {
    const std::string from = this->code(grid, row, col);
    // Equal codes must return here: the new code is also the mark of a visited cell, so the loop
    // would otherwise never run out of matching cells.
    if (from == code || row < 0 || col < 0 || row >= rows() || col >= cols()) return;
    std::vector<std::pair<int, int>> todo{{row, col}};
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        // Neighbours are pushed unchecked and tested when popped. A cell pushed twice is skipped
        // the second time, as it no longer holds the old code.
        if (r < 0 || c < 0 || r >= rows() || c >= cols() || this->code(grid, r, c) != from) continue;
        setCode(grid, r, c, code);
        todo.insert(todo.end(), {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}});
    }
}

// Rebuilds the three grids at the new size, keeping codes by row and column from the top left.
// Shrinking drops the codes outside; growing 7 rows to 8 keeps the seven and adds one of defaults.
// It also repairs short rows when called with the current size.
void vimo_LevelDocument::resize(int newRows, int newCols) {
    newRows = std::clamp(newRows, 1, kMaxSide);
    newCols = std::clamp(newCols, 1, kMaxSide);
    auto& a = doc_.GetAllocator();
    Value& b = board();
    for (Grid grid : {Grid::Tiles, Grid::Pieces, Grid::Overlays}) {
        const char* fill = grid == Grid::Tiles ? kPlainCell : kRandom;
        Value grown(rapidjson::kArrayType);
        for (int r = 0; r < newRows; ++r) {
            Value line(rapidjson::kArrayType);
            for (int c = 0; c < newCols; ++c) {
                // Read from the old grid, which stays in the tree until grown is complete. kept
                // may point into old, so the new Value copies the text.
                const std::string old = code(grid, r, c);
                const char* kept = old.empty() ? fill : old.c_str();
                line.PushBack(Value(kept, a), a);
            }
            grown.PushBack(line, a);
        }
        // Both ways move grown into the tree instead of copying it, which leaves grown empty.
        if (b.HasMember(memberOf(grid)))
            b[memberOf(grid)] = grown;
        else
            b.AddMember(Value(memberOf(grid), a), grown, a);
    }
    if (!b.HasMember("visibleSize") || !b["visibleSize"].IsObject()) {
        b.RemoveMember("visibleSize");
        b.AddMember("visibleSize", Value(rapidjson::kObjectType), a);
    }
    // Taken after the member is known to exist, since adding one to the board could move the
    // others and leave a reference dangling.
    Value& size = b["visibleSize"];
    if (size.HasMember("width"))
        size["width"].SetInt(newCols);
    else
        size.AddMember("width", newCols, a);
    if (size.HasMember("height"))
        size["height"].SetInt(newRows);
    else
        size.AddMember("height", newRows, a);
}

// A missing object, a missing member and a value that is not an integer all give 0, so a caller
// cannot tell them from a stored 0.
int vimo_LevelDocument::intAt(const char* object, const char* member) const {
    auto o = doc_.FindMember(object);
    if (o == doc_.MemberEnd() || !o->value.IsObject()) return 0;
    auto m = o->value.FindMember(member);
    return m != o->value.MemberEnd() && m->value.IsInt() ? m->value.GetInt() : 0;
}

void vimo_LevelDocument::setIntAt(const char* object, const char* member, int value) {
    Value& o = objectMember(object);
    // SetInt replaces a value of any type. For a new member the name is copied into the document,
    // so the caller's string need not outlive the call.
    if (o.HasMember(member))
        o[member].SetInt(value);
    else
        o.AddMember(Value(member, doc_.GetAllocator()), Value(value), doc_.GetAllocator());
}

int vimo_LevelDocument::topInt(const char* member) const {
    auto m = doc_.FindMember(member);
    return m != doc_.MemberEnd() && m->value.IsInt() ? m->value.GetInt() : 0;
}

void vimo_LevelDocument::setTopInt(const char* member, int value) {
    if (doc_.HasMember(member))
        doc_[member].SetInt(value);
    else
        doc_.AddMember(Value(member, doc_.GetAllocator()), Value(value), doc_.GetAllocator());
}

std::vector<std::pair<std::string, int>> vimo_LevelDocument::targets() const {
    std::vector<std::pair<std::string, int>> out;
    auto o = doc_.FindMember("Objective");
    if (o == doc_.MemberEnd() || !o->value.IsObject()) return out;
    // "target" is a plain number in the template and an object of counts for other target types;
    // the number gives an empty list here.
    auto t = o->value.FindMember("target");
    if (t == o->value.MemberEnd() || !t->value.IsObject()) return out;
    for (const auto& m : t->value.GetObject())
        if (m.value.IsInt()) out.emplace_back(m.name.GetString(), m.value.GetInt());
    return out;
}

void vimo_LevelDocument::setTarget(const std::string& key, int count) {
    auto& a = doc_.GetAllocator();
    Value& o = objectMember("Objective");
    // A plain score is replaced by an object before the count is stored, and this happens even
    // when the count is zero or less.
    if (!o.HasMember("target") || !o["target"].IsObject()) {
        o.RemoveMember("target");
        o.AddMember("target", Value(rapidjson::kObjectType), a);
    }
    Value& t = o["target"];
    // Zero or less takes the key out, so targets() no longer lists it.
    if (count <= 0) {
        t.RemoveMember(key.c_str());
    } else if (t.HasMember(key.c_str())) {
        t[key.c_str()].SetInt(count);
    } else {
        t.AddMember(Value(key.c_str(), a), Value(count), a);
    }
}

void vimo_LevelDocument::setTargetType(int type) {
    // Choosing the type already set must change nothing, because the code below throws the present
    // target away.
    if (type == intAt("Objective", "targetType")) return;
    setIntAt("Objective", "targetType", type);
    Value& o = objectMember("Objective");
    o.RemoveMember("target");
    // Type 1 takes a single number as its target; the others start with an empty object for
    // setTarget() to fill.
    if (type == 1)
        o.AddMember("target", 3000, doc_.GetAllocator());
    else
        o.AddMember("target", Value(rapidjson::kObjectType), doc_.GetAllocator());
}

// Lists the integer members of a top-level object in document order, skipping values of other
// types.
std::vector<std::pair<std::string, int>> vimo_LevelDocument::weights(const char* object) const {
    std::vector<std::pair<std::string, int>> out;
    auto o = doc_.FindMember(object);
    if (o == doc_.MemberEnd() || !o->value.IsObject()) return out;
    for (const auto& m : o->value.GetObject())
        if (m.value.IsInt()) out.emplace_back(m.name.GetString(), m.value.GetInt());
    return out;
}

void vimo_LevelDocument::setWeight(const char* object, const std::string& key, int weight) {
    // The object is created even when the key is then only removed from it.
    Value& o = objectMember(object);
    // Spawn kinds the level leaves out are absent; the two charges are always named.
    if (weight <= 0 && std::string(object) == "gemSpawnChance") {
        o.RemoveMember(key.c_str());
        return;
    }
    // For other objects a negative weight is stored as 0: -5 for B in ActionChance leaves "B": 0
    // in the file.
    weight = std::max(0, weight);
    if (o.HasMember(key.c_str()))
        o[key.c_str()].SetInt(weight);
    else
        o.AddMember(Value(key.c_str(), doc_.GetAllocator()), Value(weight), doc_.GetAllocator());
}
