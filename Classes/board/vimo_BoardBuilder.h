#pragma once

#include <string>

#include "engine/base/RefPtr.h"

class vimo_Map;
class vimo_Object;
namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Builds a board from its level file, in the order the rules give: the cells, the cells the tutorial's
// first step keeps gifts away from, the colour-ball gifts, the pieces, the overlays, the interaction
// mode, new draws for random start pieces standing in a run, the gravity, the other gifts; then the
// mask that hides pieces outside the playable cells and the background under the cells. What it builds
// belongs to the board (its children and matrices); the builder keeps nothing.
class vimo_BoardBuilder {
public:
    vimo_BoardBuilder(vimo_Map& map, int level);

    // Builds everything on a board whose size is set and whose matrices are empty.
    void build();
    // Puts a new random piece into the cell; true when it stands in a run of three (it is taken off
    // again, the caller draws once more).
    bool redrawPiece(int row, int col);

private:
    void createMatrices();
    void createCells();
    void readTutorialExclusions();
    void pickColourBallGifts();
    void createPieces();
    void createOverlays();
    void createInteractionMode();
    void removeStartingRuns();
    void createGravity();
    void placeOtherGifts();
    engine::RefPtr<engine::Sprite> levelBackground();
    engine::RefPtr<engine::Sprite> createBackground();
    void mask(engine::Node* background);
    void backdrop();
    engine::RefPtr<engine::Node> drawCellsPicture(bool playableOnly, bool withBorders);
    engine::RefPtr<engine::Sprite> pictureSprite(engine::Node* picture);
    bool longestRunOfThree(vimo_Object* piece);
    vimo_Object* placeNewPiece(int row, int col, const std::string& code);
    bool isHoleCode(int index) const;

    vimo_Map& map;
    const int level;
    const int rows;
    const int cols;
};
