/*
 * Plays a level's tutorial script over the game scene, one step at a time. Init reads an index
 * that lists the tutorial levels and holds the shared look of the hint panels; InitTutorialData
 * then loads the level's own script, and startTutorial plays step 1. doTutorial is the one way
 * forward: it undoes a board step that came before, then shows either a tap page, which calls
 * doTutorial again when it closes, or a board step with darkness, hand and hint panel. The scene
 * must be set through setgameScene before a step can draw, and sceneGone forgets it together with
 * the step's state.
 */
#include "tutorial/vimo_TutorialManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "board/vimo_Append.h"
#include "board/vimo_Enums.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/storage/Files.h"
#include "level/vimo_StarScene.h"
#include "platform/ScreenFit.h"
#include "platform/UIUtil.h"
#include "platform/vimo_EarController.h"
#include "tutorial/UINameUtil.h"
#include "tutorial/vimo_GuideLayer.h"
#include "tutorial/vimo_TutorialSceneWatch.h"

namespace {

// Besides the list of levels this file gives the hint panel's sizes, picture paths, font size and
// text colour, so it stays loaded as styleDocument.
constexpr const char* kIndexFile = "vimo_GameJSON/tutorial.json";
constexpr const char* kDarknessImage = "UI/vimo_Guidother/white_bg.png";
constexpr const char* kHandImage = "UI/vimo_Guidother/finger.png";
constexpr const char* kSkipImage = "UI/vimo_Tutorial/skip.png";
constexpr const char* kHoleImage = "UI/vimo_Piece/game_map.png";
constexpr const char* kHintFont = "UI/font/FRADM.ttf";
// Out of 255, so the board stays visible at about 41% under the black.
constexpr uint8_t kDarknessOpacity = 150;
// Under the props bar (it stands from 120 to 296 on the design canvas): over the bar the button covered
// the shovel and the rocket.
constexpr float kSkipY = 80;
constexpr float kHandMoveSeconds = 0.4f;
constexpr float kHandRestSeconds = 0.1f;
// The hint panel grows by one line of text for every 20 bytes beyond the 44 its base height holds.
constexpr int kBaseTextBytes = 44;
constexpr int kBytesPerLine = 20;
constexpr float kLineHeight = 32;
constexpr float kBoxMargin = 20;
// The hint's text keeps this far from the panel's sides: clear of its rim, with room to breathe.
constexpr float kHintTextInset = 30;

// The slot is apart from getInstance so that code can look at the manager without creating one, as
// sceneGone does.
engine::RefPtr<vimo_TutorialManager>& instanceSlot() {
    static engine::RefPtr<vimo_TutorialManager> instance;
    return instance;
}

// Returns null instead of failing on a non-object or an absent name, which lets the callers treat
// both as "not given". The pointer leads into the document and dies when that document is parsed
// anew or swapped.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Takes whole and fractional numbers alike; a number written as a string counts as absent and
// gives the fallback.
float numberOf(const rapidjson::Value& object, const char* name, float fallback = 0) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsNumber() ? v->GetFloat() : fallback;
}

// Stricter than numberOf: 24 is accepted, but 24.0 is parsed as a double and gives the fallback.
int intOf(const rapidjson::Value& object, const char* name, int fallback = 0) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsInt() ? v->GetInt() : fallback;
}

std::string stringOf(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// On every failure doc is left an empty object, so later lookups find nothing rather than the
// previous level's content.
bool parseFile(const std::string& path, rapidjson::Document& doc) {
    const std::string text = engine::Files::instance().readAll(path);
    doc.SetObject();
    if (text.empty()) return false;
    rapidjson::Document parsed;
    // The iterative parser keeps its state on the heap, so deeply nested input does not use up the
    // call stack.
    parsed.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (parsed.HasParseError() || !parsed.IsObject()) return false;
    // The text is parsed into a separate document and swapped in after it proved to be an object;
    // a half-parsed one does not reach the caller.
    doc.Swap(parsed);
    return true;
}

// A missing colour is white and a missing channel 255. Values are clamped before the narrowing
// cast: 300 becomes 255, where a bare cast would give 44.
engine::Color3B tutorialColorOf(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* c = member(object, name);
    if (!c || !c->IsObject()) return {255, 255, 255};
    auto channel = [&](const char* n) { return static_cast<uint8_t>(std::clamp(intOf(*c, n, 255), 0, 255)); };
    return {channel("R"), channel("G"), channel("B")};
}

}  // namespace

vimo_TutorialManager* vimo_TutorialManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = engine::RefPtr<vimo_TutorialManager>::adopt(new vimo_TutorialManager());
        slot->Init();
    }
    return slot.get();
}

// Drops the slot's reference; the next getInstance makes a new manager and reads the index again.
void vimo_TutorialManager::destroyInstance() {
    instanceSlot().reset();
}

// A missing or unreadable index means no level has a tutorial.
void vimo_TutorialManager::Init() {
    tutorialLevels.clear();
    stepDocument.SetObject();
    if (!parseFile(kIndexFile, styleDocument)) {
        // An absent or empty index is an accepted state and stays silent here; an error is logged
        // when there is text that could not be used.
        if (!engine::Files::instance().readAll(kIndexFile).empty())
            LOG_ONCE(engine::LogLevel::Error, "%s: not a JSON object, no level has a tutorial", kIndexFile);
        return;
    }
    const rapidjson::Value* ids = member(styleDocument, "vimo_TutorialLevelID");
    if (!ids || !ids->IsArray()) return;
    // Entries that are not integers are passed over, and the other levels still count.
    for (const auto& v : ids->GetArray())
        if (v.IsInt()) tutorialLevels.push_back(v.GetInt());
}

void vimo_TutorialManager::setgameScene(vimo_StarScene* scene) {
    gameScene = scene;
    // The tag lookup keeps a second call with the same scene from adding a second watch.
    if (scene && !scene->getChildByTag(vimo_TutorialSceneWatch::kTag))
        scene->addChild(vimo_TutorialSceneWatch::create(scene).get(), 0, vimo_TutorialSceneWatch::kTag);
}

void vimo_TutorialManager::sceneGone(vimo_StarScene* scene) {
    // Reads the slot directly: getInstance would build a new manager just to tell it that a scene
    // has gone.
    vimo_TutorialManager* self = instanceSlot().get();
    // When a new scene has already been set, the old one's late leaving must not wipe the new
    // one's tutorial state.
    if (!self || self->gameScene != scene) return;
    self->gameScene = nullptr;
    self->overlayLayer = nullptr;
    self->stepActive = false;
    self->tapPageShown = false;
    self->setIsTutorial(false);
    self->setIsContinueTutorial(false);
}

bool vimo_TutorialManager::isHasToutorial(int level) const {
    return std::find(tutorialLevels.begin(), tutorialLevels.end(), level) != tutorialLevels.end();
}

// ------------------------------------------------------------------ the script

void vimo_TutorialManager::InitTutorialData(int level) {
    // With the flag off, startTutorial plays nothing, so the rest of the state needs no reset for
    // such a level.
    if (!isHasToutorial(level)) {
        setIsTutorial(false);
        return;
    }
    // Clears what the last level left behind. The step counter is not among it: startTutorial sets
    // that back.
    pauseTrue = false;
    setIsTutorial(true);
    setTutorialLevel(level);
    overlayLayer = nullptr;
    stepActive = false;
    tapPageShown = false;
    char name[64];
    // The level is padded to four digits: level 7 reads tutorial_0007.json.
    std::snprintf(name, sizeof name, "vimo_GameJSON/tutorial_%04d.json", level);
    // A broken script plays no step; the pause stays blocked for the level, as for any tutorial level.
    std::string reason;
    if (!parseFile(name, stepDocument)) {
        LOG_ONCE(engine::LogLevel::Error, "%s: missing or not a JSON object, the tutorial has no step", name);
    } else if (!scriptNumbersInBounds(stepDocument, reason)) {
        LOG_ONCE(engine::LogLevel::Error, "%s: %s, the tutorial has no step", name, reason.c_str());
        // One bad count drops the whole script. With an empty object stepCount is 0 and doTutorial
        // returns before it shows anything.
        stepDocument.SetObject();
    }
}

// A hint picture is a little board of so many rows and columns; its cells are numbered row by column.
bool vimo_TutorialManager::scriptNumbersInBounds(const rapidjson::Value& script, std::string& reason) {
    const rapidjson::Value* steps = member(script, "steps");
    // A script without a list of steps has no counts to check and passes; it simply plays nothing.
    if (!steps || !steps->IsArray()) return true;
    for (rapidjson::SizeType i = 0; i < steps->Size(); ++i) {
        const rapidjson::Value* hint = member((*steps)[i], "hintOverlay");
        const rapidjson::Value* pic = hint ? member(*hint, "picInfo") : nullptr;
        if (!pic || !pic->IsObject()) continue;
        for (const char* count : {"lhengCnt", "lshuCnt", "rhengCnt", "rshuCnt"}) {
            const rapidjson::Value* v = member(*pic, count);
            // A count may be left out, since showTutorialPic takes 1 for it; one that is given
            // must be a whole number within the range.
            if (!v) continue;
            if (!v->IsInt() || v->GetInt() < 1 || v->GetInt() > kMaxPictureSide) {
                // Steps are named from 1 in the message, the same numbering stepAt uses.
                reason =
                    engine::format("step %u: \"%s\" is not a count of 1..%d", i + 1, count, kMaxPictureSide);
                return false;
            }
        }
    }
    return true;
}

void vimo_TutorialManager::startTutorial() {
    // doTutorial raises the counter before it plays, so 0 here makes step 1 the first.
    stepIndex = 0;
    setIsContinueTutorial(false);
    if (getIsTutorial()) doTutorial();
}

int vimo_TutorialManager::stepCount() const {
    const rapidjson::Value* steps = member(stepDocument, "steps");
    return steps && steps->IsArray() ? static_cast<int>(steps->Size()) : 0;
}

// Steps are numbered from 1: n = 1 is array element 0. An entry that is not an object gives null
// but still counts in stepCount, so the numbers of the steps after it do not shift.
const rapidjson::Value* vimo_TutorialManager::stepAt(int n) const {
    if (n < 1 || n > stepCount()) return nullptr;
    // The range check above has already proved that "steps" exists and is an array, so the lookup
    // can be dereferenced.
    const rapidjson::Value& step = (*member(stepDocument, "steps"))[static_cast<rapidjson::SizeType>(n - 1)];
    return step.IsObject() ? &step : nullptr;
}

// Tests for presence alone, whatever the type of the value; a null value counts as present.
bool vimo_TutorialManager::stepHas(int n, const char* name) const {
    const rapidjson::Value* step = stepAt(n);
    return step && member(*step, name);
}

// Moves on by one step. With a script of a tap page and then a board step, call 1 shows the page,
// the page's last tap makes call 2, which sets up the board, and call 3 finds n = 3 beyond 2,
// clears the board and ends the tutorial.
void vimo_TutorialManager::doTutorial() {
    stepIndex += 1;
    const int n = stepIndex;
    const int total = stepCount();
    if (total == 0) return;
    // The counter has already moved, so n - 1 is the step now being left. This also holds one past
    // the end, where the last step still needs clearing.
    const bool previousWasBoardStep = n > 1 && stepHas(n - 1, "disabledGemsArray");
    if (n <= total && stepHas(n, "tapLayer")) {
        // The board is put back before the page opens, so that the old darkness, hand and disabled
        // pieces do not stay under it.
        if (previousWasBoardStep) clearBoardStep();
        tapPageShown = true;
        showTapPage(*stepAt(n));
        return;
    }
    if (previousWasBoardStep) clearBoardStep();
    if (n > total) {
        endTutorial();
        return;
    }
    const rapidjson::Value* step = stepAt(n);
    // vimo_GuideLayer clears tapPageShown before it calls back here. While the flag is still set,
    // no board step is drawn under the page.
    if (!tapPageShown && step) {
        // This must come first: it creates the overlay layer, and doHideOverLay returns without a
        // panel when there is none.
        doDisableGameObj(*step);
        doHideOverLay(*step);
    }
    // From here isTutorialEnd answers false, until endTutorial clears the flag.
    stepActive = true;
}

void vimo_TutorialManager::clearBoardStep() {
    resetTutorialSetting();
    // The hand is a child of the scene and not of the overlay layer, so emptying the overlay does
    // not take it away.
    removeFinger();
}

// Leaves the tutorial flag itself on; isTutorialEnd turns true because no step is active any more.
void vimo_TutorialManager::endTutorial() {
    pauseTrue = true;
    stepActive = false;
}

bool vimo_TutorialManager::isTutorialEnd() const {
    if (!getIsTutorial()) return true;
    // A tap page does not set stepActive, so an open page is recognised by its tag in the scene.
    if (gameScene && gameScene->getChildByTag(kTapPageTag)) return false;
    return !stepActive;
}

void vimo_TutorialManager::showTapPage(const rapidjson::Value& step) {
    if (!gameScene) return;
    engine::RefPtr<vimo_GuideLayer> page = vimo_GuideLayer::create();
    // The page is built in full before it joins the scene. The tag given on the next line is what
    // isTutorialEnd looks for.
    page->InitTutorialData(step);
    gameScene->addChild(page.get(), kTapPageZ, kTapPageTag);
}

// ------------------------------------------------------------------ board step: highlight and hand

void vimo_TutorialManager::doDisableGameObj(const rapidjson::Value& step) {
    // Each string is a board row and each letter a column. 'x' disables the piece and leaves it in
    // the dark, '0' shows the cell but keeps its piece disabled, '1' shows it, enables it and
    // marks an end of the hand's way; other letters change nothing. For "x01" in the first line,
    // cell (0,0) is blocked, (0,1) is seen and (0,2) can be played.
    const rapidjson::Value* rowsOfCells = member(step, "disabledGemsArray");
    if (!rowsOfCells || !rowsOfCells->IsArray() || !gameScene) return;
    vimo_Map* map = gameScene->getMap();
    if (!map) return;
    const engine::Size visible = engine::Director::instance().getVisibleSize();

    overlayLayer = engine::Layer::create();
    overlayLayer->setContentSize(visible);
    gameScene->addChild(overlayLayer.get(), kOverlayZ);

    engine::RefPtr<engine::Sprite> darkness = engine::Sprite::create(kDarknessImage);
    darkness->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    const engine::Size picture = darkness->getContentSize();
    // A picture without a size would make the scale a division by zero.
    if (picture.width > 0 && picture.height > 0)
        darkness->setScale(visible.width / picture.width, visible.height / picture.height);
    darkness->setColor({0, 0, 0});
    darkness->setOpacity(kDarknessOpacity);
    // Hidden until the first '0' or '1' cell turns up, so a step made of 'x' alone blocks pieces
    // without darkening the screen.
    darkness->setVisible(false);

    // Two sprites of the same picture, as the button's normal and pressed faces are separate
    // nodes.
    engine::RefPtr<engine::Sprite> skipFace = engine::Sprite::create(kSkipImage);
    engine::RefPtr<engine::Sprite> skipPressed = engine::Sprite::create(kSkipImage);
    engine::RefPtr<engine::MenuItem> skip = UIUtil::sharedUIUtil()->createMenuItemSpriteBySprite(
        skipFace.get(), skipPressed.get(), [this](engine::MenuItem* sender) { skipTutorial(sender); });
    // under the props bar, wherever the screen's height puts the bar
    skip->setPosition(overlayLayer->getContentSize().width * 0.5f, ScreenFit::levelY(kSkipY));
    skip->setName("tutorialSkip");
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    // With the menu at the origin, the button's position reads directly in the overlay layer's
    // coordinates.
    menu->setPosition(0, 0);
    menu->addItem(skip.get());
    overlayLayer->addChild(menu.get(), kSkipMenuZ);

    engine::RefPtr<engine::Node> holes = engine::Node::create();
    std::vector<engine::Vec2> handPoints;
    int i = 0;
    for (const auto& line : rowsOfCells->GetArray()) {
        // A line that is not a string acts as an empty row; the row index still advances, so the
        // rows after it keep their places.
        const std::string cells = line.IsString() ? line.GetString() : "";
        for (int j = 0; j < static_cast<int>(cells.size()); ++j) {
            // Lines longer or more numerous than the board are tolerated: the cell is checked
            // before the board is asked for it.
            if (!map->isInside(i, j)) continue;
            const char c = cells[j];
            vimo_Object* piece = map->getObj(i, j);
            if (c == 'x') {
                if (piece) piece->setEnabled(false);
                continue;
            }
            if (c != '0' && c != '1') continue;
            // Collected row by row in board coordinates, and turned into screen coordinates when
            // the hand is shown.
            if (c == '1') handPoints.push_back(map->positionOfItem(i, j));
            if (piece) {
                // The raised orders of piece, overlay and cell last until resetTutorialSetting
                // puts the resting ones back.
                piece->setZOrder(kShownPieceZ);
                piece->setEnabled(c == '1');
                if (vimo_Append* overlay = map->getAppend(i, j)) overlay->setZOrder(kShownOverlayZ);
            }
            if (vimo_LowGrid* cell = map->getGrid(i, j)) {
                cell->setZOrder(kShownCellZ);
                engine::RefPtr<engine::Sprite> hole = engine::Sprite::create(kHoleImage);
                // The board may not stand at the scene's origin: the hole follows the cell on screen.
                hole->setPosition(
                    overlayLayer->convertToNodeSpace(map->convertToWorldSpace(cell->getPosition())));
                hole->setScale(cell->getScaleX(), cell->getScaleY());
                holes->addChild(hole.get());
            }
            darkness->setVisible(true);
        }
        ++i;
    }

    engine::RefPtr<engine::ClippingNode> clip = engine::ClippingNode::create(holes.get());
    // Inverted, the holes are where the darkness is left out; without this it would be drawn on
    // the shown cells alone.
    clip->setInverted(true);
    clip->addChild(darkness.get());
    overlayLayer->addChild(clip.get());

    // The hand needs a start and an end. With fewer than two points there is a warning and no
    // hand; with three, a warning too, but the hand still moves between the first two.
    if (handPoints.size() != 2) LOG_WARN("tutorial data error");
    if (handPoints.size() >= 2)
        showFinger(map->convertToWorldSpace(handPoints[0]), map->convertToWorldSpace(handPoints[1]));
}

void vimo_TutorialManager::showFinger(engine::Vec2 p0, engine::Vec2 p1) {
    if (!gameScene) return;
    // Removes an earlier hand first, so that one hand at most carries the tag.
    removeFinger();
    engine::RefPtr<engine::Sprite> hand = engine::Sprite::create(kHandImage);
    // The picture's top left corner is the spot that lands on the cell.
    hand->setAnchorPoint({0, 1});
    hand->setPosition(p0);
    gameScene->addChild(hand.get(), kHandZ, kHandTag);
    auto there = engine::MoveTo::create(kHandMoveSeconds, p1);
    auto rest = engine::DelayTime::create(kHandRestSeconds);
    auto back = engine::MoveTo::create(kHandMoveSeconds, p0);
    // One round takes 0.9 s: 0.4 there, 0.1 of rest, 0.4 back. It ends where it began, so the
    // repeat shows no jump.
    auto loop = engine::Sequence::create({there, rest, back});
    hand->runAction(engine::RepeatForever::create(loop.get()).get());
}

void vimo_TutorialManager::removeFinger() {
    if (gameScene && gameScene->getChildByTag(kHandTag)) gameScene->removeChildByTag(kHandTag);
}

// ------------------------------------------------------------------ board step: hint panel

void vimo_TutorialManager::doHideOverLay(const rapidjson::Value& step) {
    const rapidjson::Value* hint = member(step, "hintOverlay");
    if (!hint || !hint->IsObject() || !overlayLayer) return;
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    UINameUtil::sharedUINameUtil()->initData();
    const std::string text = UINameUtil::sharedUINameUtil()->getUIName(stringOf(*hint, "tutorialText"));

    // Bytes are counted, not letters. A text of 100 bytes is 56 over and gets 56 / 20 = 2 more
    // lines, 64 of height; one of 63 bytes is 19 over and gets none.
    const int extraLines = std::max(0, static_cast<int>(text.size()) - kBaseTextBytes) / kBytesPerLine;
    engine::RefPtr<engine::NineSlice> panel = engine::NineSlice::create(stringOf(styleDocument, "panelUrl"));
    panel->setPreferredSize({numberOf(styleDocument, "panelWidth"),
                             numberOf(styleDocument, "panelHeight") + kLineHeight * extraLines});
    // The anchor sits 30% up the panel, so of any added height 70% goes upwards and 30% downwards.
    panel->setAnchorPoint({0.5f, 0.3f});
    const rapidjson::Value* pos = member(*hint, "panelPos");
    const float posX = pos ? numberOf(*pos, "posX") : 0;
    const float posY = pos ? numberOf(*pos, "posY") : 0;
    // Kept over the same rows of the board whatever the screen's height (the board is pinned to the top).
    panel->setPosition(posX * visible.width / 720, ScreenFit::levelY(posY));
    panel->setName("tutorialPanel");
    overlayLayer->addChild(panel.get(), 0, kHintPanelTag);

    // The pictures go in before the text because they may widen the panel; the size read below
    // must be the final one.
    showTutorialPic(panel.get(), *hint);

    const float boxHeight = numberOf(styleDocument, "boxHeight");
    const engine::Size size = panel->getContentSize();
    engine::RefPtr<engine::TextLabel> label =
        engine::TextLabel::create(text, kHintFont, static_cast<float>(intOf(styleDocument, "fontSize", 24)),
                                  {size.width - 2 * kHintTextInset, size.height - boxHeight});
    const engine::Color3B color = tutorialColorOf(styleDocument, "textColor");
    label->setTextColor({color, 255});
    label->setAnchorPoint({0.5f, 0.5f});
    // The text is centred in the room above the pictures: with a panel 300 high and boxHeight 100,
    // its middle is at 200 / 2 + 100 = 200.
    label->setPosition(size.width / 2, (size.height - boxHeight) / 2 + boxHeight);
    panel->addChild(label.get(), 1);
}

void vimo_TutorialManager::showTutorialPic(engine::Node* panel, const rapidjson::Value& hint) {
    const rapidjson::Value* pic = member(hint, "picInfo");
    if (!pic || !pic->IsObject()) return;
    const float h = numberOf(styleDocument, "boxHeight");
    const std::string boxUrl = stringOf(styleDocument, "boxUrl");

    // Makes one of the two picture boxes. A side without a grid still gets its empty box, which
    // takes part in the layout below.
    auto makeBox = [&](const char* side, const char* rowsKey, const char* colsKey, engine::Vec2 anchor) {
        // A missing count becomes 1, and the clamp keeps the row count above zero for the division
        // that follows.
        const int rows = std::clamp(intOf(*pic, rowsKey, 1), 1, kMaxPictureSide);
        const int cols = std::clamp(intOf(*pic, colsKey, 1), 1, kMaxPictureSide);
        engine::RefPtr<engine::NineSlice> box = engine::NineSlice::create(boxUrl);
        // The height is fixed and the width follows the picture's shape: 2 rows by 3 columns at a
        // height of 120 give 180 by 120.
        box->setPreferredSize({h * cols / rows, h});
        box->setAnchorPoint(anchor);
        const rapidjson::Value* grid = member(*pic, side);
        if (grid && grid->IsObject()) {
            engine::RefPtr<engine::Node> picture = initTutorialPic(*grid, rows, cols, box->getContentSize());
            picture->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
            box->addChild(picture.get());
        }
        panel->addChild(box.get());
        return box;
    };
    // The left box is anchored at its lower left corner and the right one at its lower right, so
    // both positions below are outer edges.
    engine::RefPtr<engine::NineSlice> left = makeBox("left", "lhengCnt", "lshuCnt", {0, 0});
    engine::RefPtr<engine::NineSlice> right = makeBox("right", "rhengCnt", "rshuCnt", {1, 0});

    const float leftW = left->getContentSize().width;
    const float rightW = right->getContentSize().width;
    float total = leftW + rightW;
    engine::RefPtr<engine::Sprite> arrow;
    const std::string arrowUrl = stringOf(styleDocument, "arrowUrl");
    if (!arrowUrl.empty()) {
        arrow = engine::Sprite::create(arrowUrl);
        arrow->setAnchorPoint({0, 0});
        panel->addChild(arrow.get());
        // Room for the arrow: 1.2 times its width and 40 more, shared between its two sides.
        total += arrow->getContentSize().width * 1.2f + 40;
    }
    float margin = 0;
    engine::Size size = panel->getContentSize();
    // Boxes of 700 in a panel of 600 widen it to 720 with a margin of 20; boxes of 500 leave the
    // width alone and get a margin of 50.
    if (size.width < total) {
        size.width = total + kBoxMargin;
        panel->setContentSize(size);
        margin = kBoxMargin;
    } else {
        margin = (size.width - total) / 2;
    }
    left->setPosition(margin, kBoxMargin);
    right->setPosition(size.width - margin, kBoxMargin);
    if (arrow) {
        const engine::Size a = arrow->getContentSize();
        // The right box's position is its right edge; its left edge is one width before.
        const float gap = (right->getPositionX() - rightW) - (left->getPositionX() + leftW);
        // The arrow is anchored at its lower left corner, hence the half width taken off: in a gap
        // of 100, an arrow 40 wide starts 30 after the left box.
        arrow->setPosition(left->getPositionX() + leftW + gap / 2 - a.width / 2,
                           h / 2 + kBoxMargin - a.height / 2);
    }
}

engine::RefPtr<engine::Node> vimo_TutorialManager::initTutorialPic(const rapidjson::Value& grid, int rows,
                                                                   int cols, engine::Size box) const {
    // Cells are square, and the tighter direction decides: 3 columns and 2 rows in a box of 180 by
    // 120 give min(60, 60) = 60.
    const float s = std::min(box.width / cols, box.height / rows);
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setContentSize({s * cols, s * rows});
    node->setAnchorPoint({0.5f, 0.5f});
    const rapidjson::Value* sprites = member(styleDocument, "sprite");

    // The letter itself is the key into the index's "sprite" table. A letter without an entry
    // gives null, which leaves the cell empty.
    auto pictureOf = [&](char c) -> engine::RefPtr<engine::Sprite> {
        const std::string key(1, c);
        const std::string path = sprites ? stringOf(*sprites, key.c_str()) : std::string();
        if (path.empty()) return nullptr;
        return engine::Sprite::create(path);
    };
    auto eachCell = [&](const char* layer, auto&& fn) {
        const rapidjson::Value* lines = member(grid, layer);
        if (!lines || !lines->IsArray()) return;
        const int n = static_cast<int>(lines->Size());
        // Only the picture's own cells are drawn: lines and letters beyond its counts are left out.
        for (int i = 0; i < std::min(n, rows); ++i) {
            const auto& line = (*lines)[static_cast<rapidjson::SizeType>(i)];
            if (!line.IsString()) continue;
            const std::string text = line.GetString();
            for (int k = 0; k < std::min(static_cast<int>(text.size()), cols); ++k) fn(i, k, n, text[k]);
        }
    };

    eachCell("middle", [&](int i, int k, int n, char c) {
        engine::RefPtr<engine::Sprite> p = pictureOf(c);
        if (!p) return;
        p->setPosition(s * k + s / 2, s * (n - 1 - i) + s / 2);
        const float ph = p->getContentSize().height;
        // Scaled by height alone, which keeps the picture's proportions; a picture without height
        // keeps its own scale.
        if (ph > 0) p->setScale(s / ph);
        // The tag numbers the cell so the other layers can find it: row 1, column 2 of 3 columns
        // is 5. As k stays below cols, no two cells share a tag.
        node->addChild(p.get(), 0, i * cols + k);
    });
    // Hangs a picture on the middle piece of the same cell, whose scale it then shares. This is
    // why "middle" is laid out first, and why a cell without a middle piece shows neither of the
    // other layers.
    auto addToMain = [&](int z) {
        return [&, z](int i, int k, int, char c) {
            engine::Node* main = node->getChildByTag(i * cols + k);
            if (!main) return;
            engine::RefPtr<engine::Sprite> p = pictureOf(c);
            if (!p) return;
            p->setPosition(main->getContentSize().width / 2, main->getContentSize().height / 2);
            main->addChild(p.get(), z);
        };
    };
    eachCell("bottom", addToMain(-1));
    eachCell("top", addToMain(0));
    return node;
}

// ------------------------------------------------------------------ clearing a step, skipping

void vimo_TutorialManager::resetTutorialSetting() {
    // Goes over the whole board instead of the step's own cells, so it needs no script and can be
    // called at any time. Every piece ends up enabled, whatever its state before the step.
    vimo_Map* map = gameScene ? gameScene->getMap() : nullptr;
    if (map) {
        for (int r = 0; r < map->getRows(); ++r) {
            for (int c = 0; c < map->getCols(); ++c) {
                if (vimo_LowGrid* cell = map->getGrid(r, c)) cell->setZOrder(0);
                vimo_Object* piece = map->getObj(r, c);
                if (!piece) continue;
                piece->setEnabled(true);
                piece->setZOrder(kRestingPieceZ);
                if (vimo_Append* overlay = map->getAppend(r, c)) overlay->setZOrder(kRestingOverlayZ);
            }
        }
    }
    // The darkness, the skip button and the hint panel go; the layer itself stays in the scene,
    // empty.
    if (overlayLayer) overlayLayer->removeAllChildren();
}

void vimo_TutorialManager::resetGridsZOrder() {
    // A lighter clearing than resetTutorialSetting: the hand and the hint panel go and the cells
    // sink back, while the darkness, the skip button and the pieces' enabled state remain.
    removeFinger();
    if (overlayLayer) overlayLayer->removeChildByTag(kHintPanelTag);
    vimo_Map* map = gameScene ? gameScene->getMap() : nullptr;
    if (!map) return;
    for (int r = 0; r < map->getRows(); ++r)
        for (int c = 0; c < map->getCols(); ++c)
            if (vimo_LowGrid* cell = map->getGrid(r, c)) cell->setZOrder(0);
}

void vimo_TutorialManager::skipTutorial(engine::MenuItem* sender) {
    (void)sender;
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    removeFinger();
    // The pieces the step disabled must be freed here, because ending the tutorial does not touch
    // the board.
    resetTutorialSetting();
    endTutorial();
}

// ------------------------------------------------------------------ areas for the tap pages

engine::Rect vimo_TutorialManager::getTutorialGridPos(int row, int col) const {
    vimo_Map* map = gameScene ? gameScene->getMap() : nullptr;
    // The bounds are tested first, as the script's coordinates may lie outside the board.
    vimo_Object* piece = map && map->isInside(row, col) ? map->getObj(row, col) : nullptr;
    if (!piece) return {};
    const engine::Size s = piece->getContentSize();
    // A piece's position is its centre, so half its size is taken off; one unit less in width and
    // height keeps the area just inside. A 70 by 70 piece at (100, 200) gives origin (65, 165) and
    // size 69 by 69, in board coordinates.
    return {piece->getPositionX() - s.width / 2, piece->getPositionY() - s.height / 2, s.width - 1,
            s.height - 1};
}

engine::Rect vimo_TutorialManager::chargedPieceRect(int actionType) const {
    vimo_Map* map = gameScene ? gameScene->getMap() : nullptr;
    if (!map) return {};
    // Searches row by row from row 0 and takes the first match; further pieces of the same type
    // are ignored.
    for (int r = 0; r < map->getRows(); ++r) {
        for (int c = 0; c < map->getCols(); ++c) {
            vimo_Object* piece = map->getObj(r, c);
            if (!piece || static_cast<int>(piece->getObjActionType()) != actionType) continue;
            const engine::Size s = piece->getContentSize();
            return {piece->getPositionX() - s.width / 2, piece->getPositionY() - s.height / 2, s.width,
                    s.height};
        }
    }
    // The zero size tells vimo_GuideLayer that nothing was found: it draws no arrow and erases no
    // area.
    return {};
}

engine::Rect vimo_TutorialManager::getTutorialBombPos() const {
    return chargedPieceRect(static_cast<int>(ActionType::Zhadan));
}

engine::Rect vimo_TutorialManager::getTutorialClockPos() const {
    return chargedPieceRect(static_cast<int>(ActionType::Jiashi));
}
