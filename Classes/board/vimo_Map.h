#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/vimo_Enums.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"

class vimo_Object;
class vimo_LowGrid;
class vimo_Append;
class vimo_StarScene;
class vimo_RemoveLogic;
class vimo_MoveLogic;
class vimo_CreateSkill;
class vimo_BoardBuilder;
class vimo_BoardProps;

// The board of one level: owns the cells, the pieces on them and the overlays above them as children,
// keeps them in three row-major matrices (index = row * cols + col, row 0 at the top), lays them out,
// and routes touches to the interaction mode or to the prop being dragged. Building it from the level
// file is vimo_BoardBuilder's job, the props' drag, aim and effects vimo_BoardProps'; the board forwards
// to them where its callers use it.
class vimo_Map : public engine::Layer {
public:
    // Z-orders and tags of the board's children.
    // The level's background, under the cells.
    static constexpr int kBackgroundZ = -1;
    static constexpr int kCellZ = 0;
    static constexpr int kPieceZ = 1000;
    static constexpr int kMaskZ = 10000;
    static constexpr int kPropsBarZ = 10001;
    static constexpr int kPropsBarTag = 11111;
    static constexpr int kOverlayZ = 2000001;
    static constexpr int kEffectZ = 2000002;
    static constexpr int kDragIconTag = 500;
    static constexpr int kRemoveHolderZ = 1200000;
    static constexpr int kRemoveHolderTag = 55555;
    static constexpr int kRemoveArmatureZ = 12000;
    static constexpr int kBuyItemZ = 10000;
    static constexpr int kColourPropEffectTag = 15555;
    static constexpr int kStarZ = 1000000002;
    static constexpr int kTrailHolderZ = 10000002;
    static constexpr int kTrailHolderTag = 999;
    // A prop's blow, rocket or star on its way, and the strike a star leaves on its piece.
    static constexpr int kPropEffectTag = 15556;
    static constexpr int kPropStarTag = 15557;
    static constexpr int kPropStrikeTag = 15558;
    // Seconds a streak behind a flying star takes to fade.
    static constexpr float kStreakFade = 0.3f;
    // Most cells a board may have.
    static constexpr int kMaxCells = 81;

    // Builds the board of that level (level file, props bar, cells, pieces, overlays, gifts, no run at
    // the start, interaction mode, gravity, mask).
    static engine::RefPtr<vimo_Map> create(int level);

    // Centre of a cell in board coordinates; also sets cellSize.
    engine::Vec2 positionOfItem(int row, int col);
    // Puts a new random piece into the cell; true when it stands in a run of three (it is taken off
    // again, the caller draws once more).
    bool resetObj(int row, int col);
    void SetGameScene(vimo_StarScene* scene) { gameScene = scene; }
    vimo_StarScene* getGameScene() const { return gameScene; }

    // Events forwarded to the game scene.
    void GameMove();
    void RemoveObj(vimo_Object* piece);
    void RemoveGrid(vimo_LowGrid* cell);
    void addTime();
    void addTimeAnim(engine::Vec2 point);
    void toRemoveExistingSkill();
    // The level's state and messages, for the match engine, which knows the level only through the board.
    // The level's objective is met (its state check may not yet have ended play).
    bool isObjectiveMet() const;
    // No deal of the pieces gives a move: the level ends as lost.
    void noMovePossible();
    // A short message over the level (the reshuffle's).
    void showBanner(const std::string& text);

    // The removal effect of a piece, played on a holder node over the board.
    void showRemove(vimo_Object* piece);
    // Removes every piece's prop highlight.
    void cancelGameObjchenk();

    // ---- props dragged onto the board
    // Aims (apply false) or applies (apply true) the selected prop at a board point; applying on a piece a
    // prop can target uses one prop and plays its effect.
    void moveSkill(engine::Vec2 point, bool apply);
    // Highlights what a prop would hit: kind 1 one piece, 3 its column, 4 its colour, 5 its 3 x 3 square.
    void selectGameObj(int kind, int row, int col);
    // The four prop effects on the target piece standing on `cell`.
    void daojuDanxiao(vimo_Object* piece, vimo_LowGrid* cell);
    void daojuFanwei(vimo_Object* piece, vimo_LowGrid* cell);
    void daojuShuxiao(vimo_Object* piece, vimo_LowGrid* cell);
    void daojuTongsexiao(vimo_Object* piece, vimo_LowGrid* cell);
    // Effects that follow a moving node every frame (the colour prop's stars and their streaks).
    size_t getTrailCount() const { return trailEffects.size(); }

    // Touch phases, in board (world) coordinates, forwarded by the game scene.
    bool TouchBegan(const engine::Touch& touch);
    void TouchMoved(const engine::Touch& touch);
    void TouchEnded(const engine::Touch& touch);

    // Freezes the board under a pause, a revive offer or an end screen: its interaction mode stops, and
    // the animation pool holds its cells and overlays as they stand. thaw lets the interaction mode go on.
    void freeze();
    void thaw();

    // Per-frame step: gravity check, the interaction mode, the animation pool, the prop trails.
    void update(float dt) override;
    void onExit() override;

    // ---- matrices
    bool isInside(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    int indexOf(int row, int col) const { return row * cols + col; }
    // Read for every cell many times a frame, so kept inline. Off the board, or once the board has left
    // the stage (the matrices are emptied), there is nothing.
    vimo_Object* getObj(int row, int col) const { return matrixEntry(objMatrix, row, col); }
    void setObj(int row, int col, vimo_Object* piece);
    vimo_LowGrid* getGrid(int row, int col) const { return matrixEntry(gridMatrix, row, col); }
    void setGrid(int row, int col, vimo_LowGrid* cell);
    vimo_Append* getAppend(int row, int col) const { return matrixEntry(appendMatrix, row, col); }
    void setAppend(int row, int col, vimo_Append* overlay);

    // ---- state
    int32_t getCols() const { return cols; }
    int32_t getRows() const { return rows; }
    float getCellSize() const { return cellSize; }
    // The side of a cell of this board on the 720 x 1280 screen the levels were tuned on.
    float getReferenceCellSize() const;
    // A distance on this board, in the points it spans on the 720 x 1280 screen. Falls and flights over
    // the board are timed by it, so that a piece takes as long to fall a cell on every phone and a level
    // (and a replay of its seed) plays the same whatever the screen's shape.
    float toReferencePoints(float distance) const;
    // A point of this board where it stands on the 720 x 1280 screen (the same cell, the same share of it).
    engine::Vec2 toReferencePoint(engine::Vec2 point);
    int32_t getRemoveType() const { return removeType; }
    vimo_RemoveLogic* getRemoveLogic() const { return removeLogic; }
    vimo_MoveLogic* getMoveLogic() const { return moveLogic; }
    engine::Node* getPropsBar() const { return propsBar; }
    // Adds an effect that sweeps the board (a beam, the rocket) at `at` in board space, drawn only over
    // the board.
    void addBoardEffect(engine::Node* effect, engine::Vec2 at, int z, int tag = -1);
    // A prop that was applied has not yet struck every piece it will strike.
    bool isPropUnderWay() const;
    engine::Node* getBackground() const { return background; }
    engine::Node* getMaskNode() const { return maskNode; }
    vimo_CreateSkill* getSelectedProp() const;
    engine::Node* getDragIcon() const;
    vimo_Object* getPropTarget() const;
    void setPropTarget(vimo_Object* piece);
    // The frame that clips board effects to the board, once one was added (addBoardEffect).
    engine::Node* getEffectFrame() const { return effectFrame; }
    // A prop effect that follows a moving node every frame.
    void addTrail(engine::Node* piece, engine::Node* effect);
    // The prop button of that type (1..4) in the props bar, or null.
    vimo_CreateSkill* getPropButton(PropsSpriteType type) const;
    // Screen rectangle that takes touches for a prop button (50 points taller than the button).
    engine::Rect propButtonRect(const vimo_CreateSkill* button) const;

    // Cells the first tutorial step keeps gift specials away from (row-major).
    const std::vector<bool>& getExcluded() const { return excluded; }
    // Cell indices picked for colour-ball gifts (100 for no pick).
    const std::vector<int>& getGiftPicks() const { return giftPicks; }

    // The three matrices, row-major; the pointers keep their objects alive while they are listed.
    std::vector<engine::RefPtr<vimo_LowGrid>> gridMatrix;
    std::vector<engine::RefPtr<vimo_Object>> objMatrix;
    std::vector<engine::RefPtr<vimo_Append>> appendMatrix;

    ~vimo_Map() override;

protected:
    vimo_Map();
    bool init(int level);

private:
    // The builder fills the matrices and sets the interaction mode, the gravity, the background and the
    // mask it makes.
    friend class vimo_BoardBuilder;

    template <typename T>
    T* matrixEntry(const std::vector<engine::RefPtr<T>>& matrix, int row, int col) const {
        if (!isInside(row, col)) return nullptr;
        const auto index = static_cast<size_t>(indexOf(row, col));
        return index < matrix.size() ? matrix[index].get() : nullptr;
    }
    // Centre of a cell on a screen of that visible size with cells of that side.
    engine::Vec2 cellCentre(engine::Size visible, float side, int row, int col) const;
    void preloadAnimations();
    void createPropsBar();
    void pruneTrails();

    int level = 0;
    std::unique_ptr<vimo_BoardProps> props;
    std::vector<engine::RefPtr<engine::Node>> trailPieces;
    std::vector<engine::RefPtr<engine::Node>> trailEffects;
    float cellSize = 0;
    int32_t removeType = 2;
    int32_t cols = 0;
    int32_t rows = 0;
    engine::Node* background = nullptr;
    engine::Node* maskNode = nullptr;
    engine::Node* propsBar = nullptr;
    engine::Node* effectFrame = nullptr;
    vimo_StarScene* gameScene = nullptr;
    vimo_RemoveLogic* removeLogic = nullptr;
    vimo_MoveLogic* moveLogic = nullptr;
    // Tutorial exclusions and colour-ball gift picks of the build.
    std::vector<bool> excluded;
    std::vector<int> giftPicks;
};
