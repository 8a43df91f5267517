#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class vimo_LowGrid;
class vimo_Map;
class vimo_Object;

// The level's targets on the top panel: an icon for each kind of piece to collect or of cell to clear,
// with how many it needs, how many copies have flown off towards it (launched) and how many have
// landed on it (arrived); the places the icons stand on; and, on a score level, the score/target label.
// A target counts as met once its launches reach what it needs; the count under the icon follows the
// arrivals.
class vimo_TargetTracker {
public:
    // Children of a target icon.
    static constexpr int kIconCountTag = 100;
    static constexpr int kIconTickTag = 200;
    static constexpr int kCopyFlightTag = 732;

    struct TargetCount {
        std::string key;
        int required = 0;
        int launched = 0;
        int arrived = 0;
    };

    // The target places (it1..it4 beside the panel's offset, muban for a single one) and the score
    // label, read from the top panel's layout.
    void readPlaces(engine::ui::Widget* layout, engine::Vec2 panelOffset);
    // The icons of the level's objective, in a box over the whole screen that the level layer holds;
    // their places are handed to the tutorial.
    void build(engine::Node* layer, int targetType, int targetScore, engine::ui::Widget* topPanel);
    // Every target's launches reach what it needs (collect and clear objectives).
    bool everyTargetLaunched() const;
    // The score objective's label shows the score beside the target.
    void showScore(int score);

    // A removed piece or cleared cell sends a copy from where it stood (in the layer's space) to each
    // icon of its kind that still needs some. extraSeconds lengthens the flight.
    void launchPieceCopy(engine::Node* layer, vimo_Object* piece, engine::Vec2 from);
    void launchCellCopy(engine::Node* layer, vimo_LowGrid* cell, engine::Vec2 from);
    // Cells of a kind whose target is met look normal again.
    void restoreMetCells(vimo_Map* map) const;

    std::vector<TargetCount> counts() const;
    const std::vector<vimo_Object*>& pieceIcons() const { return pieceIcons_; }
    const std::vector<vimo_LowGrid*>& cellIcons() const { return cellIcons_; }
    engine::Node* box() const { return box_; }

private:
    void buildPieceIcons();
    void buildCellIcons();
    void placeIcons(engine::ui::Widget* topPanel);
    void giveTargetAreaToTutorial(int targetType) const;
    // The rectangle around the icons and their counts as drawn, in the level layer, with a small margin.
    engine::Rect iconsFrame(const std::vector<engine::Node*>& icons) const;
    engine::Vec2 iconTarget(engine::Node* icon) const;
    void flyCopy(engine::Node* copy, engine::Vec2 from, engine::Node* icon, float extraSeconds);
    static void copyLanded(engine::Node* icon);

    engine::Node* box_ = nullptr;
    std::vector<vimo_Object*> pieceIcons_;
    std::vector<vimo_LowGrid*> cellIcons_;
    engine::ui::TextAtlas* scoreLabel_ = nullptr;
    int targetScore_ = 0;
    engine::Vec2 singlePlace_;
    engine::Size goalPlateSize_;  // the goal plate behind the score, unscaled by the screen
    std::array<engine::Vec2, 4> places_{};
};
