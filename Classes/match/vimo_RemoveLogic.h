#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/vimo_Enums.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Node.h"

class vimo_Map;
class vimo_Object;

namespace engine {
class Armature;
}

// The kind of interaction mode a board runs. Every level uses the swap mode.
enum RemoveType : int32_t {
    Swap = 2,
};

// Base of the board's interaction mode: hit testing, the swap and run tests, and the removal core that
// runs when a piece's removal begins (neighbours struck, the cell or overlay under it struck, its special
// fired). The explosions of the specials and the colour removals live here too, so that props and the end
// bonus can call them directly.
class vimo_RemoveLogic : public engine::Node {
public:
    // Builds the mode of the given kind for the board (only Swap exists); null for an unknown kind.
    static engine::RefPtr<vimo_RemoveLogic> create(RemoveType type, vimo_Map* map);

    // ---- virtual operations every mode offers
    virtual void startTipsTimer() {}
    virtual void closeTipsTimer() {}
    virtual void TouchMoved(const engine::Touch& touch) { (void)touch; }
    virtual void TouchEnded(const engine::Touch& touch) { (void)touch; }
    virtual bool TouchBegan(const engine::Touch& touch) {
        (void)touch;
        return true;
    }
    // Appends p's vertical run (p first, then towards the top, then towards the bottom).
    virtual void getRowChain(vimo_Object* p, std::vector<vimo_Object*>& list);
    // Appends p's horizontal run (p first, then towards the left, then towards the right).
    virtual void getColChain(vimo_Object* p, std::vector<vimo_Object*>& list);
    void update(float dt) override { (void)dt; }

    // ---- hit testing and piece tests
    // The first touchable piece (in reading order) whose box holds the point (board coordinates).
    vimo_Object* ObjOfPoint(engine::Vec2 point) const;
    bool isCanMove(vimo_Object* piece) const;
    bool isCanRemove(vimo_Object* piece) const;

    // ---- removal core
    // Starts the piece's removal unless it is already removing; `skill` is the special left behind.
    void CheckObj(vimo_Object* piece, SkillType skill);
    // Called by a piece when its removal begins; answers whether the piece really goes (an overlay that
    // keeps its piece cancels the removal and leaves the piece matchable).
    bool UseExplodeObj(vimo_Object* piece);
    void EffectNObj(vimo_Object* piece);
    void DisposeByEffectNObj(vimo_Object* neighbour);
    bool EffectGrid(vimo_Object* piece);
    // Marks an ordinary piece for removal or fires a special; `hit` is the beam that struck it.
    void CheckSkill(vimo_Object* piece, SkillType hit);
    void UseSkill(vimo_Object* piece, SkillType hit);
    void PlayZhadan(vimo_Object* piece);

    // ---- callbacks that finish delayed removals and effects
    void removeCallback(vimo_Object* piece);
    void laterRemoveCallback(vimo_Object* piece);
    void moveCallback(engine::Node* beam, vimo_Object* piece);
    void qklReachCallBack(engine::Node* node);
    void ExplodeArmCallback(engine::Armature* armature);

    // ---- explosions of the specials
    void ExplodeObjH(int row, int col);
    void ExplodeObjV(int row, int col);
    void ExplodeObjHV(int row, int col);
    void ExplodeObjX(int row, int col);
    void ExplodeObjBOMB(int row, int col, int radius);
    // Every piece of the target's colour goes by beams from the ball; a null target is chosen from the
    // ball's 3 x 3 block.
    void removeHomochromy(vimo_Object* target, vimo_Object* ball);
    // Two colour balls: every removable piece but colour balls goes, in a wave by cell index.
    void removeALL(vimo_Object* b, vimo_Object* a);

    // ---- state
    int32_t getScoreBase() const { return scoreBase; }
    int32_t getScoreStep() const { return scoreStep; }
    vimo_Object* getFirstObj() const { return firstObj; }
    void setFirstObj(vimo_Object* p) { firstObj = p; }
    vimo_Object* getSecondObj() const { return secondObj; }
    void setSecondObj(vimo_Object* p) { secondObj = p; }
    // A reshuffle is under way: the board runs no refill while this holds.
    bool getIsShuffling() const { return isShuffling; }
    void setIsShuffling(bool v) { isShuffling = v; }
    RemoveType getRemoveType() const { return removeType; }
    vimo_Map* getMap() const { return map; }
    int32_t getCols() const { return cols; }
    int32_t getRows() const { return rows; }

    // Points per piece by cause.
    int32_t runScore(int runLength) const { return scoreBase + (runLength - 3) * scoreStep; }
    int32_t lineScore() const { return scoreBase + 3 * scoreStep; }
    int32_t areaScore() const { return scoreBase + 5 * scoreStep; }
    int32_t colourScore() const { return scoreBase + 9 * scoreStep; }
    static constexpr int32_t kDiagonalScore = 15;

    // Action tags shared by the match engine.
    static constexpr int kMoveTag = 100;
    static constexpr int kComboTag = 600;
    static constexpr int kEffectZ = 30000;
    static constexpr int kBeamZ = 1200000;
    // The blast of two colour balls swapped together, on the board layer.
    static constexpr int kColourBallsBlastTag = 999;

protected:
    vimo_RemoveLogic() = default;

    vimo_Object* pieceAt(int row, int col) const;
    bool isInside(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    // Struck by an explosion: exists, not marked, not left out of this check, hit by specials.
    bool isStruck(vimo_Object* piece) const;
    void playExplodeEffect(int row, int col, const std::string& movement);
    // Strikes one piece of a row, column, diagonal or area explosion.
    void strikeLinePiece(vimo_Object* origin, vimo_Object* q, int32_t score);
    void turnAcross(vimo_Object* q, SkillType was);
    // The one beam behind the row, column and diagonal specials (ExplodeObjH, ExplodeObjV, ExplodeObjX).
    enum class Line { Row, Column, Diagonals };
    void explodeLine(int row, int col, Line line);
    void launchBeam(vimo_Object* ball, vimo_Object* q, float seconds);

    int32_t scoreBase = 0;
    int32_t scoreStep = 0;
    vimo_Object* firstObj = nullptr;
    vimo_Object* secondObj = nullptr;
    bool isShuffling = false;
    RemoveType removeType = Swap;
    vimo_Map* map = nullptr;
    int32_t cols = 0;
    int32_t rows = 0;
};
