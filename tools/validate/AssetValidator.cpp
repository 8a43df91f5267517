/*
 * Checks an asset folder for what the game will look up in it and gathers one text line per
 * distinct problem. The checks share state: the sound names, the level count, the armatures read
 * so far, and the game's own table singletons, which checkTables fills and the level, armature and
 * tutorial checks read. That is why run() keeps a fixed order. A fault is recorded and the work
 * goes on with the next item it can still judge. Files are reached by paths relative to the asset
 * root, and those paths also head the reported lines.
 */
#include "AssetValidator.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "data/HCSVFile.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/base/Log.h"
#include "engine/render/FontCheck.h"
#include "engine/storage/Files.h"
#include "player/UserData.h"
#include "tutorial/vimo_TutorialManager.h"

namespace {

using Value = rapidjson::Value;

const char* const kPieceTable = "vimo_GameCSV/vimo_GameObject.csv";
const char* const kCellTable = "vimo_GameCSV/vimo_Grid.csv";
const char* const kOverlayTable = "vimo_GameCSV/vimo_Append.csv";
const char* const kActionTable = "vimo_GameCSV/vimo_Action.csv";
const char* const kTutorialTexts = "vimo_GameCSV/vimo_Tutorial.csv";
const char* const kSoundTable = "vimo_GameJSON/sounds.json";
const char* const kTutorialIndex = "vimo_GameJSON/tutorial.json";

// Binary mode keeps the bytes as they are, which the font check and the JSON error offsets need. A
// file that cannot be opened gives an empty text and no error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Null when the value is no object or lacks the member, so lookups can be made on JSON whose shape
// has not been tested. The pointer leads into the document and is good only as long as the
// document lives.
const Value* member(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A missing value and one that is not a string both read as an empty text, which most callers take
// as "nothing named". The length is passed on so that a zero byte inside the string does not cut
// it short.
std::string text(const Value* v) {
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "";
}

bool isNone(const std::string& s) {
    return s.empty() || s == "N";
}

// The kind key of a piece code: the text before the first "#".
std::string pieceKindOf(const std::string& code) {
    // Without a "#", find gives npos and the whole code is the kind: "3#B" gives "3", and "3"
    // stays "3".
    return code.substr(0, code.find('#'));
}

// Codes that are not looked up in the piece table. Of these, checkLevelContent counts "@" and the
// empty code as random pieces.
bool isEmptyPieceCode(const std::string& code) {
    return code == "@" || code.empty() || code == " " || code == "Z";
}

}  // namespace

AssetValidator::AssetValidator(std::string assetDir) : root_(std::move(assetDir)) {}

// The asset root and the log level are global and stay changed after the return. The reference
// returned is to the validator's own list, so it must not outlive the validator.
const std::vector<std::string>& AssetValidator::run() {
    engine::Files::instance().setAssetRoot(root_);
    // The loaders log what they reject; the validator reports it itself, once, with the file.
    engine::Log::setLevel(engine::LogLevel::Off);
    // Sounds come first because the table checks look sound names up. Tables come second because
    // they load the kinds and set levelCount_, on which the levels, armatures and tutorials
    // depend.
    checkSounds();
    checkTables();
    checkLevels();
    checkArmatures();
    checkLayouts();
    checkTutorials();
    return problems_;
}

// One fault is often met many times, such as a picture used by many keyframes. Equal lines are
// kept once, in the order of their first finding, so a line should hold only what tells one fault
// from another.
void AssetValidator::problem(const std::string& file, const std::string& reason) {
    const std::string line = file + ": " + reason;
    if (std::find(problems_.begin(), problems_.end(), line) == problems_.end()) problems_.push_back(line);
}

bool AssetValidator::fileExists(const std::string& relative) const {
    // Joining an absolute path to the root would replace the root, and ".." could climb out of it,
    // so a file outside the asset folder would count as present. The test for ".." is on the plain
    // text and also turns down a name such as "a..b.png".
    if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos) return false;
    return std::filesystem::is_regular_file(std::filesystem::path(root_) / relative);
}

// A missing file is reported against `from`, the place that names it. A font with a fault is
// reported against the font itself, whichever place led to it.
void AssetValidator::requireFile(const std::string& from, const std::string& relative, const char* what) {
    if (!fileExists(relative))
        problem(from, std::string(what) + " \"" + relative + "\" does not exist");
    else
        checkFont(relative);
}

// The text baker reads only fonts that pass the engine's own check; a font that fails draws no text.
void AssetValidator::checkFont(const std::string& relative) {
    const std::string ext = ".ttf";
    // The length test comes first so that the subtraction cannot wrap round: "a.ttf" has 5
    // characters and is compared from position 1. The comparison is case-sensitive, and files with
    // other endings pass without a word.
    if (relative.size() <= ext.size() || relative.compare(relative.size() - ext.size(), ext.size(), ext) != 0)
        return;
    const std::string problemText =
        engine::FontCheck::problemOf(readFile(std::filesystem::path(root_) / relative));
    if (!problemText.empty()) problem(relative, "font: " + problemText);
}

void AssetValidator::requireSound(const std::string& from, const std::string& name) {
    // If the sound table could not be read, that has been reported already; going on would add a
    // line for each name used. An empty name means that no sound is asked for.
    if (!soundTableRead_ || name.empty()) return;
    if (!soundNames_.count(name))
        problem(from, "sound name \"" + name + "\" is not defined in " + kSoundTable);
}

// True only when `doc` holds a parsed object, so callers can look members up at once. On each
// failure but a missing file with `reportMissing` off, the reason has been recorded, and callers
// simply return or skip the item.
bool AssetValidator::readJson(const std::string& relative, rapidjson::Document& doc, bool reportMissing) {
    if (!fileExists(relative)) {
        if (reportMissing) problem(relative, "file does not exist");
        return false;
    }
    const std::string content = readFile(std::filesystem::path(root_) / relative);
    // The iterative parser keeps its state on the heap, so deeply nested input does not use up the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(content.data(), content.size());
    if (doc.HasParseError()) {
        problem(relative, std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                              " at offset " + std::to_string(doc.GetErrorOffset()));
        return false;
    }
    if (!doc.IsObject()) {
        problem(relative, "the root is not an object");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- sound table

void AssetValidator::checkSounds() {
    rapidjson::Document doc;
    if (!readJson(kSoundTable, doc)) return;
    const Value* list = member(doc, "soundUrl");
    if (!list || !list->IsArray()) {
        problem(kSoundTable, "\"soundUrl\" is missing or not an array");
        return;
    }
    // Set before the entries are read: one bad entry must not switch off the name checks for the
    // rest of the table.
    soundTableRead_ = true;
    for (const Value& entry : list->GetArray()) {
        // IsObject has to come first, as the member calls are only allowed on an object. An
        // entry's first member is the one that counts: its name is the sound, its value the path.
        if (!entry.IsObject() || entry.MemberBegin() == entry.MemberEnd() ||
            !entry.MemberBegin()->value.IsString()) {
            problem(kSoundTable, "an entry of \"soundUrl\" is not an object naming a sound by a path");
            continue;
        }
        const std::string name = entry.MemberBegin()->name.GetString();
        const std::string path = entry.MemberBegin()->value.GetString();
        // The first entry of a name wins; the path of a repeated name is not looked at.
        if (soundNames_.insert(name).second)
            requireFile(kSoundTable, path, ("sound \"" + name + "\" file").c_str());
    }
    // Only now are the table's names all collected, so the names that the game's code asks for can
    // be compared with them.
    for (const std::string& name : GameContract::soundNames()) requireSound(kSoundTable, name);
}

// ---------------------------------------------------------------- tables

void AssetValidator::checkTables() {
    for (const char* table :
         {kPieceTable, kCellTable, kOverlayTable, kActionTable, vimo_ConfigCsvData::kPath}) {
        if (!fileExists(table)) problem(table, "table does not exist");
    }
    // These calls fill the shared tables, and the rest of the validator reads the kinds from there
    // and not from the CSV files. They run even when a table was reported missing above, so the
    // loops below must cope with empty tables.
    vimo_GridCsvData::SharedGridData()->initData();
    vimo_ObjectCsvData::SharedGameObjData()->initData();
    vimo_AppendCsvData::SharedGameSubjoinData()->initData();
    vimo_ActionCsvData::SharedActionData()->initData();

    for (const OBJ& kind : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData()) {
        const std::string from = std::string(kPieceTable) + " kind \"" + kind.key() + "\"";
        requireSound(from, kind[OBJ::kRemovalSound]);
        // A kind broken by a neighbour also plays its animation name as a sound.
        if (kind[OBJ::kBrokenByNeighbour] == "2") requireSound(from, kind[OBJ::kAnimationName]);
    }
    const auto& cells = vimo_GridCsvData::SharedGridData()->GetGridCsvData();
    for (const Grid& kind : cells) {
        const std::string from = std::string(kCellTable) + " kind \"" + kind.key() + "\"";
        requireSound(from, kind[Grid::kSound]);
        // "ALL" and an empty column are not names of piece kinds, so only other values are looked
        // up.
        if (kind[Grid::kClearedBy] != "ALL" && !kind[Grid::kClearedBy].empty() &&
            !vimo_ObjectCsvData::SharedGameObjData()->hasKey(kind[Grid::kClearedBy]))
            problem(from, "column 7 names piece kind \"" + kind[Grid::kClearedBy] +
                              "\" that the piece table lacks");
        checkCellSuccessor(from, kind);
    }
    // The emptiness test must stay ahead of back(), which may not be called on an empty list.
    if (cells.empty())
        problem(kCellTable, "the table holds no cell kinds");
    else if (cells.back()[Grid::kHole] == "Y")
        problem(kCellTable, "the last row \"" + cells.back().key() +
                                "\" is a hole kind: a level's -1 piece target would count nothing");
    if (!vimo_GridCsvData::SharedGridData()->hasKey("X"))
        problem(kCellTable, "the plain cell \"X\" is missing");
    for (const Subjoin& kind : vimo_AppendCsvData::SharedGameSubjoinData()->GetGameSubjoinData()) {
        const std::string from = std::string(kOverlayTable) + " kind \"" + kind.key() + "\"";
        requireSound(from, kind[Subjoin::kSound]);
    }
    for (const ObjAction& action : vimo_ActionCsvData::SharedActionData()->GetActionData()) {
        const std::string from = std::string(kActionTable) + " action \"" + action.key() + "\"";
    }
    for (const char* key : {"B", "T", "LIUXING", "CaiqiuBoom"})
        if (!vimo_ActionCsvData::SharedActionData()->hasKey(key))
            problem(kActionTable, std::string("action \"") + key + "\" is missing");

    vimo_ConfigCsvData* config = vimo_ConfigCsvData::SharedConfigData();
    if (!config->getLastError().empty()) problem(vimo_ConfigCsvData::kPath, config->getLastError());
    for (const char* key : {"chuizi", "chanzi", "daodan", "pingzi", "max_level", "speed"})
        if (!config->values().count(key))
            problem(vimo_ConfigCsvData::kPath, std::string("key \"") + key + "\" is missing");
    // This count decides which level files are checked. At zero or below, checkLevels checks none.
    levelCount_ = UserData::textToInt(config->getValueByKey("max_level"));
    // The count() guard keeps a missing key to the one line reported above; without it the key
    // could also be called not positive. The same holds for "speed".
    if (config->values().count("max_level") && levelCount_ <= 0)
        problem(vimo_ConfigCsvData::kPath, "\"max_level\" is not a positive number");
    if (config->values().count("speed") && UserData::textToInt(config->getValueByKey("speed")) <= 0)
        problem(vimo_ConfigCsvData::kPath, "\"speed\" is not a positive number");
}

// A layer that can be cleared must leave a cell behind: without one the cell would stay "clearing" and
// the board would wait on it for ever.
void AssetValidator::checkCellSuccessor(const std::string& from, const Grid& kind) {
    if (kind[Grid::kClearable] != "Y") return;
    // Both "N" and an empty column mean no successor. Only one step is followed: the successor has
    // a row of its own in the cell table and is tested when the loop in checkTables comes to it.
    if (kind[Grid::kNextKind] == "N" || kind[Grid::kNextKind].empty())
        problem(from, "can be cleared (column 4 \"Y\") but names no successor in column 5");
    else if (!vimo_GridCsvData::SharedGridData()->hasKey(kind[Grid::kNextKind]))
        problem(from, "column 5 names cell kind \"" + kind[Grid::kNextKind] + "\" that the cell table lacks");
}

// ---------------------------------------------------------------- levels

void AssetValidator::checkLevels() {
    for (int n = 1; n <= levelCount_; ++n) checkLevel(n);
    // Looks one number past the end: with a "max_level" of 50, a file for level 51 is reported,
    // but one for level 52 alone is not noticed. Without the test for a positive count, a bad
    // "max_level" of 0 would have level 1 reported as surplus.
    const std::string next = vimo_LevelJsonData::fileNameOfLevel(levelCount_ + 1);
    if (levelCount_ > 0 && fileExists(next))
        problem(next, "level beyond \"max_level\" " + std::to_string(levelCount_) + " of " +
                          vimo_ConfigCsvData::kPath);
}

void AssetValidator::checkLevel(int number) {
    const std::string file = vimo_LevelJsonData::fileNameOfLevel(number);
    if (!fileExists(file)) {
        problem(file, "level file does not exist (\"max_level\" is " + std::to_string(levelCount_) + ")");
        return;
    }
    checkLevelContent(file, readFile(std::filesystem::path(root_) / file));
}

// Checks a level given as text and returns only that level's problems, leaving the validator's own
// list as it was. The shared tables are used as they stand, so they must have been loaded before,
// or the codes would be reported as unknown.
std::vector<std::string> AssetValidator::checkLevelText(const std::string& file, const std::string& text) {
    std::vector<std::string> before;
    // The first swap puts the recorded problems aside and leaves an empty list to write to; the
    // second puts them back and leaves the new ones in `before`. As problem() compares with the
    // empty list, a fault that was recorded earlier is still returned.
    before.swap(problems_);
    checkLevelContent(file, text);
    before.swap(problems_);
    return before;
}

void AssetValidator::checkLevelContent(const std::string& file, const std::string& text) {
    // There is one shared level object, and loading replaces the level it held. The checks below
    // read its fields, so nothing else may be loaded in between.
    vimo_LevelJsonData* level = vimo_LevelJsonData::getInstance();
    if (!level->loadFromText(text, file)) {
        problem(file, level->getLastError());
        return;
    }
    // The text is parsed a second time because the checks need members as they are written, such
    // as a target count of -1. Members are read below without testing for them, so this part
    // relies on the loader to turn away a text that lacks them.
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    const auto* pieces = vimo_ObjectCsvData::SharedGameObjData();
    const auto* cells = vimo_GridCsvData::SharedGridData();
    const auto* overlays = vimo_AppendCsvData::SharedGameSubjoinData();
    const auto* actions = vimo_ActionCsvData::SharedActionData();

    // A code can fill many cells but is reported once per level. The description is part of the
    // set's key, so one text can still be reported both as a cell code and as an overlay code.
    std::set<std::string> reported;
    auto unknown = [&](const std::string& what, const std::string& key) {
        if (reported.insert(what + key).second) problem(file, what + " \"" + key + "\" is not in its table");
    };
    for (const std::string& code : level->tileCodes)
        if (!cells->hasKey(code)) unknown("cell code", code);
    for (const std::string& code : level->pieceCodes) {
        if (isEmptyPieceCode(code)) continue;
        // Only the kind is looked up, but the line shows the whole code as it stands in the level.
        if (!pieces->hasKey(pieceKindOf(code))) unknown("piece code", code);
        // Tests the charge only where the kind is one character long: "3#B" and "3#T" pass, "3#X"
        // is reported. A code of two characters, such as "3#", does not reach this test.
        if (code.size() > 2 && code[1] == '#' && code.substr(2) != "B" && code.substr(2) != "T")
            unknown("charge of piece code", code);
    }
    for (const std::string& code : level->subjoinCodes)
        if (code != "@" && !overlays->hasKey(code)) unknown("overlay code", code);

    const Value& objective = doc["Objective"];
    const Value& target = objective["target"];
    if (level->targetType < 1 || level->targetType > 3)
        problem(file, "\"targetType\" " + std::to_string(level->targetType) + " is not 1, 2 or 3");
    if (level->levelType != 1 && level->levelType != 2)
        problem(file, "\"levelTpye\" " + std::to_string(level->levelType) + " is not 1 or 2");
    if (level->levelCondition <= 0) problem(file, "the budget \"levelCondition\" is not positive");
    // Types 2 and 3 carry a list of targets: piece kinds for type 2, cell kinds for type 3. For
    // other types the target member is not looked at.
    if (level->targetType == 2 || level->targetType == 3) {
        const bool collect = level->targetType == 2;
        const auto& targets = collect ? level->pieceTargets : level->tileTargets;
        if (targets.size() > 4)
            problem(file, std::to_string(targets.size()) + " targets, at most four fit the panel");
        if (targets.empty()) problem(file, "the objective has no target");
        // Walks the target as written and not the loaded list, because a target that the loaded
        // list lacks is one of the faults looked for here.
        for (const auto& m : target.GetObject()) {
            const std::string key = m.name.GetString();
            if (collect ? !pieces->hasKey(key) : !cells->hasKey(key)) unknown("target", key);
            // A count of -1 stands for as many as the board holds. If the loaded list has no entry
            // for such a key, there was nothing on the board to count, and the target is reported.
            if (m.value.GetInt() != -1) continue;
            const bool found =
                std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.key == key; });
            if (!found) problem(file, "target \"" + key + "\" counts -1 but the board holds none to count");
        }
    }
    for (const auto& m : doc["gemSpawnChance"].GetObject())
        if (!pieces->hasKey(m.name.GetString())) unknown("spawn kind", m.name.GetString());
    for (const auto& m : doc["ActionChance"].GetObject())
        if (!actions->hasKey(m.name.GetString())) unknown("action", m.name.GetString());
    // Spawn weights are demanded only for a board with random pieces in its layout.
    const bool needsRandom = std::any_of(level->pieceCodes.begin(), level->pieceCodes.end(),
                                         [](const std::string& c) { return c == "@" || c.empty(); });
    int weights = 0;
    // Negative weights count as zero, so they cannot cancel a positive one: weights of 5 and -5
    // add up to 5 and pass.
    for (const ObjProb& p : level->spawnChances) weights += std::max(0, p.weight);
    if (needsRandom && weights <= 0) problem(file, "random pieces but no positive \"gemSpawnChance\" weight");
    const int* s = level->masteryScores;
    // The comparisons are strict: 1000, 2000, 3000 pass, while 1000, 1000, 3000 are reported, as
    // is a first score of 0.
    if (!(0 < s[0] && s[0] < s[1] && s[1] < s[2]))
        problem(file, "star scores " + std::to_string(s[0]) + ", " + std::to_string(s[1]) + ", " +
                          std::to_string(s[2]) + " do not increase");
}

// ---------------------------------------------------------------- armatures

bool AssetValidator::loadArmatureFile(const std::string& from, const std::string& file) {
    // Each file is read once. Later calls answer from what was stored, true when at least one
    // armature was found, so many kinds can share a file without parsing it again.
    if (armatures_.count(file)) return !armatures_[file].empty();
    // The entry is made before anything can fail. A file that cannot be used therefore stays
    // stored as empty, and the next kind that names it gets false without another line.
    auto& byName = armatures_[file];
    if (file.empty()) {
        problem(from, "names no animation file");
        return false;
    }
    if (!fileExists(file)) {
        problem(from, "animation file \"" + file + "\" does not exist");
        return false;
    }
    rapidjson::Document doc;
    if (!readJson(file, doc)) return false;
    const Value* list = member(doc, "armatures");
    if (!list || !list->IsArray()) {
        problem(file, "\"armatures\" is missing or not an array");
        return false;
    }
    for (const Value& arm : list->GetArray()) {
        // Stored by file, then armature name, then movement name, down to the set of frame event
        // names. Armatures of the same name in one file are merged into one entry.
        auto& movements = byName[text(member(arm, "name"))];
        const Value* bones = member(arm, "bones");
        if (bones && bones->IsArray())
            for (const Value& bone : bones->GetArray()) {
                const std::string image = text(member(bone, "image"));
                // Pictures are checked while the file is being read, for all its armatures and not
                // just the ones the game asks for.
                if (!image.empty()) requireFile(file, image, "bone image");
            }
        const Value* moves = member(arm, "movements");
        // An armature without movements keeps its entry, so requireArmature reports the missing
        // movements and not a missing armature.
        if (!moves || !moves->IsArray()) continue;
        for (const Value& move : moves->GetArray()) {
            // The name is entered before events and tracks are looked at, so a movement that has
            // neither is still known to exist.
            auto& events = movements[text(member(move, "name"))];
            const Value* evs = member(move, "events");
            if (evs && evs->IsArray())
                for (const Value& ev : evs->GetArray()) events.insert(text(member(ev, "name")));
            const Value* tracks = member(move, "tracks");
            if (!tracks || !tracks->IsArray()) continue;
            for (const Value& track : tracks->GetArray()) {
                const Value* frames = member(track, "frames");
                if (!frames || !frames->IsArray()) continue;
                for (const Value& frame : frames->GetArray()) {
                    const std::string image = text(member(frame, "image"));
                    if (!image.empty()) requireFile(file, image, "keyframe image");
                }
            }
        }
    }
    return true;
}

void AssetValidator::requireArmature(const std::string& from, const std::string& file,
                                     const std::string& armature,
                                     const std::vector<GameContract::Movement>& movements) {
    // False means that the file itself is no use and has been reported, so nothing is said about
    // its armatures.
    if (!loadArmatureFile(from, file)) return;
    auto& byName = armatures_[file];
    auto arm = byName.find(armature);
    if (arm == byName.end()) {
        problem(file, "armature \"" + armature + "\" is missing (" + from + ")");
        return;
    }
    for (const GameContract::Movement& m : movements) {
        auto move = arm->second.find(m.name);
        if (move == arm->second.end()) {
            // `from` is left out here and in the event line below, so several kinds that share an
            // armature give one line for the same lack. The line for a missing armature does name
            // the place that asked for it.
            problem(file, "armature \"" + armature + "\" lacks movement \"" + m.name + "\"");
            continue;
        }
        for (const std::string& event : m.events) {
            // kAnyEvent is met by any frame event at all, so only a movement without events fails
            // it. Any other name has to be found exactly.
            if (event == GameContract::kAnyEvent ? move->second.empty() : !move->second.count(event))
                problem(file, "movement \"" + m.name + "\" lacks frame event \"" +
                                  (event == GameContract::kAnyEvent ? std::string("(any)") : event) + "\"");
        }
    }
}

// Goes through everything that can name an armature: the four tables, then the effects and files
// that the game's code opens by fixed name. The tables decide file and armature, and GameContract
// decides which movements and events must be in it.
void AssetValidator::checkArmatures() {
    for (const OBJ& kind : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData()) {
        // The kind "Z" and kinds without an animation file are passed over, as there is no
        // armature to ask for.
        if (kind.key() == "Z" || kind[OBJ::kAnimationFile].empty()) continue;
        const bool colourBall = kind.key() == "N";
        // These two facts about a kind are handed to GameContract, which picks the movements from
        // them: whether its key is "N", and whether its animation is other than the two named
        // here.
        const bool struckByBeam =
            kind[OBJ::kAnimationName] != "vimo_buding" && kind[OBJ::kAnimationName] != "vimo_caiqiu";
        requireArmature(std::string(kPieceTable) + " kind \"" + kind.key() + "\"", kind[OBJ::kAnimationFile],
                        kind[OBJ::kArmatureName],
                        GameContract::pieceMovements(kind[OBJ::kAnimationName], colourBall, struckByBeam));
    }
    for (const Grid& kind : vimo_GridCsvData::SharedGridData()->GetGridCsvData())
        if (!isNone(kind[Grid::kAnimationFile]))
            requireArmature(std::string(kCellTable) + " kind \"" + kind.key() + "\"",
                            kind[Grid::kAnimationFile], kind[Grid::kArmatureName],
                            GameContract::cellMovements(kind[Grid::kAnimationName]));
    for (const Subjoin& kind : vimo_AppendCsvData::SharedGameSubjoinData()->GetGameSubjoinData())
        if (!isNone(kind[Subjoin::kAnimationFile]))
            requireArmature(std::string(kOverlayTable) + " kind \"" + kind.key() + "\"",
                            kind[Subjoin::kAnimationFile], kind[Subjoin::kArmatureName],
                            GameContract::cellMovements(kind[Subjoin::kAnimationName]));
    for (const ObjAction& action : vimo_ActionCsvData::SharedActionData()->GetActionData())
        if (!isNone(action[ObjAction::kAnimationFile]))
            requireArmature(std::string(kActionTable) + " action \"" + action.key() + "\"",
                            action[ObjAction::kAnimationFile], action[ObjAction::kArmatureName],
                            GameContract::actionMovements(action.key()));
    for (const GameContract::Effect& effect : GameContract::effects())
        requireArmature("fixed effect", effect.file, effect.armature, effect.movements);
    // Fixed files come in two sorts: a particle file is also searched for its picture, and
    // anything else goes to checkFont, which ignores names that do not end in ".ttf".
    for (const std::string& file : GameContract::fixedFiles()) {
        if (!fileExists(file)) {
            problem(file, "the game opens this file but it does not exist");
        } else if (file.size() > 6 && file.compare(file.size() - 6, 6, ".plist") == 0) {
            checkParticleTexture(file);
        } else {
            checkFont(file);
        }
    }
}

// A particle file names its picture in "textureFileName" (an asset path).
void AssetValidator::checkParticleTexture(const std::string& file) {
    // Finds the key and its value by pattern and without an XML parser: white space between the
    // tags is allowed, and the path runs up to the next "<". The pattern is static so that it is
    // compiled only once, however many particle files there are.
    static const std::regex kTexture("<key>\\s*textureFileName\\s*</key>\\s*<string>([^<]*)</string>");
    const std::string content = readFile(std::filesystem::path(root_) / file);
    std::smatch match;
    if (!std::regex_search(content, match, kTexture)) {
        problem(file, "particle file names no \"textureFileName\"");
        return;
    }
    requireFile(file, match[1].str(), "particle picture");
}

// ---------------------------------------------------------------- layouts

void AssetValidator::collectWidgetImages(const std::string& file, const Value& widget,
                                         std::set<std::string>& names) {
    // Walks the widget tree depth first. All levels add to the same `names`, so the caller gets
    // one flat set in which a widget is found at whatever depth it sits. Children that are not
    // objects are ignored.
    if (!widget.IsObject()) return;
    names.insert(text(member(widget, "name")));
    // The fields that can hold a path to a picture or font. A widget uses only some of them, so a
    // missing or empty field is no fault; a new path field in the layout format must be added here
    // to be checked.
    for (const char* field : {"image", "normal", "pressed", "disabled", "background", "cross", "bar",
                              "progressBar", "ball", "charMap", "font"}) {
        const std::string path = text(member(widget, field));
        if (!path.empty())
            requireFile(file, path,
                        (std::string("widget \"") + text(member(widget, "name")) + "\" picture").c_str());
    }
    const Value* children = member(widget, "children");
    if (children && children->IsArray())
        for (const Value& child : children->GetArray()) collectWidgetImages(file, child, names);
}

// Compares each layout with the names the game looks up in it. The test goes one way only: widgets
// and animations that the game does not ask for are not reported.
void AssetValidator::checkLayouts() {
    for (const GameContract::Layout& layout : GameContract::layouts()) {
        rapidjson::Document doc;
        if (!readJson(layout.file, doc)) continue;
        const Value* root = member(doc, "root");
        if (!root || !root->IsObject()) {
            problem(layout.file, "\"root\" widget is missing");
            continue;
        }
        std::set<std::string> widgets;
        collectWidgetImages(layout.file, *root, widgets);
        for (const std::string& name : layout.widgets)
            if (!widgets.count(name))
                problem(layout.file, "widget \"" + name + "\" that the game looks up is missing");
        // Without an "animations" array the set stays empty, and each animation that the game
        // plays from this layout is reported as missing.
        std::set<std::string> animations;
        const Value* anims = member(doc, "animations");
        if (anims && anims->IsArray())
            for (const Value& a : anims->GetArray()) animations.insert(text(member(a, "name")));
        for (const std::string& name : layout.animations)
            if (!animations.count(name))
                problem(layout.file, "UI animation \"" + name + "\" that the game plays is missing");
    }
}

// ---------------------------------------------------------------- tutorials

void AssetValidator::checkTutorials() {
    // The index is the way in to the scripts: only levels listed in it have their script checked,
    // so a script file that it does not list goes unread.
    rapidjson::Document index;
    if (!readJson(kTutorialIndex, index)) return;
    for (const char* image : {"panelUrl", "boxUrl", "arrowUrl"}) {
        const Value* v = member(index, image);
        if (!v || !v->IsString())
            problem(kTutorialIndex, std::string("\"") + image + "\" is missing or not a text");
        else
            requireFile(kTutorialIndex, text(v), image);
    }
    // Sprites are optional here: neither a missing "sprite" object nor an entry without a path is
    // reported, only a path that leads to no file.
    if (const Value* sprites = member(index, "sprite"); sprites && sprites->IsObject())
        for (const auto& m : sprites->GetObject())
            if (!text(&m.value).empty()) requireFile(kTutorialIndex, text(&m.value), "picture-grid sprite");
    const Value* levels = member(index, "vimo_TutorialLevelID");
    if (!levels || !levels->IsArray()) {
        problem(kTutorialIndex, "\"vimo_TutorialLevelID\" is missing or not an array");
        return;
    }
    for (const Value& id : levels->GetArray()) {
        if (!id.IsInt()) {
            problem(kTutorialIndex, "a level of \"vimo_TutorialLevelID\" is not an integer");
            continue;
        }
        // The level number is padded to four digits, so level 7 leads to tutorial_0007.json.
        checkTutorialScript(id.GetInt(), engine::format("vimo_GameJSON/tutorial_%04d.json", id.GetInt()));
    }
}

void AssetValidator::checkTutorialScript(int level, const std::string& file) {
    rapidjson::Document doc;
    if (!readJson(file, doc)) return;
    const Value* steps = member(doc, "steps");
    if (!steps || !steps->IsArray()) {
        problem(file, "\"steps\" is missing or not an array");
        return;
    }
    std::string reason;
    // The game's own bounds check judges the script's numbers. A failure is recorded, but the
    // steps are still checked, so that text and board faults show up in the same run.
    if (!vimo_TutorialManager::scriptNumbersInBounds(doc, reason)) problem(file, reason);
    HCSVFile texts;
    texts.openFile(kTutorialTexts);
    std::set<std::string> textKeys;
    // Starts at row 1, so the table's first row is not taken for a key. The key is in column 0.
    for (unsigned row = 1; row < texts.getRowCount(); ++row) textKeys.insert(texts.getData(row, 0));
    // An empty key asks for no text. Keys that are missing or not strings arrive here as empty
    // through text() and are passed over too.
    auto requireText = [&](const std::string& key) {
        if (!key.empty() && !textKeys.count(key))
            problem(file, "text key \"" + key + "\" is not in " + kTutorialTexts);
    };
    // Only the first board step meets the level's own board; later ones meet a board that refills at random.
    bool firstBoardStep = true;
    int index = 0;
    for (const Value& step : steps->GetArray()) {
        // Counted before anything can skip the step, so the numbers in the reports start at 1 and
        // match the step's place in the array.
        ++index;
        if (!step.IsObject()) {
            problem(file, "step " + std::to_string(index) + " is not an object");
            continue;
        }
        // A tap step shows a list of texts and leaves the board alone. The continue therefore
        // skips the reset of firstBoardStep: a script that opens with two tap steps still has its
        // third step checked against the level's board.
        if (const Value* tap = member(step, "tapLayer")) {
            const Value* keys = member(*tap, "tutorialText");
            if (keys && keys->IsArray())
                for (const Value& k : keys->GetArray()) requireText(text(&k));
            continue;
        }
        if (const Value* hint = member(step, "hintOverlay")) requireText(text(member(*hint, "tutorialText")));
        if (const Value* rows = member(step, "disabledGemsArray"))
            checkBoardStep(file, level, index, *rows, firstBoardStep);
        // Any step that is not a tap step ends the first-step state, even one without
        // "disabledGemsArray".
        firstBoardStep = false;
    }
}

void AssetValidator::checkBoardStep(const std::string& file, int level, int stepIndex, const Value& rows,
                                    bool firstBoardStep) {
    // Tests in order of cost, and each one relies on those before it: the shape of the grid,
    // exactly two marked cells, neighbours, cells inside the board, and last whether the swap
    // makes a run.
    const std::string where = "board step " + std::to_string(stepIndex);
    if (!rows.IsArray()) {
        problem(file, where + ": \"disabledGemsArray\" is not an array");
        return;
    }
    // Collects the cells marked "1" as (row, column): the rows "0000" and "0110" give (1,1) and
    // (1,2). A row that is not a string marks nothing but still counts as a row, so those below
    // keep their numbers.
    std::vector<std::pair<int, int>> ones;
    int r = 0;
    for (const Value& row : rows.GetArray()) {
        const std::string line = text(&row);
        for (size_t c = 0; c < line.size(); ++c)
            if (line[c] == '1') ones.emplace_back(r, static_cast<int>(c));
        ++r;
    }
    if (ones.size() != 2) {
        problem(file, where + ": " + std::to_string(ones.size()) + " \"1\" cells, a swap needs exactly two");
        return;
    }
    const auto [r1, c1] = ones[0];
    const auto [r2, c2] = ones[1];
    // The sum of the row and column distances is 1 only for cells that share a side; a diagonal
    // pair gives 2.
    if (std::abs(r1 - r2) + std::abs(c1 - c2) != 1) {
        problem(file, where + ": the two \"1\" cells are not neighbours");
        return;
    }
    if (!firstBoardStep) return;
    const std::string levelFile = vimo_LevelJsonData::fileNameOfLevel(level);
    // This loads into the shared level object and replaces the level it held. Running after
    // checkLevels keeps that from disturbing the level checks. A level that fails to load ends the
    // check without a line here.
    vimo_LevelJsonData* data = vimo_LevelJsonData::getInstance();
    if (!data->loadFromText(readFile(std::filesystem::path(root_) / levelFile), levelFile)) return;
    const int cols = static_cast<int>(data->viewSize.width);
    const int rowsOnBoard = static_cast<int>(data->viewSize.height);
    auto inside = [&](int rr, int cc) { return rr >= 0 && cc >= 0 && rr < rowsOnBoard && cc < cols; };
    if (!inside(r1, c1) || !inside(r2, c2)) {
        problem(file, where + ": the \"1\" cells lie outside the board of " + levelFile);
        return;
    }
    // The colour of each given piece after the swap; random pieces have none the tutorial can rely on.
    std::vector<std::string> colour(static_cast<size_t>(cols * rowsOnBoard));
    // Cells are numbered row by row: with 8 columns, cell (2,3) is index 2 * 8 + 3 = 19. Holes and
    // random pieces keep an empty colour, which runThrough never matches.
    for (int i = 0; i < cols * rowsOnBoard; ++i) {
        const std::string& code = data->pieceCodes[i];
        if (isEmptyPieceCode(code) ||
            vimo_GridCsvData::SharedGridData()->GetGridByKey(data->tileCodes[i])[Grid::kHole] == "Y")
            continue;
        // The charge is dropped, so a charged piece such as "3#B" takes part with the colour of
        // its kind "3".
        const std::string kind = pieceKindOf(code);
        if (vimo_ObjectCsvData::SharedGameObjData()->hasKey(kind))
            colour[i] = vimo_ObjectCsvData::SharedGameObjData()->GetOBJByKey(kind)[OBJ::kColour];
    }
    // Only the colours trade places; the loaded level stays as it was. The inside() tests above
    // make both indexes valid.
    std::swap(colour[r1 * cols + c1], colour[r2 * cols + c2]);
    // Counts outward from the cell in both directions, along its row and along its column; h and v
    // start at 1 for the cell itself. Swapping the last two of a row coloured a, a, b, a gives a,
    // a, a, b: from the third cell two more are found to the left, h becomes 3, and that is a run.
    auto runThrough = [&](int rr, int cc) {
        const std::string& mine = colour[rr * cols + cc];
        if (mine.empty()) return false;
        // inside() must be tested first, as it stops the loops at the board's edge before the
        // index is used.
        auto same = [&](int a, int b) { return inside(a, b) && colour[a * cols + b] == mine; };
        int h = 1, v = 1;
        for (int k = cc - 1; same(rr, k); --k) ++h;
        for (int k = cc + 1; same(rr, k); ++k) ++h;
        for (int k = rr - 1; same(k, cc); --k) ++v;
        for (int k = rr + 1; same(k, cc); ++k) ++v;
        return h >= 3 || v >= 3;
    };
    // A swap changes just these two cells, so a run that it makes has to pass through one of them,
    // and one is enough. Runs that already stand elsewhere do not count, nor do those that only a
    // lucky random piece would complete.
    if (!runThrough(r1, c1) && !runThrough(r2, c2))
        problem(file, where + ": swapping the two \"1\" cells makes no run on the board of " + levelFile);
}
