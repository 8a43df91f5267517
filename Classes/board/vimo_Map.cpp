#include "board/vimo_Map.h"

#include "board/vimo_GiftRules.h"
#include "platform/GameRandom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <rapidjson/document.h>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_MyArmature.h"
#include "board/vimo_MyArmaturePool.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/ui/Panel.h"
#include "level/vimo_BuyItem.h"
#include "level/vimo_CreateSkill.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "match/vimo_MoveLogic.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tutorial/vimo_TutorialManager.h"

namespace {

constexpr const char* kBackgroundImage = "vimo_Assets/bg_level.jpg";
// The piece code of the colour ball (Caiqiu), which the gift of a start may put on the board.
const std::string kColourBallCode = "N";
constexpr float kPropsBarWidth = 720;
constexpr float kPropsBarHeight = 176;
constexpr float kPropsBarLift = 120;
constexpr float kPropButtonY = 88;
constexpr float kPropButtonX[4] = {0.15f, 0.38f, 0.61f, 0.84f};
constexpr float kTopMargin = 300;
constexpr float kBarMargin = 140;
constexpr float kPropTouchExtraHeight = 50;
constexpr float kDragIconLift = 50;
constexpr int kNoPick = 100;
// A prop aims 20 points below the finger, so that the finger does not hide the target.
constexpr float kPropAimDrop = 20;
constexpr float kSingleHitDelay = 0.9f;
constexpr int kColumnEffectRow = 4;
constexpr int kColumnEffectBaseRow = 7;
constexpr float kStarLift = 140;
constexpr float kStarSpeed = 400;
constexpr float kStarRest = 0.2f;
constexpr float kStarScale = 2.0f;
constexpr float kStreakFade = 0.3f;
constexpr float kStreakWidth = 15;
constexpr float kStarHitDelay = 0.6f;
constexpr engine::Color3B kStarTint{255, 255, 81};
constexpr const char* kStarImage = "vimo_Assets/PIC_XX.png";
constexpr const char* kStreakImage = "vimo_Assets/PIC_tip.png";
constexpr const char* kStarTrailAction = "LIUXING";
constexpr const char* kStarTrailMovement = "vimo_liuxing_remove";

// What each prop plays and which set of pieces its aim lights.
struct PropEffect {
    const char* sound;
    const char* armature;
    const char* movement;
    int highlight;
};

const PropEffect& propEffectOf(PropsSpriteType type) {
    static const PropEffect effects[4] = {
        {"prop1", "vimo_daoju_danxiao", "vimo_daoju_danxiao_Remove", 1},
        {"prop2", "vimo_daoju_fanweixiao", "vimo_daoju_fanweixiao_Remove", 5},
        {"prop3", "vimo_daoju_shuxiao", "vimo_daoju_shuxiao_Remove", 3},
        {"prop4", "vimo_daoju_tongsexiao", "vimo_daoju_tongsexiao_Remove", 4},
    };
    const int index = std::clamp(static_cast<int>(type), 1, 4) - 1;
    return effects[index];
}

void playSound(const std::string& name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}
// A random start piece is drawn again while it stands in a run; a level whose odds leave no other kind
// would draw for ever, so the draws of one cell are bounded.
constexpr int kMaxStartDraws = 100;

const char* const kFixedAnimationFiles[] = {
    "vimo_effect/vimo_skillAnimation/vimo_skillAnimation.ExportJson",
    "vimo_effect/vimo_Light_skill/vimo_Light_skill.ExportJson",
    "vimo_effect/vimo_daoju_danxiao/vimo_daoju_danxiao.ExportJson",
    "vimo_effect/vimo_daoju_fanweixiao/vimo_daoju_fanweixiao.ExportJson",
    "vimo_effect/vimo_daoju_shuxiao/vimo_daoju_shuxiao.ExportJson",
    "vimo_effect/vimo_daoju_tongsexiao/vimo_daoju_tongsexiao.ExportJson",
};

template <typename T>
T* entryAt(const std::vector<engine::RefPtr<T>>& matrix, int index) {
    if (index < 0 || index >= static_cast<int>(matrix.size())) return nullptr;
    return matrix[static_cast<size_t>(index)].get();
}

}  // namespace

engine::RefPtr<vimo_Map> vimo_Map::create(int level) {
    auto self = engine::RefPtr<vimo_Map>::adopt(new vimo_Map());
    self->init(level);
    return self;
}

bool vimo_Map::init(int levelNumber) {
    level = levelNumber;
    selectedProp = nullptr;
    dragIcon = nullptr;
    vimo_ObjectCsvData::SharedGameObjData()->initData();
    vimo_GridCsvData::SharedGridData()->initData();
    vimo_AppendCsvData::SharedGameSubjoinData()->initData();
    vimo_ActionCsvData::SharedActionData()->initData();
    vimo_LevelJsonData::getInstance()->InitLveleData(level);
    trailPieces.clear();
    trailEffects.clear();

    UserData* user = UserData::sharedUserData();
    user->SetAddProbability(user->getLevelLoseTimes(level));

    preloadAnimations();
    createPropsBar();
    const engine::Size view = vimo_LevelJsonData::getInstance()->GetViewSize();
    cols = static_cast<int32_t>(view.width);
    rows = static_cast<int32_t>(view.height);
    if (cols < 0 || rows < 0 || cols * rows > kMaxCells) {
        LOG_ONCE(engine::LogLevel::Error,
                 "%s: a board of %d x %d cells is larger than %d cells; no board built",
                 vimo_LevelJsonData::fileNameOfLevel(level).c_str(), cols, rows, kMaxCells);
        cols = rows = 0;
    }
    InitMatrix();
    createBackground();
    mask();
    return true;
}

void vimo_Map::preloadAnimations() {
    auto& cache = engine::ArmatureDataManager::instance();
    for (const OBJ& k : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData())
        if (k.key() != "Z") cache.addArmatureFile(k[OBJ::kAnimationFile]);
    for (const Grid& k : vimo_GridCsvData::SharedGridData()->GetGridCsvData())
        if (k[Grid::kAnimationFile] != "N") cache.addArmatureFile(k[Grid::kAnimationFile]);
    for (const Subjoin& k : vimo_AppendCsvData::SharedGameSubjoinData()->GetGameSubjoinData())
        if (k[Subjoin::kAnimationFile] != "N") cache.addArmatureFile(k[Subjoin::kAnimationFile]);
    for (const ObjAction& k : vimo_ActionCsvData::SharedActionData()->GetActionData())
        if (k[ObjAction::kAnimationFile] != "N") cache.addArmatureFile(k[ObjAction::kAnimationFile]);
    for (const char* file : kFixedAnimationFiles) cache.addArmatureFile(file);
}

void vimo_Map::createPropsBar() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    auto bar = engine::Node::create();
    propsBar = bar.get();
    propsBar->setName("propsBar");
    propsBar->setContentSize({kPropsBarWidth, kPropsBarHeight});
    propsBar->setAnchorPoint({0.5f, 0.5f});
    propsBar->setPosition(visible.width * 0.5f, kPropsBarHeight * 0.5f + kPropsBarLift);
    addChild(propsBar, kPropsBarZ, kPropsBarTag);
    for (int t = 1; t <= 4; ++t) {
        auto button = vimo_CreateSkill::create(static_cast<PropsSpriteType>(t));
        button->setPosition(kPropsBarWidth * kPropButtonX[t - 1], kPropButtonY);
        button->setTag(t);
        propsBar->addChild(button.get());
    }
}

engine::Vec2 vimo_Map::positionOfItem(int row, int col) {
    const engine::Size v = engine::Director::instance().getVisibleSize();
    const float b = propsBar ? propsBar->getPositionY() : kPropsBarHeight * 0.5f + kPropsBarLift;
    const float available = v.height - kTopMargin - (b + kBarMargin);
    const int columns = std::max(cols, 1);
    // The board area is treated as a square whose side is divided by the number of columns.
    cellSize = (v.width >= available) ? available / columns : v.width / columns;
    const float x = (v.width - cellSize * columns) * 0.5f + cellSize * col + cellSize * 0.5f;
    const float y = v.height - kTopMargin - (cellSize * row + cellSize * 0.5f);
    return {x, y};
}

// ---------------------------------------------------------------- matrices

vimo_Object* vimo_Map::getObj(int row, int col) const {
    return isInside(row, col) ? entryAt(objMatrix, indexOf(row, col)) : nullptr;
}

void vimo_Map::setObj(int row, int col, vimo_Object* piece) {
    if (isInside(row, col)) objMatrix[static_cast<size_t>(indexOf(row, col))] = piece;
}

vimo_LowGrid* vimo_Map::getGrid(int row, int col) const {
    return isInside(row, col) ? entryAt(gridMatrix, indexOf(row, col)) : nullptr;
}

void vimo_Map::setGrid(int row, int col, vimo_LowGrid* cell) {
    if (isInside(row, col)) gridMatrix[static_cast<size_t>(indexOf(row, col))] = cell;
}

vimo_Append* vimo_Map::getAppend(int row, int col) const {
    return isInside(row, col) ? entryAt(appendMatrix, indexOf(row, col)) : nullptr;
}

void vimo_Map::setAppend(int row, int col, vimo_Append* overlay) {
    if (isInside(row, col)) appendMatrix[static_cast<size_t>(indexOf(row, col))] = overlay;
}

// ---------------------------------------------------------------- building

namespace {

// A level file shorter than its board reads the missing codes as "nothing there".
std::string codeAt(const std::vector<std::string>& codes, int index, const char* missing, int level,
                   const char* grid) {
    if (index >= 0 && index < static_cast<int>(codes.size())) return codes[static_cast<size_t>(index)];
    LOG_ONCE(engine::LogLevel::Error, "%s: the \"%s\" grid holds fewer codes than the board has cells",
             vimo_LevelJsonData::fileNameOfLevel(level).c_str(), grid);
    return missing;
}

}  // namespace

bool vimo_Map::isHoleCode(int index) const {
    vimo_LowGrid* cell = entryAt(gridMatrix, index);
    return cell && cell->isHole();
}

void vimo_Map::InitMatrix() {
    const size_t n = static_cast<size_t>(rows * cols);
    gridMatrix.assign(n, nullptr);
    objMatrix.assign(n, nullptr);
    appendMatrix.assign(n, nullptr);
    excluded.assign(n, false);
    giftPicks.assign(3, kNoPick);
    createCells();
    readTutorialExclusions();
    pickColourBallGifts();
    createPieces();
    createOverlays();
    createInteractionMode();
    removeStartingRuns();
    createGravity();
    placeOtherGifts();
}

void vimo_Map::createCells() {
    positionOfItem(0, 0);
    const auto& tiles = vimo_LevelJsonData::getInstance()->tileCodes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const std::string code = codeAt(tiles, indexOf(row, col), "", level, "tiles");
            auto cell =
                vimo_LowGrid::create(row, col, vimo_GridCsvData::SharedGridData()->GetGridByKey(code));
            cell->SetMapLayer(this);
            cell->setPosition(positionOfItem(row, col));
            addChild(cell.get(), kCellZ);
            setGrid(row, col, cell.get());
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            vimo_LowGrid* cell = getGrid(row, col);
            cell->createCorner(row, col);
            if (cell->isHole()) cell->createPiece(row, col);
        }
    }
}

// The first step of the level's tutorial names cells the gift specials must keep away from.
void vimo_Map::readTutorialExclusions() {
    if (!vimo_TutorialManager::getInstance()->isHasToutorial(level)) return;
    char name[64];
    std::snprintf(name, sizeof name, "vimo_GameJSON/tutorial_%04d.json", level);
    const std::string text = engine::Files::instance().readAll(name);
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return;
    auto steps = doc.FindMember("steps");
    if (steps == doc.MemberEnd() || !steps->value.IsArray() || steps->value.Empty()) return;
    const auto& first = steps->value[0];
    if (!first.IsObject()) return;
    auto gems = first.FindMember("disabledGemsArray");
    if (gems == first.MemberEnd() || !gems->value.IsArray()) return;
    int i = 0;
    for (const auto& line : gems->value.GetArray()) {
        if (line.IsString()) {
            const std::string text = line.GetString();
            for (int j = 0; j < static_cast<int>(text.size()); ++j) {
                if (!isInside(i, j)) continue;
                const size_t index = static_cast<size_t>(indexOf(i, j));
                if (text[static_cast<size_t>(j)] == 'x') excluded[index] = false;
                if (text[static_cast<size_t>(j)] == '0' || text[static_cast<size_t>(j)] == '1')
                    excluded[index] = true;
            }
        }
        ++i;
    }
}

// Colour-ball gifts replace random start pieces on distinct cells away from the tutorial's cells.
void vimo_Map::pickColourBallGifts() {
    if (vimo_ConfigCsvData::GameGiftSkillType != 4) return;
    const auto& pieces = vimo_LevelJsonData::getInstance()->pieceCodes;
    std::vector<int> candidates;
    for (int index = 0; index < rows * cols; ++index)
        if (codeAt(pieces, index, " ", level, "pieces") == "@" && !excluded[static_cast<size_t>(index)] &&
            !isHoleCode(index))
            candidates.push_back(index);
    const int count = static_cast<int>(candidates.size());
    const int n = std::min({vimo_ConfigCsvData::GameGiftCount, count, static_cast<int>(giftPicks.size())});
    for (int e = 0; e < n; ++e) {
        int pick;
        do {
            pick = candidates[static_cast<size_t>(GameRandom::below(count))];
        } while (std::find(giftPicks.begin(), giftPicks.begin() + e, pick) != giftPicks.begin() + e);
        giftPicks[static_cast<size_t>(e)] = pick;
    }
}

vimo_Object* vimo_Map::placeNewPiece(int row, int col, const std::string& code) {
    auto piece = vimo_Object::create(row, col, code, true);
    piece->SetMapLayer(this);
    piece->setPosition(positionOfItem(row, col));
    if (code == "N") piece->ChangeObjSkillType(SkillType::Caiqiu);
    addChild(piece.get(), kPieceZ);
    setObj(row, col, piece.get());
    return piece.get();
}

void vimo_Map::createPieces() {
    const auto& pieces = vimo_LevelJsonData::getInstance()->pieceCodes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int index = indexOf(row, col);
            const std::string code = codeAt(pieces, index, " ", level, "pieces");
            if (code == " " || code == "Z" || isHoleCode(index)) continue;
            bool colourBallGift = false;
            if (vimo_ConfigCsvData::GameGiftSkillType == 4 && vimo_ConfigCsvData::GameCanGift) {
                if (vimo_ConfigCsvData::GameGiftCount < 1) {
                    vimo_ConfigCsvData::GameCanGift = false;
                } else if (std::find(giftPicks.begin(), giftPicks.end(), index) != giftPicks.end()) {
                    colourBallGift = true;
                    vimo_ConfigCsvData::GameGiftCount -= 1;
                }
            }
            placeNewPiece(row, col, colourBallGift ? kColourBallCode : code);
        }
    }
}

void vimo_Map::createOverlays() {
    const auto& codes = vimo_LevelJsonData::getInstance()->subjoinCodes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int index = indexOf(row, col);
            const std::string code = codeAt(codes, index, "@", level, "subjoin");
            if (code == "@" || isHoleCode(index)) continue;
            auto overlay = vimo_Append::create(row, col, code);
            overlay->SetMapLayer(this);
            overlay->setPosition(positionOfItem(row, col));
            addChild(overlay.get(), kOverlayZ);
            setAppend(row, col, overlay.get());
        }
    }
}

void vimo_Map::createInteractionMode() {
    removeType = Swap;
    auto logic = vimo_RemoveLogic::create(Swap, this);
    removeLogic = logic.get();
    if (removeLogic) addChild(removeLogic, 0);
}

bool vimo_Map::longestRunOfThree(vimo_Object* piece) {
    if (!removeLogic) return false;
    std::vector<vimo_Object*> vertical;
    std::vector<vimo_Object*> horizontal;
    removeLogic->getRowChain(piece, vertical);
    removeLogic->getColChain(piece, horizontal);
    return std::max(vertical.size(), horizontal.size()) >= 3;
}

bool vimo_Map::resetObj(int row, int col) {
    vimo_Object* piece = placeNewPiece(row, col, "@");
    if (!longestRunOfThree(piece)) return false;
    setObj(row, col, nullptr);
    piece->RemoveGameObj();
    return true;
}

// Random start pieces are drawn again until none stands in a run; pieces the level gives by kind stay.
void vimo_Map::removeStartingRuns() {
    const auto& pieces = vimo_LevelJsonData::getInstance()->pieceCodes;
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                vimo_Object* piece = getObj(row, col);
                if (!piece || codeAt(pieces, indexOf(row, col), " ", level, "pieces") != "@") continue;
                if (!longestRunOfThree(piece)) continue;
                setObj(row, col, nullptr);
                piece->RemoveGameObj();
                int draws = 1;
                while (resetObj(row, col)) {
                    if (++draws < kMaxStartDraws) continue;
                    LOG_ONCE(engine::LogLevel::Warning,
                             "%s: the spawn odds leave no kind that avoids a run at the start; a run stays",
                             vimo_LevelJsonData::fileNameOfLevel(level).c_str());
                    placeNewPiece(row, col, "@");
                    break;
                }
            }
        }
    }
}

void vimo_Map::createGravity() {
    auto gravity = vimo_MoveLogic::create(this);
    moveLogic = gravity.get();
    if (moveLogic) addChild(moveLogic, 0);
}

// Row, column and diagonal gifts upgrade pieces of the gift colour; without any, later pieces get them.
void vimo_Map::placeOtherGifts() {
    if (!vimo_ConfigCsvData::GameCanGift || vimo_ConfigCsvData::GameGiftSkillType == 4) return;
    const std::string colour = vimo_GiftRules::colourKey(vimo_ConfigCsvData::GameGiftCondType);
    std::vector<vimo_Object*> list;
    for (auto& piece : objMatrix)
        if (piece && !colour.empty() && piece->getKindKey() == colour) list.push_back(piece.get());
    if (list.empty()) {
        vimo_ConfigCsvData::GameInitGiftFinish = true;
        return;
    }
    const int length = static_cast<int>(list.size());
    int slots[3] = {kNoPick, kNoPick, kNoPick};
    const int n = std::min({vimo_ConfigCsvData::GameGiftCount, length, 3});
    for (int e = 0; e < n; ++e) {
        for (;;) {
            slots[e] = GameRandom::below(length);
            const bool repeated = slots[0] == slots[1] || slots[0] == slots[2] || slots[1] == slots[2];
            if (e == 0 || !repeated) break;
        }
    }
    for (int k = 0; k < length; ++k) {
        const bool drawn = slots[0] == k || slots[1] == k || slots[2] == k;
        vimo_Object* piece = list[static_cast<size_t>(k)];
        if (drawn && vimo_ConfigCsvData::GameGiftCount > 0 && piece->getObjActionType() == ActionType::None) {
            piece->ChangeObjSkillType(vimo_GiftRules::skillOf(vimo_ConfigCsvData::GameGiftSkillType));
            vimo_ConfigCsvData::GameGiftCount -= 1;
        }
    }
    if (vimo_ConfigCsvData::GameGiftCount < 1) {
        vimo_ConfigCsvData::GameCanGift = false;
        vimo_ConfigCsvData::GameInitGiftFinish = false;
    } else {
        vimo_ConfigCsvData::GameInitGiftFinish = true;
    }
}

void vimo_Map::createBackground() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    auto sprite = engine::Sprite::create(kBackgroundImage);
    sprite->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    sprite->setScale(visible.width / 720.0f, visible.height / 1280.0f);
    background = sprite.get();
    backgroundHolder = sprite;
}

engine::RefPtr<engine::Node> vimo_Map::drawCellsPicture(bool playableOnly, bool withBorders) {
    auto picture = engine::Node::create();
    const auto& tiles = vimo_LevelJsonData::getInstance()->tileCodes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const Grid kind = vimo_GridCsvData::SharedGridData()->GetGridByKey(
                codeAt(tiles, indexOf(row, col), "", level, "tiles"));
            if (playableOnly && kind[Grid::kHole] != "N") continue;
            auto cell = vimo_LowGrid::create(row, col, kind);
            cell->SetMapLayer(this);
            cell->setPosition(positionOfItem(row, col));
            if (withBorders) {
                cell->createCorner(row, col);
                if (cell->isHole()) cell->createPiece(row, col);
            }
            picture->addChild(cell.get());
        }
    }
    return picture;
}

// A window-sized picture of the given cells, turned upright (render targets are stored bottom row first).
engine::RefPtr<engine::Sprite> vimo_Map::pictureSprite(engine::Node* picture) {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    auto target =
        engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    target->beginWithClear(0, 0, 0, 0);
    target->visitNode(picture);
    target->end();
    auto sprite = engine::Sprite::createWithTexture(target->getTexture());
    sprite->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    sprite->setRotation(180);
    sprite->setFlippedX(true);
    return sprite;
}

// The background shows everywhere but on the playable cells, with the borders drawn over it; pieces
// passing outside the playable cells are hidden behind it.
void vimo_Map::mask() {
    auto clip = engine::ClippingNode::create();
    maskNode = clip.get();
    addChild(maskNode, kMaskZ);
    if (background) maskNode->addChild(background);
    backgroundHolder = nullptr;
    auto stencilCells = drawCellsPicture(true, false);
    auto borderCells = drawCellsPicture(false, true);
    auto stencil = pictureSprite(stencilCells.get());
    auto borders = pictureSprite(borderCells.get());
    clip->setStencil(stencil.get());
    clip->setInverted(true);
    clip->setAlphaThreshold(0);
    // The frame around the board stays still while pieces move under it: drawn once, not every frame.
    clip->setCachedAsPicture(true);
    maskNode->addChild(borders.get());
}

// ---------------------------------------------------------------- events to the game scene

void vimo_Map::GameMove() {
    if (gameScene) gameScene->GameMove();
}

void vimo_Map::RemoveObj(vimo_Object* piece) {
    if (gameScene) gameScene->RemoveObj(piece);
}

void vimo_Map::RemoveGrid(vimo_LowGrid* cell) {
    if (gameScene) gameScene->RemoveGrid(cell);
}

void vimo_Map::addTime() {
    if (gameScene) gameScene->addTime();
}

void vimo_Map::addTimeAnim(engine::Vec2 point) {
    if (gameScene) gameScene->addTimeAnim(point);
}

void vimo_Map::toRemoveExistingSkill() {
    if (gameScene) gameScene->toRemoveExistingSkill();
}

bool vimo_Map::isObjectiveMet() const {
    const vimo_HappyLayer* layer = gameScene ? gameScene->getHappyLayer() : nullptr;
    return layer && layer->isObjectiveMet();
}

void vimo_Map::noMovePossible() {
    if (gameScene) gameScene->noMovePossible();
}

void vimo_Map::showBanner(const std::string& text) {
    if (vimo_HappyLayer* layer = gameScene ? gameScene->getHappyLayer() : nullptr) layer->showBanner(text);
}

// ---------------------------------------------------------------- removal effects

void vimo_Map::showRemove(vimo_Object* piece) {
    auto holder = engine::Node::create();
    addChild(holder.get(), kRemoveHolderZ, kRemoveHolderTag);
    auto* pool = vimo_MyArmaturePool::SharedArmaturePool();
    const std::string& name = piece->getKind()[OBJ::kArmatureName];
    vimo_MyArmature* effect = pool->getNewMyArmatureByKey(name);
    if (effect) {
        effect->stopAllActions();
    } else {
        auto fresh = vimo_MyArmature::create(name);
        effect = fresh.get();
        pool->pushRemoveChange(effect);
    }
    effect->setIsUse(true);
    effect->setIsRemove(true);
    holder->addChild(effect, kRemoveArmatureZ);
    effect->setVisible(true);
    effect->setKey(name);
    effect->setPosition(piece->getPosition());
    effect->setScale(piece->getScaleFactor());
    auto started = std::make_shared<bool>(false);
    effect->setFrameEventListener(nullptr);
    effect->setMovementListener(
        [effect, started](engine::Armature*, engine::MovementEventType, const std::string&) {
            if (*started) return;
            *started = true;
            vimo_MyArmaturePool::SharedArmaturePool()->pushRemoveedChange(effect);
        });
    effect->play(piece->getKind()[OBJ::kAnimationName] + "_Remove", 0);
}

void vimo_Map::cancelGameObjchenk() {
    for (auto& piece : objMatrix)
        if (piece) piece->propUnSelect();
}

// ---------------------------------------------------------------- touches

vimo_CreateSkill* vimo_Map::getPropButton(PropsSpriteType type) const {
    if (!propsBar) return nullptr;
    return static_cast<vimo_CreateSkill*>(propsBar->getChildByTag(static_cast<int>(type)));
}

engine::Rect vimo_Map::propButtonRect(const vimo_CreateSkill* button) const {
    const engine::Size v = engine::Director::instance().getVisibleSize();
    const engine::Size bar = propsBar->getContentSize();
    const engine::Size size = button->getContentSize();
    const float scale = button->getScale();
    const float x = propsBar->getPositionX() - bar.width * 0.5f + button->getPositionX() -
                    size.width * 0.5f * scale + (v.width - 720) * 0.5f;
    const float y = propsBar->getPositionY() - size.height * 0.5f * scale;
    return {x, y, size.width * scale, size.height * scale + kPropTouchExtraHeight};
}

namespace {

// A prop that has run out is offered for sale; the level waits paused until the dialog closes.
void openPurchase(vimo_StarScene* gameScene, vimo_CreateSkill* button) {
    if (!gameScene || gameScene->getChildByTag(vimo_BuyItem::kTag)) return;
    auto dialog = vimo_BuyItem::scene(button);
    if (!dialog) return;
    gameScene->PauseGame();
    dialog->setGameScene(gameScene);
    dialog->setTouchPriority(vimo_BuyItem::kPriority);
    gameScene->addChild(dialog, vimo_Map::kBuyItemZ, vimo_BuyItem::kTag);
}

}  // namespace

bool vimo_Map::TouchBegan(const engine::Touch& touch) {
    if (removeLogic && !removeLogic->TouchBegan(touch)) return false;
    for (int t = 1; t <= 4; ++t) {
        vimo_CreateSkill* button = getPropButton(static_cast<PropsSpriteType>(t));
        if (!button || !propButtonRect(button).contains(touch.location)) continue;
        if (!vimo_TutorialManager::getInstance()->isTutorialEnd()) return false;
        if (dragIcon) return true;
        selectedProp = button;
        if (button->getCount() < 1) {
            openPurchase(gameScene, button);
            return false;
        }
        if (button->canSelect()) {
            button->SelectMe();
            auto icon = engine::Sprite::create(vimo_CreateSkill::pictureOf(button->getPropsSpriteType()));
            icon->setPosition(touch.location + engine::Vec2{0, kDragIconLift});
            icon->setScale(1.0f);
            dragIcon = icon.get();
            addChild(dragIcon, kEffectZ, kDragIconTag);
        }
        return true;
    }
    return true;
}

void vimo_Map::TouchMoved(const engine::Touch& touch) {
    if (!dragIcon) {
        if (removeLogic) removeLogic->TouchMoved(touch);
        return;
    }
    dragIcon->setPosition(touch.location + engine::Vec2{0, kDragIconLift});
    moveSkill(touch.location + engine::Vec2{0, -kPropAimDrop}, false);
}

void vimo_Map::TouchEnded(const engine::Touch& touch) {
    if (selectedProp && dragIcon) {
        dragIcon->setPosition(touch.location + engine::Vec2{0, kDragIconLift});
        moveSkill(touch.location + engine::Vec2{0, -kPropAimDrop}, true);
        selectedProp->UnSelectMe();
        selectedProp = nullptr;
        dragIcon->removeFromParent(true);
        dragIcon = nullptr;
        cancelGameObjchenk();
    }
    if (removeLogic) removeLogic->TouchEnded(touch);
}

// ---------------------------------------------------------------- props on the board

// The first piece, in cell order, whose cell rectangle (lower-left corner on the cell's position) holds
// the point. Every piece passed on the way loses its highlight; while aiming, a miss clears them all.
vimo_Object* vimo_Map::propTargetAt(engine::Vec2 point, vimo_LowGrid** cell, bool aiming) {
    for (size_t i = 0; i < objMatrix.size() && i < gridMatrix.size(); ++i) {
        vimo_Object* piece = objMatrix[i].get();
        vimo_LowGrid* under = gridMatrix[i].get();
        if (!piece || !under) continue;
        piece->propUnSelect();
        const engine::Vec2 corner = under->getPosition();
        const engine::Size size = under->getContentSize();
        if (engine::Rect{corner.x, corner.y, size.width, size.height}.contains(point)) {
            *cell = under;
            return piece;
        }
        if (aiming) cancelGameObjchenk();
    }
    return nullptr;
}

void vimo_Map::moveSkill(engine::Vec2 point, bool apply) {
    if (!selectedProp) return;
    const engine::Size button = selectedProp->getContentSize();
    point += engine::Vec2{button.width * 0.25f, button.height * 0.5f};
    vimo_LowGrid* cell = nullptr;
    vimo_Object* piece = propTargetAt(point, &cell, !apply);
    if (!piece) return;
    // Pieces such as colour balls, stones and crates cannot take a prop: nothing lights, nothing is used.
    if (piece->getKind()[OBJ::kMayBecomeSpecial] == "N") {
        cancelGameObjchenk();
        return;
    }
    const PropsSpriteType type = selectedProp->getPropsSpriteType();
    const PropEffect& effect = propEffectOf(type);
    if (!apply) {
        selectGameObj(effect.highlight, piece->getRow(), piece->getCol());
        return;
    }
    // The count was checked when the drag began; a stored count gone meanwhile never goes below zero.
    if (selectedProp->getCount() < 1) return;
    propTarget = piece;
    playSound(effect.sound);
    selectedProp->updatePropCnt(-1);
    switch (type) {
        case PropsSpriteType::Danxiao:
            daojuDanxiao(piece, cell);
            break;
        case PropsSpriteType::Fanwei:
            daojuFanwei(piece, cell);
            break;
        case PropsSpriteType::Shuxiao:
            daojuShuxiao(piece, cell);
            break;
        case PropsSpriteType::Tongsexiao:
            daojuTongsexiao(piece, cell);
            break;
    }
}

void vimo_Map::selectGameObj(int kind, int row, int col) {
    cancelGameObjchenk();
    vimo_Object* centre = getObj(row, col);
    switch (kind) {
        case 1:
            if (centre) centre->propSelect();
            break;
        case 3:
            for (int r = 0; r < rows; ++r)
                if (vimo_Object* p = getObj(r, col)) p->propSelect();
            break;
        case 4:
            if (!centre) break;
            for (auto& p : objMatrix)
                if (p && p->getKind()[OBJ::kColour] == centre->getKind()[OBJ::kColour]) p->propSelect();
            break;
        case 5:
            for (int r = row - 1; r <= row + 1; ++r)
                for (int c = col - 1; c <= col + 1; ++c)
                    if (vimo_Object* p = getObj(r, c)) p->propSelect();
            break;
        default:
            break;
    }
}

engine::Armature* vimo_Map::playPropEffect(const std::string& name, engine::Vec2 at) {
    auto effect = engine::Armature::create(name);
    effect->setPosition(at);
    addChild(effect.get(), kEffectZ, kPropEffectTag);
    return effect.get();
}

// Beams and the rocket sweep the whole board from any cell; drawn through a frame the size of the board
// (and half a cell around it) they stop at its edge instead of crossing the top panel and the props bar.
void vimo_Map::addBoardEffect(engine::Node* effect, engine::Vec2 at, int z, int tag) {
    if (!effect) return;
    if (!effectFrame && rows > 0 && cols > 0) {
        const engine::Vec2 first = positionOfItem(0, 0);
        const engine::Vec2 last = positionOfItem(rows - 1, cols - 1);
        const float margin = cellSize;  // half a cell around the cells' own half
        auto frame = engine::ui::Panel::create();
        frame->setClippingEnabled(true);
        frame->setAnchorPoint({0, 0});
        frame->setPosition(first.x - margin, last.y - margin);
        frame->setContentSize({last.x - first.x + 2 * margin, first.y - last.y + 2 * margin});
        addChild(frame.get(), kEffectZ);
        effectFrame = frame.get();
    }
    if (!effectFrame) {
        effect->setPosition(at);
        addChild(effect, z, tag);
        return;
    }
    effect->setPosition(at - effectFrame->getPosition());
    effectFrame->addChild(effect, z, tag);
}

bool vimo_Map::isPropUnderWay() const {
    auto isPropEffect = [](const engine::Node* n) {
        const int tag = n->getTag();
        return tag == kPropEffectTag || tag == kColourPropEffectTag || tag == kPropStarTag;
    };
    for (const auto& child : getChildren())
        if (isPropEffect(child.get())) return true;
    // the rocket flies inside the board's effect frame
    if (effectFrame)
        for (const auto& child : effectFrame->getChildren())
            if (isPropEffect(child.get())) return true;
    // A struck piece is only marked; its removal starts with the swap mode's next step.
    for (const auto& piece : objMatrix)
        if (piece && (piece->getActionByTag(kPropStrikeTag) || piece->getIsNeedRemove())) return true;
    return false;
}

// A prop strikes a piece through the removal core. A piece that has meanwhile left its cell or started
// its removal is not struck a second time.
void vimo_Map::explodeByProp(vimo_Object* piece, bool byKill) {
    if (!piece || !removeLogic) return;
    if (getObj(piece->getRow(), piece->getCol()) != piece || piece->getIsRemoveing()) return;
    if (byKill) piece->setIsRemoveByKill(true);
    removeLogic->UseExplodeObj(piece);
}

void vimo_Map::daojuDanxiao(vimo_Object* piece, vimo_LowGrid* cell) {
    const PropEffect& e = propEffectOf(PropsSpriteType::Danxiao);
    engine::Armature* effect = playPropEffect(e.armature, cell->getPosition());
    effect->play(e.movement, 0);
    engine::RefPtr<vimo_Object> target(piece);
    effect->runAction(engine::Sequence::create(
                          {engine::DelayTime::create(kSingleHitDelay),
                           engine::CallFunc::create([this, target] { explodeByProp(target.get(), false); }),
                           engine::RemoveSelf::create()})
                          .get());
}

void vimo_Map::daojuFanwei(vimo_Object* piece, vimo_LowGrid* cell) {
    const PropEffect& e = propEffectOf(PropsSpriteType::Fanwei);
    engine::Armature* effect = playPropEffect(e.armature, cell->getPosition());
    const int row = piece->getRow();
    const int col = piece->getCol();
    auto done = std::make_shared<bool>(false);
    effect->setMovementListener(
        [this, row, col, done](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Start || *done) return;
            *done = true;
            a->removeFromParent(true);
            // Row by row from above-left to below-right, the target in the middle.
            for (int r = row - 1; r <= row + 1; ++r)
                for (int c = col - 1; c <= col + 1; ++c) explodeByProp(getObj(r, c), false);
        });
    effect->play(e.movement, 0);
}

void vimo_Map::daojuShuxiao(vimo_Object* piece, vimo_LowGrid* cell) {
    const PropEffect& e = propEffectOf(PropsSpriteType::Shuxiao);
    const int col = piece->getCol();
    // The rocket is drawn for a full column of seven rows below the middle; a column whose lowest piece
    // stands elsewhere moves it by as many cells.
    int lowest = 0;
    for (int r = rows - 1; r >= 1 && lowest == 0; --r)
        if (getObj(r, col)) lowest = r;
    const float offset =
        lowest ? (kColumnEffectBaseRow - lowest) * cell->getContentSize().height * cell->getScaleY() : 0;
    playSound(e.sound);
    auto rocket = engine::Armature::create(e.armature);
    addBoardEffect(rocket.get(), positionOfItem(kColumnEffectRow, col) + engine::Vec2{0, offset}, 0,
                   kPropEffectTag);
    engine::Armature* effect = rocket.get();
    auto done = std::make_shared<bool>(false);
    effect->setMovementListener(
        [this, col, done](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Start || *done) return;
            *done = true;
            a->removeFromParent(true);
            for (int r = 0; r < rows; ++r) explodeByProp(getObj(r, col), true);
        });
    effect->play(e.movement, 0);
}

// One star flies from the origin to the piece, rests, leaves a shooting-star look on it and strikes it
// a moment later. Answers the flight time.
float vimo_Map::flyStarTo(vimo_Object* piece, engine::Vec2 origin) {
    const engine::Vec2 target = piece->getPosition();
    auto star = engine::Sprite::create(kStarImage);
    star->setColor(kStarTint);
    star->setAnchorPoint({0.5f, 0.5f});
    star->setScale(kStarScale);
    star->setPosition(origin);
    addChild(star.get(), kStarZ, kPropStarTag);
    auto streak = engine::MotionStreak::create(kStreakFade, 1.0f, kStreakWidth, kStarTint, kStreakImage);
    streak->setPosition(origin);
    addChild(streak.get(), kStarZ);
    addTrail(star.get(), streak.get());

    const float f = origin.x < target.x ? 0.2f : 0.8f;
    const engine::BezierConfig path{
        origin, {origin.x + (target.x - origin.x) * f, origin.y + (target.y - origin.y) * 0.8f}, target};
    const float seconds = origin.distance(target) / kStarSpeed;
    engine::RefPtr<vimo_Object> keep(piece);
    auto arrive = [this, keep] {
        auto holder = engine::Node::create();
        const std::string look = vimo_ActionCsvData::SharedActionData()->GetObjActionByKey(
            kStarTrailAction)[ObjAction::kArmatureName];
        auto trail = engine::Armature::create(look);
        holder->addChild(trail.get());
        trail->play(kStarTrailMovement, 0);
        keep->addChild(holder.get(), kTrailHolderZ, kTrailHolderTag);
        auto strike = engine::Sequence::create(
            {engine::DelayTime::create(kStarHitDelay),
             engine::CallFunc::create([this, keep] { explodeByProp(keep.get(), true); })});
        strike->setTag(kPropStrikeTag);
        keep->runAction(strike.get());
    };
    star->runAction(engine::Sequence::create({engine::BezierTo::create(seconds, path),
                                              engine::DelayTime::create(seconds * kStarRest),
                                              engine::CallFunc::create(arrive), engine::RemoveSelf::create()})
                        .get());
    return seconds;
}

void vimo_Map::daojuTongsexiao(vimo_Object* piece, vimo_LowGrid* cell) {
    (void)cell;
    const PropEffect& e = propEffectOf(PropsSpriteType::Tongsexiao);
    engine::Armature* effect = playPropEffect(e.armature, positionOfItem(kColumnEffectRow, kColumnEffectRow));
    effect->setTag(kColourPropEffectTag);
    const std::string colour = piece->getKind()[OBJ::kColour];
    auto flown = std::make_shared<bool>(false);
    auto fly = [this, colour, flown](engine::Armature* a) {
        if (*flown) return;
        *flown = true;
        const engine::Vec2 origin = a->getPosition() + engine::Vec2{0, kStarLift};
        std::vector<vimo_Object*> targets;
        for (auto& p : objMatrix)
            if (p && p->getKind()[OBJ::kColour] == colour) targets.push_back(p.get());
        float longest = 0;
        for (vimo_Object* p : targets) longest = std::max(longest, flyStarTo(p, origin));
        a->runAction(
            engine::Sequence::create({engine::DelayTime::create(longest), engine::RemoveSelf::create()})
                .get());
    };
    effect->setFrameEventListener([fly](engine::Armature* a, const std::string& event) {
        if (event == "fly") fly(a);
    });
    // An effect without its "fly" event still sends the stars when it ends, so the prop is never lost.
    effect->setMovementListener(
        [fly](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Complete) fly(a);
        });
    effect->play(e.movement, 0);
}

// ---------------------------------------------------------------- frame

void vimo_Map::addTrail(engine::Node* piece, engine::Node* effect) {
    trailPieces.emplace_back(piece);
    trailEffects.emplace_back(effect);
}

void vimo_Map::update(float dt) {
    if (moveLogic && !(removeLogic && removeLogic->getIsShuffling())) moveLogic->CheckMove();
    if (removeLogic) removeLogic->update(dt);
    vimo_MyArmaturePool::SharedArmaturePool()->upstate();
    for (size_t i = 0; i < trailEffects.size() && i < trailPieces.size(); ++i)
        trailEffects[i]->setPosition(trailPieces[i]->getPosition());
    pruneTrails();
}

// A trail whose moving node has left the board fades out and is dropped, so the lists and the board do
// not grow with every star a level sends.
void vimo_Map::pruneTrails() {
    for (size_t i = 0; i < trailPieces.size() && i < trailEffects.size();) {
        if (trailPieces[i]->getParent()) {
            ++i;
            continue;
        }
        engine::Node* effect = trailEffects[i].get();
        if (effect->getParent())
            effect->runAction(engine::Sequence::create(
                                  {engine::DelayTime::create(kStreakFade), engine::RemoveSelf::create()})
                                  .get());
        trailPieces.erase(trailPieces.begin() + static_cast<std::ptrdiff_t>(i));
        trailEffects.erase(trailEffects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Leaving the stage lets go of the cells, pieces and overlays; they go with the layer.
void vimo_Map::onExit() {
    engine::Layer::onExit();
    gridMatrix.clear();
    objMatrix.clear();
    appendMatrix.clear();
    trailPieces.clear();
    trailEffects.clear();
    propTarget = nullptr;
}
