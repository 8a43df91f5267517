/*
 * Sets up one level's board and keeps it running. Creation loads the data tables and animations,
 * adds the props bar, reads the board's size and leaves the filling of the matrices to a builder.
 * Cell positions and the cell size are worked out afresh from the visible screen and the bar's
 * height, and can be converted to the reference screen for timing. Touches are shared between the
 * interaction mode and the props object, and events go up to the game scene when one is set. Each
 * frame checks gravity, steps the interaction mode, updates the animation pool and then moves and
 * prunes the trails, in that order.
 */
#include "board/vimo_Map.h"

#include <algorithm>

#include "board/vimo_Append.h"
#include "board/vimo_BoardBuilder.h"
#include "board/vimo_BoardProps.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_MyArmature.h"
#include "board/vimo_MyArmaturePool.h"
#include "board/vimo_Object.h"
#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/ui/Panel.h"
#include "level/vimo_CreateSkill.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "match/vimo_MoveLogic.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/ScreenFit.h"
#include "player/UserData.h"

namespace {

constexpr float kPropsBarWidth = 720;
constexpr float kPropsBarHeight = 176;
constexpr float kPropsBarLift = 120;
constexpr float kPropButtonY = 88;
// Shares of the bar's width, so the first button's x is 720 * 0.15 = 108 and the last one's 720 *
// 0.84 = 604.8.
constexpr float kPropButtonX[4] = {0.15f, 0.38f, 0.61f, 0.84f};
constexpr float kTopMargin = 300;
// Measured from the bar's centre, not its top edge: half the bar is 88 points, which leaves 140 -
// 88 = 52 points between the bar and the board's square.
constexpr float kBarMargin = 140;
// The screen the levels were tuned on: every timing the rules take from a distance on the board is
// measured as on this screen.
constexpr float kReferenceWidth = 720;
constexpr float kReferenceHeight = 1280;
const char* const kFixedAnimationFiles[] = {
    "vimo_effect/vimo_skillAnimation/vimo_skillAnimation.ExportJson",
    "vimo_effect/vimo_Light_skill/vimo_Light_skill.ExportJson",
    "vimo_effect/vimo_daoju_danxiao/vimo_daoju_danxiao.ExportJson",
    "vimo_effect/vimo_daoju_fanweixiao/vimo_daoju_fanweixiao.ExportJson",
    "vimo_effect/vimo_daoju_shuxiao/vimo_daoju_shuxiao.ExportJson",
    "vimo_effect/vimo_daoju_tongsexiao/vimo_daoju_tongsexiao.ExportJson",
};

// The board's square is the room between the top margin and the props bar, or the screen's width when
// that is narrower; its side is divided by the number of columns for both directions.
float cellSideOn(engine::Size visible, float barY, int columns) {
    // On a 720 x 1280 screen with barY 208 this is 1280 - 300 - (208 + 140) = 632. The width of
    // 720 is larger, so 8 columns get a side of 632 / 8 = 79. If the room were 900 high, the width
    // would decide and the side would be 720 / 8 = 90.
    const float available = visible.height - kTopMargin - (barY + kBarMargin);
    return (visible.width >= available) ? available / columns : visible.width / columns;
}

}  // namespace

// Constructor and destructor are defined here, not in the header, because props is a unique_ptr to
// a class the header only forward declares, and deleting it needs the full type.
vimo_Map::vimo_Map() = default;
vimo_Map::~vimo_Map() = default;

engine::RefPtr<vimo_Map> vimo_Map::create(int level) {
    auto self = engine::RefPtr<vimo_Map>::adopt(new vimo_Map());
    // The result is not looked at, as init returns true on every path. A level with a rejected
    // size still yields a board, one with 0 rows and 0 columns.
    self->init(level);
    return self;
}

bool vimo_Map::init(int levelNumber) {
    level = levelNumber;
    // Made before anything else because the touch handlers and the prop forwards use props without
    // a null check.
    props = std::make_unique<vimo_BoardProps>(*this);
    vimo_ObjectCsvData::SharedGameObjData()->initData();
    vimo_GridCsvData::SharedGridData()->initData();
    vimo_AppendCsvData::SharedGameSubjoinData()->initData();
    vimo_ActionCsvData::SharedActionData()->initData();
    // Has to come before GetViewSize below, which reads the size of the level loaded here.
    vimo_LevelJsonData::getInstance()->InitLveleData(level);
    trailPieces.clear();
    trailEffects.clear();

    UserData* user = UserData::sharedUserData();
    user->SetAddProbability(user->getLevelLoseTimes(level));

    // Runs after the four tables are loaded, since it walks their rows, and before the build,
    // since armatures are created by name from data that is already cached.
    preloadAnimations();
    createPropsBar();
    // The view size counts cells, not points: its width is the number of columns and its height
    // the number of rows.
    const engine::Size view = vimo_LevelJsonData::getInstance()->GetViewSize();
    cols = static_cast<int32_t>(view.width);
    rows = static_cast<int32_t>(view.height);
    // A 9 x 9 board has 81 cells and passes; 9 x 10 has 90 and is refused. With both counts at 0,
    // isInside is false for every cell, so the getters return null and the setters do nothing.
    if (cols < 0 || rows < 0 || cols * rows > kMaxCells) {
        LOG_ONCE(engine::LogLevel::Error,
                 "%s: a board of %d x %d cells is larger than %d cells; no board built",
                 vimo_LevelJsonData::fileNameOfLevel(level).c_str(), cols, rows, kMaxCells);
        cols = rows = 0;
    }
    vimo_BoardBuilder(*this, level).build();
    return true;
}

void vimo_Map::preloadAnimations() {
    auto& cache = engine::ArmatureDataManager::instance();
    // Kinds keyed "Z" here, and rows with "N" as their animation file in the three loops below,
    // are passed over and load nothing.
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
    // On a screen taller than the board needs, the bar keeps to the middle of the room under the board
    // instead of leaving an empty band between them (at 9:16 and on wider screens it stands where it did).
    propsBar->setPosition(visible.width * 0.5f, ScreenFit::levelY(kPropsBarHeight * 0.5f + kPropsBarLift));
    addChild(propsBar, kPropsBarZ, kPropsBarTag);
    for (int t = 1; t <= 4; ++t) {
        // t is the prop type and the button's tag at once, and t - 1 is its index into
        // kPropButtonX, so the types have to stay 1 to 4 in step with that array.
        auto button = vimo_CreateSkill::create(static_cast<PropsSpriteType>(t));
        button->setPosition(kPropsBarWidth * kPropButtonX[t - 1], kPropButtonY);
        button->setTag(t);
        propsBar->addChild(button.get());
    }
}

bool vimo_Map::resetObj(int row, int col) {
    return vimo_BoardBuilder(*this, level).redrawPiece(row, col);
}

// Refreshes cellSize on every call, so code that reads cellSize needs a call to this first. The
// cell is not checked against the board: coordinates outside it give points outside it.
engine::Vec2 vimo_Map::positionOfItem(int row, int col) {
    const engine::Size v = engine::Director::instance().getVisibleSize();
    // Before the bar exists, the same formula that places it stands in, so the layout does not
    // depend on whether the bar has been added yet.
    const float b =
        propsBar ? propsBar->getPositionY() : ScreenFit::levelY(kPropsBarHeight * 0.5f + kPropsBarLift);
    // At least 1, so that a board without columns does not divide by zero.
    const int columns = std::max(cols, 1);
    cellSize = cellSideOn(v, b, columns);
    return cellCentre(v, cellSize, row, col);
}

engine::Vec2 vimo_Map::cellCentre(engine::Size visible, float side, int row, int col) const {
    const int columns = std::max(cols, 1);
    // The columns are centred across the screen. With 8 columns of side 79 on a width of 720, the
    // left margin is (720 - 632) / 2 = 44 and column 0 has its centre at 44 + 39.5 = 83.5.
    const float x = (visible.width - side * columns) * 0.5f + side * col + side * 0.5f;
    // Rows hang from the top margin and y falls as the row grows: at height 1280 and side 79, row
    // 0 is at 980 - 39.5 = 940.5 and row 1 at 861.5.
    const float y = visible.height - kTopMargin - (side * row + side * 0.5f);
    return {x, y};
}

float vimo_Map::getReferenceCellSize() const {
    // The bar's height is the plain 88 + 120 = 208, without ScreenFit, so the result depends on
    // the number of columns alone and not on the phone.
    return cellSideOn({kReferenceWidth, kReferenceHeight}, kPropsBarHeight * 0.5f + kPropsBarLift,
                      std::max(cols, 1));
}

float vimo_Map::toReferencePoints(float distance) const {
    // cellSize is 0 until positionOfItem has run; the distance is then returned as it came instead
    // of being divided by zero.
    if (cellSize <= 0) return distance;
    // On the reference screen the two sizes are the same number and the distance comes back unchanged.
    return distance * (getReferenceCellSize() / cellSize);
}

engine::Vec2 vimo_Map::toReferencePoint(engine::Vec2 point) {
    // Called first for two reasons: it gives the centre of the top left cell and it sets the
    // cellSize used below. That write is why this method is not const.
    const engine::Vec2 first = positionOfItem(0, 0);
    if (cellSize <= 0) return point;
    const engine::Vec2 referenceFirst =
        cellCentre({kReferenceWidth, kReferenceHeight}, getReferenceCellSize(), 0, 0);
    // Written as a correction of the point, which is nothing on the reference screen (the point itself).
    const float stretch = getReferenceCellSize() / cellSize - 1.0f;
    // Take cells of side 158 here and 79 on the reference screen: stretch is -0.5, so a point 158
    // to the right of the first cell lands 79 to the right of the reference first cell, still one
    // cell away.
    return point + ((referenceFirst - first) + (point - first) * stretch);
}

// ---------------------------------------------------------------- matrices

void vimo_Map::setObj(int row, int col, vimo_Object* piece) {
    // Coordinates off the board are ignored. Storing a piece drops the matrix's hold on the one
    // listed before, and null empties the cell.
    if (isInside(row, col)) objMatrix[static_cast<size_t>(indexOf(row, col))] = piece;
}

void vimo_Map::setGrid(int row, int col, vimo_LowGrid* cell) {
    if (isInside(row, col)) gridMatrix[static_cast<size_t>(indexOf(row, col))] = cell;
}

void vimo_Map::setAppend(int row, int col, vimo_Append* overlay) {
    if (isInside(row, col)) appendMatrix[static_cast<size_t>(indexOf(row, col))] = overlay;
}

// ---------------------------------------------------------------- events to the game scene

void vimo_Map::GameMove() {
    // Until SetGameScene has been called there is no scene, and this and the other forwarded
    // events are dropped.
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
    // Without a scene or its layer the objective counts as not met.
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
        // fresh gives up its reference at the end of this block. The raw pointer in effect stays
        // valid because create takes an extra reference for the pool.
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
    // Shared, so that every copy of the listener sees the same flag. The first movement event,
    // whatever its type, hands the effect to the pool, and later ones must not hand it over again.
    auto started = std::make_shared<bool>(false);
    // An effect taken from the pool may still carry the listener of its last use.
    effect->setFrameEventListener(nullptr);
    effect->setMovementListener(
        [effect, started](engine::Armature*, engine::MovementEventType, const std::string&) {
            if (*started) return;
            *started = true;
            vimo_MyArmaturePool::SharedArmaturePool()->pushRemoveedChange(effect);
        });
    // Started after the listener is set, so that an event raised as the movement begins is not
    // missed.
    effect->play(piece->getKind()[OBJ::kAnimationName] + "_Remove", 0);
}

void vimo_Map::cancelGameObjchenk() {
    for (auto& piece : objMatrix)
        if (piece) piece->propUnSelect();
}

// ---------------------------------------------------------------- touches

bool vimo_Map::TouchBegan(const engine::Touch& touch) {
    // The interaction mode is asked first; if it refuses the touch, no prop drag is tried.
    // Otherwise the answer is whether a drag began.
    if (removeLogic && !removeLogic->TouchBegan(touch)) return false;
    return props->beginDrag(touch);
}

void vimo_Map::TouchMoved(const engine::Touch& touch) {
    // A move goes to one side only: while a prop is dragged, the interaction mode is not told of
    // it.
    if (!props->isDragging()) {
        if (removeLogic) removeLogic->TouchMoved(touch);
        return;
    }
    props->dragTo(touch);
}

void vimo_Map::TouchEnded(const engine::Touch& touch) {
    // Both sides get the end of the touch, whoever followed its moves, and the prop is dropped
    // before the interaction mode reacts.
    props->drop(touch);
    if (removeLogic) removeLogic->TouchEnded(touch);
}

// ---------------------------------------------------------------- props on the board

void vimo_Map::moveSkill(engine::Vec2 point, bool apply) {
    props->moveSkill(point, apply);
}

void vimo_Map::selectGameObj(int kind, int row, int col) {
    props->selectGameObj(kind, row, col);
}

void vimo_Map::daojuDanxiao(vimo_Object* piece, vimo_LowGrid* cell) {
    props->daojuDanxiao(piece, cell);
}

void vimo_Map::daojuFanwei(vimo_Object* piece, vimo_LowGrid* cell) {
    props->daojuFanwei(piece, cell);
}

void vimo_Map::daojuShuxiao(vimo_Object* piece, vimo_LowGrid* cell) {
    props->daojuShuxiao(piece, cell);
}

void vimo_Map::daojuTongsexiao(vimo_Object* piece, vimo_LowGrid* cell) {
    props->daojuTongsexiao(piece, cell);
}

bool vimo_Map::isPropUnderWay() const {
    return props->isPropUnderWay();
}

vimo_CreateSkill* vimo_Map::getSelectedProp() const {
    return props->getSelectedProp();
}

engine::Node* vimo_Map::getDragIcon() const {
    return props->getDragIcon();
}

vimo_Object* vimo_Map::getPropTarget() const {
    return props->getPropTarget();
}

void vimo_Map::setPropTarget(vimo_Object* piece) {
    props->setPropTarget(piece);
}

vimo_CreateSkill* vimo_Map::getPropButton(PropsSpriteType type) const {
    return props->getPropButton(type);
}

engine::Rect vimo_Map::propButtonRect(const vimo_CreateSkill* button) const {
    return props->propButtonRect(button);
}

// ---------------------------------------------------------------- board effects

// Beams and the rocket sweep the whole board from any cell; drawn through a frame the size of the board
// (and half a cell around it) they stop at its edge instead of crossing the top panel and the props bar.
void vimo_Map::addBoardEffect(engine::Node* effect, engine::Vec2 at, int z, int tag) {
    if (!effect) return;
    // The frame is made with the first effect and reused for all later ones, so its size and place
    // are those of the layout at that moment.
    if (!effectFrame && rows > 0 && cols > 0) {
        const engine::Vec2 first = positionOfItem(0, 0);
        const engine::Vec2 last = positionOfItem(rows - 1, cols - 1);
        const float margin = cellSize;  // half a cell around the cells' own half
        auto frame = engine::ui::Panel::create();
        frame->setClippingEnabled(true);
        frame->setAnchorPoint({0, 0});
        frame->setPosition(first.x - margin, last.y - margin);
        // y grows upwards, so the last row gives the bottom edge. For 8 x 8 cells of side 79 the
        // width is 7 * 79 + 2 * 79 = 711, which is the 8 cells plus half a cell on either side.
        frame->setContentSize({last.x - first.x + 2 * margin, first.y - last.y + 2 * margin});
        addChild(frame.get(), kEffectZ);
        effectFrame = frame.get();
    }
    // Reached when the board has no cells: the effect then goes straight onto the board,
    // unclipped.
    if (!effectFrame) {
        effect->setPosition(at);
        addChild(effect, z, tag);
        return;
    }
    // Children of the frame are placed from its lower left corner, so the board position is
    // shifted by the frame's. Their z orders count only inside the frame, which itself stands at
    // kEffectZ.
    effect->setPosition(at - effectFrame->getPosition());
    effectFrame->addChild(effect, z, tag);
}

// ---------------------------------------------------------------- frame

void vimo_Map::freeze() {
    vimo_MyArmaturePool* pool = vimo_MyArmaturePool::SharedArmaturePool();
    pool->clearRemoveList();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // Only cells and overlays are pushed; pieces are not. Positions without one give null
            // and are skipped.
            if (vimo_LowGrid* cell = getGrid(row, col)) pool->pushGameGridRemove(cell);
            if (vimo_Append* overlay = getAppend(row, col)) pool->pushGameSubjoinRemove(overlay);
        }
    }
    if (removeLogic) removeLogic->pause();
}

void vimo_Map::thaw() {
    if (removeLogic) removeLogic->resume();
}

void vimo_Map::addTrail(engine::Node* piece, engine::Node* effect) {
    // The two lists run in parallel: entry i of one belongs to entry i of the other, so they must
    // grow and shrink together. They hold references, which lets pruneTrails still ask a node for
    // its parent after it has left the board.
    trailPieces.emplace_back(piece);
    trailEffects.emplace_back(effect);
}

void vimo_Map::update(float dt) {
    // Gravity rests while the interaction mode is shuffling the pieces.
    if (moveLogic && !(removeLogic && removeLogic->getIsShuffling())) moveLogic->CheckMove();
    if (removeLogic) removeLogic->update(dt);
    vimo_MyArmaturePool::SharedArmaturePool()->upstate();
    // The position is copied without conversion, so a trail follows correctly only when both nodes
    // share a coordinate space.
    for (size_t i = 0; i < trailEffects.size() && i < trailPieces.size(); ++i)
        trailEffects[i]->setPosition(trailPieces[i]->getPosition());
    pruneTrails();
}

// A trail whose moving node has left the board fades out and is dropped, so the lists and the board do
// not grow with every star a level sends.
void vimo_Map::pruneTrails() {
    // i moves on only past a pair that is kept. After an erase the next pair has slid into place i
    // and must be looked at too.
    for (size_t i = 0; i < trailPieces.size() && i < trailEffects.size();) {
        if (trailPieces[i]->getParent()) {
            ++i;
            continue;
        }
        engine::Node* effect = trailEffects[i].get();
        // An effect that is already off the board needs no farewell. Otherwise its parent keeps it
        // alive after the erase below, until it removes itself kStreakFade seconds later.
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
    // rows and cols keep their values, so from here on it is the size check in matrixEntry that
    // makes the getters return null.
    gridMatrix.clear();
    objMatrix.clear();
    appendMatrix.clear();
    trailPieces.clear();
    trailEffects.clear();
    // The props object outlives this call, so it is told to forget its target along with the
    // pieces.
    props->setPropTarget(nullptr);
}
