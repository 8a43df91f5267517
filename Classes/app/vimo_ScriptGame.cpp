/*
 * Reads the live scene tree and singletons and turns them into JSON text, or into world
 * coordinates for cells and widgets. The level and board queries start from runningLevel(), which
 * searches the running scene again on every call, so no pointer outlives a scene change. When
 * there is no level they answer "null" or false instead of failing. The JSON builders share one
 * pattern: a local buffer, a writer over it, and finish() to copy the text out.
 */
#include "app/vimo_ScriptGame.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <vector>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Widget.h"
#include "level/vimo_BuyItem.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "match/vimo_MoveMode.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_GuankaScene.h"
#include "screens/vimo_LoadLayer.h"

using namespace engine;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

namespace {

// The dialogs of a level, as found on the game scene layer by their tags.
constexpr int kDialogTags[] = {vimo_StarScene::kGameStopTag,       vimo_StarScene::kVictoryTag,
                               vimo_StarScene::kDefeateTag,        vimo_StarScene::kReviveTag,
                               vimo_StarScene::kRebornTag,         vimo_StarScene::kBuyItemTag,
                               vimo_StarScene::kTutorialOverlayTag};

// Matches against the level's own dialogs only; those opened on the scene itself have a separate
// list, because dialogsJson() looks for the two groups at different depths of the tree.
bool isDialogTag(int tag) {
    for (int t : kDialogTags)
        if (t == tag) return true;
    return false;
}

// Dialogs that open on the running scene itself rather than on the game scene layer.
constexpr int kSceneDialogTags[] = {vimo_GuankaScene::kGiftTag, vimo_GuankaScene::kFreeCoinsLayerTag,
                                    vimo_BuyItem::kFreeGoldsTag};

bool isSceneDialogTag(int tag) {
    for (int t : kSceneDialogTags)
        if (t == tag) return true;
    return false;
}

// Returns a copy, since the text belongs to the buffer, which is a local of the caller and goes
// away when that returns.
std::string finish(rapidjson::StringBuffer& buffer) {
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The length is passed explicitly, so the text is not cut at an embedded zero character.
void writeString(Writer& w, const std::string& s) {
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}

// Every level type other than kSeconds is reported as a budget of moves.
const char* budgetName(int levelType) {
    return levelType == vimo_HappyLayer::kSeconds ? "seconds" : "moves";
}

const char* objectiveName(int targetType) {
    switch (targetType) {
        case vimo_HappyLayer::kCollectPieces:
            return "collect";
        case vimo_HappyLayer::kClearCells:
            return "clear";
        default:
            return "score";
    }
}

// The empty string means that the piece has no special skill to report; pieceCode() relies on it
// to leave out the colon part.
const char* specialName(SkillType s) {
    switch (s) {
        case SkillType::H:
            return "H";
        case SkillType::V:
            return "V";
        case SkillType::HV:
            return "HV";
        case SkillType::Caiqiu:
            return "Caiqiu";
        case SkillType::Bomb:
            return "Bomb";
        case SkillType::X:
            return "X";
        default:
            return "";
    }
}

// Writes one array per row, from row 0, each holding one entry per column. An empty code becomes
// null, so positions stay aligned: codes A, empty, B give ["A",null,"B"], and an entry's index is
// always its column.
template <class Fn>
void writeGrid(Writer& w, const vimo_Map* map, Fn codeAt) {
    w.StartArray();
    for (int row = 0; row < map->getRows(); ++row) {
        w.StartArray();
        for (int col = 0; col < map->getCols(); ++col) {
            const std::string code = codeAt(row, col);
            if (code.empty()) {
                w.Null();
            } else {
                writeString(w, code);
            }
        }
        w.EndArray();
    }
    w.EndArray();
}

std::string hostCallsJson(const std::vector<HostCall>& calls) {
    return HostCall::listToJson(calls);
}

// Depth-first, last child first: the widget drawn on top is found first.
ui::Widget* topmostVisibleWidget(Node* node, const std::string& name) {
    // An invisible child is skipped together with its whole subtree, so a widget inside a hidden
    // panel is not found even if its own flag says visible.
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* child = it->get();
        if (!child->isVisible()) continue;
        if (ui::Widget* found = topmostVisibleWidget(child, name)) return found;
    }
    // The node itself is tested after its children, so of two nested widgets with the same name
    // the inner one wins. Plain nodes fail the cast and serve only as a path to their children.
    auto* widget = dynamic_cast<ui::Widget*>(node);
    if (widget && widget->getName() == name && widget->isVisibleInTree()) return widget;
    return nullptr;
}

}  // namespace

// The cast guards against a child that has the same tag but another type. A missing child also
// ends as null, so callers need only one test.
vimo_StarScene* vimo_ScriptGame::runningLevel() {
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<vimo_StarScene*>(scene->getChildByTag(vimo_StarScene::kTag));
}

// The level is tested first, then the map by its tag and the loading screen by its type. "menu" is
// the answer for whatever remains, including no running scene, so it does not prove that the main
// menu is open.
std::string vimo_ScriptGame::screen() {
    if (runningLevel()) return "level";
    Scene* scene = Director::instance().getRunningScene();
    if (scene) {
        if (scene->getChildByTag(vimo_GuankaScene::kTag)) return "map";
        for (const auto& child : scene->getChildren())
            if (dynamic_cast<vimo_LoadLayer*>(child.get())) return "loading";
    }
    return "menu";
}

// Every open dialog of the running scene, bottom to top: the level's own on the game scene layer, and
// those standing on the scene itself (the gift box, the free-coins screens).
std::string vimo_ScriptGame::dialogsJson() {
    // Two depths are kept for each dialog, because one inside the level is drawn at the level's
    // place in the scene first and at its own place in the level second.
    struct Open {
        int sceneZ, innerZ, tag;
    };
    std::vector<Open> open;
    if (Scene* scene = Director::instance().getRunningScene()) {
        for (const auto& child : scene->getChildren()) {
            // A dialog standing on the scene has no inner depth, so 0 is used.
            if (isSceneDialogTag(child->getTag())) open.push_back({child->getZOrder(), 0, child->getTag()});
            if (auto* level = dynamic_cast<vimo_StarScene*>(child.get()))
                for (const auto& d : level->getChildren())
                    if (isDialogTag(d->getTag()))
                        open.push_back({child->getZOrder(), d->getZOrder(), d->getTag()});
        }
    }
    // Scene depth decides first and inner depth breaks ties. With the level at 0, its dialog at
    // inner depth 50 still comes before a scene dialog at 10. The stable sort leaves equal pairs
    // in the order in which they were found.
    std::stable_sort(open.begin(), open.end(), [](const Open& a, const Open& b) {
        return a.sceneZ != b.sceneZ ? a.sceneZ < b.sceneZ : a.innerZ < b.innerZ;
    });
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartArray();
    for (const Open& o : open) w.Int(o.tag);
    w.EndArray();
    return finish(buffer);
}

std::string vimo_ScriptGame::levelJson() {
    vimo_StarScene* scene = runningLevel();
    vimo_HappyLayer* layer = scene ? scene->getHappyLayer() : nullptr;
    if (!layer) return "null";
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("number");
    w.Int(layer->getLevel());
    w.Key("phase");
    w.String(vimo_HappyLayer::phaseName(layer->getPhase()));
    w.Key("budget");
    w.String(budgetName(layer->getLevelType()));
    w.Key("moves");
    w.Int(layer->getMovesLeft());
    w.Key("seconds");
    w.Int(layer->getSecondsLeft());
    w.Key("objective");
    w.String(objectiveName(layer->getTargetType()));
    w.Key("targetScore");
    // The target score is written only for a score objective; collect and clear levels show 0 here
    // and list their goals under "targets".
    w.Int(layer->getTargetType() == vimo_HappyLayer::kScoreTarget ? layer->getTargetScore() : 0);
    w.Key("score");
    w.Int(layer->getScore());
    w.Key("stars");
    w.Int(layer->getStars());
    w.Key("targets");
    w.StartArray();
    for (const auto& t : layer->targetCounts()) {
        w.StartObject();
        w.Key("key");
        writeString(w, t.key);
        w.Key("required");
        w.Int(t.required);
        w.Key("launched");
        w.Int(t.launched);
        w.Key("arrived");
        w.Int(t.arrived);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return finish(buffer);
}

// Builds kind key, then special, then action mark, in that order. A piece of kind K with skill H
// and action Zhadan gives "K:H#B"; a plain one gives just "K", and a null piece gives an empty
// string, which the grid shows as null.
std::string vimo_ScriptGame::pieceCode(const vimo_Object* piece) {
    if (!piece) return "";
    std::string code = piece->getKindKey();
    const char* special = specialName(piece->getObjSkillType());
    if (*special) code += std::string(":") + special;
    if (piece->getObjActionType() == ActionType::Zhadan) code += "#B";
    if (piece->getObjActionType() == ActionType::Jiashi) code += "#T";
    return code;
}

std::string vimo_ScriptGame::boardJson() {
    vimo_StarScene* scene = runningLevel();
    vimo_Map* map = scene ? scene->getMap() : nullptr;
    if (!map) return "null";
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("rows");
    w.Int(map->getRows());
    w.Key("cols");
    w.Int(map->getCols());
    w.Key("cells");
    // A position without a cell yields an empty string, which writeGrid() turns into null.
    writeGrid(w, map, [map](int r, int c) {
        const vimo_LowGrid* cell = map->getGrid(r, c);
        return cell ? cell->getKind().key() : std::string();
    });
    w.Key("pieces");
    writeGrid(w, map, [map](int r, int c) { return pieceCode(map->getObj(r, c)); });
    w.Key("overlays");
    writeGrid(w, map, [map](int r, int c) {
        const vimo_Append* overlay = map->getAppend(r, c);
        return overlay ? overlay->getKind().key() : std::string();
    });
    // A tutorial step freezes the pieces outside its pair; a tap page covers the board until tapped.
    w.Key("frozen");
    // Only a frozen piece writes "1"; a movable piece and a position without a piece both appear
    // as null, so read this grid together with "pieces".
    writeGrid(w, map, [map](int r, int c) {
        const vimo_Object* piece = map->getObj(r, c);
        return piece && piece->isFrozen() ? std::string("1") : std::string();
    });
    w.Key("tapPage");
    w.Bool(scene->getChildByTag(vimo_StarScene::kTutorialOverlayTag) != nullptr);
    w.EndObject();
    return finish(buffer);
}

std::string vimo_ScriptGame::settingsJson() {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    for (const auto& [key, value] : Settings::instance().all()) {
        writeString(w, key);
        // This test must come before the type tests: the stored text of such a key is not its
        // plain value, so the number is fetched through UserData whatever type the store gives.
        if (UserData::isScrambledKey(key)) {
            w.Int(UserData::sharedUserData()->GetValueByKey(key));
        } else if (value.type == Settings::Type::Bool) {
            // Only the exact text "1" counts as true.
            w.Bool(value.text == "1");
        } else if (value.type == Settings::Type::Int) {
            w.Int(UserData::textToInt(value.text));
        } else {
            writeString(w, value.text);
        }
    }
    w.EndObject();
    return finish(buffer);
}

std::string vimo_ScriptGame::soundsJson() {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartArray();
    for (const auto& name : vimo_EarController::shareSoundController()->drainRequestedEffects())
        writeString(w, name);
    w.EndArray();
    return finish(buffer);
}

std::string vimo_ScriptGame::musicJson() {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartArray();
    for (int id : vimo_EarController::shareSoundController()->drainRequestedMusic()) w.Int(id);
    w.EndArray();
    return finish(buffer);
}

std::string vimo_ScriptGame::hostJson() {
    return hostCallsJson(OpJni::drainHostCalls());
}

std::string vimo_ScriptGame::analyticsJson() {
    return hostCallsJson(umeng::MobClickCpp::drainCalls());
}

// Tells a script whether it may act on the board now. Without a level, or during the intro, the
// answer is false. Only the playing phase needs the closer look below; the phases after that
// switch's default count as idle at once, so a script waiting for idle is not held up by a level
// that has left play.
bool vimo_ScriptGame::isIdle() {
    vimo_StarScene* scene = runningLevel();
    vimo_HappyLayer* layer = scene ? scene->getHappyLayer() : nullptr;
    if (!layer) return false;
    switch (layer->getPhase()) {
        case vimo_HappyLayer::Phase::Intro:
            return false;
        case vimo_HappyLayer::Phase::Playing:
            break;
        default:
            return true;
    }
    if (layer->isMove()) return false;
    vimo_Map* map = scene->getMap();
    // A prop's blow or stars, or a reshuffle's wait, hold no piece busy yet but are about to change the
    // board: a bot that looked now would choose from a board that is going away.
    if (map && map->isPropUnderWay()) return false;
    // A map whose remove logic is missing or is not a vimo_MoveMode has no touch lock to wait for
    // and counts as idle. Otherwise touches must be open and no shuffle running.
    auto* mode = map ? dynamic_cast<vimo_MoveMode*>(map->getRemoveLogic()) : nullptr;
    return !mode || (mode->getCanTouch() && !mode->getIsShuffling());
}

// Gives the board's outer rectangle in world coordinates, and leaves the output untouched when
// there is no board or it has no cells.
bool vimo_ScriptGame::boardRect(Rect& out) {
    vimo_StarScene* scene = runningLevel();
    vimo_Map* map = scene ? scene->getMap() : nullptr;
    if (!map || map->getRows() < 1 || map->getCols() < 1) return false;
    const Vec2 first = map->positionOfItem(0, 0);
    const Vec2 last = map->positionOfItem(map->getRows() - 1, map->getCols() - 1);
    // Item positions are cell centres, so half a cell is added on each side. Row 0 is the top row
    // and y grows upwards, which is why the lower edge comes from the last row. With cells of 80,
    // centres (40, 600) and (600, 40) give corners (0, 0) and (640, 640) before the conversion to
    // world space.
    const float half = map->getCellSize() * 0.5f;
    const Vec2 lowLeft = map->convertToWorldSpace(Vec2(first.x - half, last.y - half));
    const Vec2 highRight = map->convertToWorldSpace(Vec2(last.x + half, first.y + half));
    out = Rect(lowLeft.x, lowLeft.y, highRight.x - lowLeft.x, highRight.y - lowLeft.y);
    return true;
}

const std::vector<std::string>& vimo_ScriptGame::layoutNodeNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::string> names = {"propsBar",     "objectivePanel", "tutorialPanel",
                                                   "tutorialSkip", "guidePanel",     "tapCue",
                                                   "banner",       "leftText",       "mapMarker"};
    return names;
}

// The position is tested against the board before it is converted, so a row or column out of range
// gives false and leaves the output as it was.
bool vimo_ScriptGame::cellCentre(int row, int col, Vec2& out) {
    vimo_StarScene* scene = runningLevel();
    vimo_Map* map = scene ? scene->getMap() : nullptr;
    if (!map || !map->isInside(row, col)) return false;
    out = map->convertToWorldSpace(map->positionOfItem(row, col));
    return true;
}

// Searches the whole running scene, not just a level, so it works on the menu and map too. If
// several visible widgets share the name, the top-most one is used.
bool vimo_ScriptGame::widgetCentre(const std::string& name, Vec2& out) {
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return false;
    ui::Widget* widget = topmostVisibleWidget(scene, name);
    if (!widget) return false;
    const Size s = widget->getContentSize();
    // The centre of the content rectangle, whatever the widget's anchor.
    out = widget->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
    return true;
}
