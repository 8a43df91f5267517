#include "level/vimo_TargetTracker.h"

#include <algorithm>

#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "level/vimo_HappyLayer.h"
#include "platform/vimo_EarController.h"
#include "tutorial/vimo_TutorialManager.h"

using namespace engine;

namespace {

constexpr int kCellCopyZ = 20000;
constexpr int kIconBounceTag = 200;

Size visibleSize() {
    return Director::instance().getVisibleSize();
}

void effect(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

// The count label and the tick of a target icon, placed by fractions of the icon's size.
void decorateIcon(Node* icon, int count, Vec2 labelAt, Vec2 tickAt) {
    const Size s = icon->getContentSize();
    auto label = vimo_HappyLayer::numberLabel(std::to_string(count));
    label->setAnchorPoint({1, 0.5f});
    label->setPosition(s.width * labelAt.x, s.height * labelAt.y);
    label->setScale(0.8f);
    icon->addChild(label, 22, vimo_TargetTracker::kIconCountTag);
    auto tick = Sprite::create("vimo_Assets/complete.png");
    tick->setPosition(s.width * tickAt.x, s.height * tickAt.y);
    tick->setVisible(false);
    icon->addChild(tick, 22, vimo_TargetTracker::kIconTickTag);
}

template <class Icon>
bool allLaunched(const std::vector<Icon*>& icons) {
    for (const Icon* icon : icons)
        if (icon->gettargetNowNum2() < icon->gettargetNum()) return false;
    return true;
}

// An icon still takes copies while its arrivals do not exceed what it needs.
template <class Icon>
bool takesCopies(const Icon* icon) {
    return icon->gettargetNum() - icon->gettargetNowNum() >= 0;
}

template <class Icon>
void countLaunch(Icon* icon) {
    icon->settargetNowNum2(icon->gettargetNowNum2() + 1);
}

template <class Icon>
void countArrival(Icon* icon) {
    icon->settargetNowNum(icon->gettargetNowNum() + 1);
}

// The copy's path: up and over towards the icon after a dip of 400 points below where it left.
BezierConfig flightPath(Vec2 from, Vec2 to) {
    const float lean = from.x >= to.x ? 0.25f : 0.75f;
    return BezierConfig{from, Vec2(from.x + (to.x - from.x) * lean, from.y - 400), to};
}

float flightSeconds(Vec2 from, Vec2 to) {
    return Vec2(from.x, from.y - 400).distance(to) / (visibleSize().height / 1.2f);
}

}  // namespace

// ------------------------------------------------------------------ building

void vimo_TargetTracker::readPlaces(ui::Widget* layout, Vec2 panelOffset) {
    scoreLabel_ = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_28"));
    if (scoreLabel_) scoreLabel_->setVisible(false);
    const char* places[4] = {"it1", "it2", "it3", "it4"};
    for (int i = 0; i < 4; ++i) {
        if (ui::Widget* place = ui::seekWidgetByName(layout, places[i])) places_[i] = place->getPosition();
    }
    if (ui::Widget* muban = ui::seekWidgetByName(layout, "muban")) {
        singlePlace_ = muban->getPosition() + panelOffset;
        goalPlateSize_ = muban->getContentSize() * muban->getScale();
    }
}

void vimo_TargetTracker::build(Node* layer, int targetType, int targetScore, ui::Widget* topPanel) {
    const Size vs = visibleSize();
    targetScore_ = targetScore;
    auto box = Node::create();
    box->setContentSize(vs);
    box->setAnchorPoint({0, 0});
    box->setPosition(0, 0);
    box_ = box.get();
    layer->addChild(box_);

    if (targetType == vimo_HappyLayer::kScoreTarget) {
        if (scoreLabel_) {
            scoreLabel_->setVisible(true);
            scoreLabel_->setPosition(vs.width * 0.5f, topPanel ? topPanel->getPositionY() : 0);
            scoreLabel_->setScale(0.8f);
            scoreLabel_->setTag(kIconCountTag);
            scoreLabel_->setString("0;" + std::to_string(targetScore));
        }
    } else {
        // Only the score objective shows the score beside its target.
        scoreLabel_ = nullptr;
        if (targetType == vimo_HappyLayer::kCollectPieces) {
            buildPieceIcons();
        } else if (targetType == vimo_HappyLayer::kClearCells) {
            buildCellIcons();
        }
    }
    placeIcons(topPanel);
    giveTargetAreaToTutorial(targetType);
}

void vimo_TargetTracker::buildPieceIcons() {
    for (const targetNum& target : vimo_LevelJsonData::getInstance()->pieceTargets) {
        auto icon = vimo_Object::create(0, 0, target.key, false);
        if (!icon) continue;
        icon->setScale(0.6f);
        box_->addChild(icon);
        icon->settargetNum(target.count);
        decorateIcon(icon, target.count, {0.85f, -0.2f}, {0.4f, -0.2f});
        pieceIcons_.push_back(icon.get());
    }
}

void vimo_TargetTracker::buildCellIcons() {
    for (const targetNum& target : vimo_LevelJsonData::getInstance()->tileTargets) {
        auto icon =
            vimo_LowGrid::create(-1, -1, vimo_GridCsvData::SharedGridData()->GetGridByKey(target.key));
        if (!icon) continue;
        icon->setScale(0.6f);  // as small as the piece icons, so their count labels do not overlap
        box_->addChild(icon);
        icon->settargetNum(target.count);
        decorateIcon(icon, target.count, {0.8f, -0.3f}, {0.25f, -0.3f});
        cellIcons_.push_back(icon.get());
    }
}

void vimo_TargetTracker::placeIcons(ui::Widget* topPanel) {
    std::vector<Node*> icons;
    for (auto* p : pieceIcons_) icons.push_back(p);
    for (auto* c : cellIcons_) icons.push_back(c);
    if (icons.size() == 1) {
        icons[0]->setPosition(singlePlace_);
        return;
    }
    const Vec2 panel = topPanel ? topPanel->getPosition() : Vec2();
    for (size_t i = 0; i < icons.size() && i < places_.size(); ++i) icons[i]->setPosition(places_[i] + panel);
}

void vimo_TargetTracker::giveTargetAreaToTutorial(int targetType) const {
    // The top panel keeps its design size on every screen (a tablet or a landscape screen only widens its
    // plate and centres its parts), so the cut-out over its goal keeps its design size too.
    Rect area;
    if (targetType == vimo_HappyLayer::kScoreTarget) {
        // The single target place is already where the goal stands on screen (the icons of the other
        // objectives are placed there as is), so the tutorial's cut-out is centred on it: moved up by
        // another visible height, as an older layout needed, it would point above the screen. The score
        // and its target fill the goal's plate, so the cut-out frames the plate: an icon's 80-point
        // square showed only the middle digits of "0/450".
        const Size plate = goalPlateSize_.width > 0 ? goalPlateSize_ : Size(80, 80);
        area = Rect(singlePlace_.x - plate.width * 0.5f, singlePlace_.y - plate.height * 0.5f, plate.width,
                    plate.height);
    } else {
        // The icons stand 90 points apart on the goal's plate, each drawn at 0.6 with its count under
        // its right side: the cut-out frames them as they are drawn. A fixed 150 points a target from the
        // first icon's unscaled corner left the counts of the last icon in the dark and lit bare plate
        // and sky beside them.
        std::vector<Node*> icons(pieceIcons_.begin(), pieceIcons_.end());
        icons.insert(icons.end(), cellIcons_.begin(), cellIcons_.end());
        if (icons.empty()) return;
        area = iconsFrame(icons);
    }
    vimo_TutorialManager::getInstance()->setTargetAreaRect(area);
}

Rect vimo_TargetTracker::iconsFrame(const std::vector<Node*>& icons) const {
    constexpr float kMargin = 8;
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any = false;
    // A piece or a cell is drawn centred on its own origin, as on the board; a count label from its box.
    auto take = [&](const Node* node, bool centred) {
        if (!node) return;
        const Size s = node->getContentSize();
        const Vec2 low = centred ? Vec2(-s.width * 0.5f, -s.height * 0.5f) : Vec2();
        for (const Vec2 corner :
             {low, low + Vec2(s.width, 0), low + Vec2(0, s.height), low + Vec2(s.width, s.height)}) {
            const Vec2 p = box_->convertToNodeSpace(node->convertToWorldSpace(corner));
            left = any ? std::min(left, p.x) : p.x;
            right = any ? std::max(right, p.x) : p.x;
            bottom = any ? std::min(bottom, p.y) : p.y;
            top = any ? std::max(top, p.y) : p.y;
            any = true;
        }
    };
    for (const Node* icon : icons) {
        take(icon, true);
        take(icon->getChildByTag(kIconCountTag), false);
    }
    return Rect(left - kMargin, bottom - kMargin, right - left + 2 * kMargin, top - bottom + 2 * kMargin);
}

// ------------------------------------------------------------------ counting

bool vimo_TargetTracker::everyTargetLaunched() const {
    return allLaunched(pieceIcons_) && allLaunched(cellIcons_);
}

void vimo_TargetTracker::showScore(int score) {
    if (scoreLabel_) scoreLabel_->setString(std::to_string(score) + ";" + std::to_string(targetScore_));
}

// ------------------------------------------------------------------ the copies' flight

Vec2 vimo_TargetTracker::iconTarget(Node* icon) const {
    const float s = box_->getScale();
    return {icon->getPositionX() * s + box_->getPositionX(), icon->getPositionY() * s + box_->getPositionY()};
}

void vimo_TargetTracker::flyCopy(Node* copy, Vec2 from, Node* icon, float extraSeconds) {
    const Vec2 to = iconTarget(icon);
    RefPtr<Node> keepIcon = icon;
    auto flight = Sequence::create({
        EaseSineOut::create(
            BezierTo::create(flightSeconds(from, to) + extraSeconds, flightPath(from, to)).get()),
        CallFunc::create([keepIcon, copy] {
            copyLanded(keepIcon);
            if (auto* piece = dynamic_cast<vimo_Object*>(copy)) {
                piece->RemoveGameObj();
            } else {
                copy->removeFromParent();
            }
        }),
    });
    flight->setTag(kCopyFlightTag);
    copy->runAction(flight);
}

void vimo_TargetTracker::launchPieceCopy(Node* layer, vimo_Object* piece, Vec2 from) {
    for (vimo_Object* icon : pieceIcons_) {
        if (icon->getKindKey() != piece->getKindKey() || !takesCopies(icon)) continue;
        auto copy = vimo_Object::create(0, 0, icon->getKindKey(), false);
        if (!copy) continue;
        copy->setPosition(from);
        layer->addChild(copy);
        countLaunch(icon);
        const Vec2 to = iconTarget(icon);
        float extra = 0.2f * piece->getRemoveNum();
        if (from.x < to.x && piece->getRemoveNumType() != 0) {
            extra = 0.2f * (piece->getRemoveCount() - piece->getRemoveNum());
        }
        flyCopy(copy, from, icon, extra);
    }
}

void vimo_TargetTracker::launchCellCopy(Node* layer, vimo_LowGrid* cell, Vec2 from) {
    for (vimo_LowGrid* icon : cellIcons_) {
        if (icon->getKind().key() != cell->getKind().key() || !takesCopies(icon)) continue;
        auto copy = vimo_LowGrid::create(-1, -1, icon->getKind());
        if (!copy) continue;
        copy->setPosition(from);
        layer->addChild(copy, kCellCopyZ);
        countLaunch(icon);
        flyCopy(copy, from, icon, 0);
    }
}

void vimo_TargetTracker::copyLanded(Node* icon) {
    icon->stopAllActions();
    auto bounce = Sequence::create({ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, 0.6f)});
    bounce->setTag(kIconBounceTag);
    icon->runAction(bounce);
    auto* label = dynamic_cast<AtlasLabel*>(icon->getChildByTag(kIconCountTag));
    if (!label) return;
    int required = 0, arrived = 0;
    if (auto* piece = dynamic_cast<vimo_Object*>(icon)) {
        countArrival(piece);
        required = piece->gettargetNum();
        arrived = piece->gettargetNowNum();
    } else if (auto* cell = dynamic_cast<vimo_LowGrid*>(icon)) {
        countArrival(cell);
        required = cell->gettargetNum();
        arrived = cell->gettargetNowNum();
    }
    const int remaining = required - arrived;
    if (remaining > 0) {
        label->setString(std::to_string(remaining));
        effect("collect");
    } else if (remaining == 0) {
        if (Node* tick = icon->getChildByTag(kIconTickTag)) tick->setVisible(true);
        label->setVisible(false);
        effect("complete");
    }
}

void vimo_TargetTracker::restoreMetCells(vimo_Map* map) const {
    if (!map || cellIcons_.empty()) return;
    for (int row = 0; row < map->getRows(); ++row) {
        for (int col = 0; col < map->getCols(); ++col) {
            vimo_LowGrid* cell = map->getGrid(row, col);
            if (!cell || cell->getKind()[Grid::kNextKind] == "N" || cell->getIsRemoveing()) continue;
            for (vimo_LowGrid* icon : cellIcons_) {
                if (icon->getKind().key() != cell->getKind().key()) continue;
                if (icon->gettargetNowNum2() >= icon->gettargetNum()) {
                    cell->recoverToNormal();
                    break;
                }
            }
        }
    }
}

std::vector<vimo_TargetTracker::TargetCount> vimo_TargetTracker::counts() const {
    std::vector<TargetCount> out;
    for (const vimo_Object* icon : pieceIcons_)
        out.push_back(
            {icon->getKindKey(), icon->gettargetNum(), icon->gettargetNowNum2(), icon->gettargetNowNum()});
    for (const vimo_LowGrid* icon : cellIcons_)
        out.push_back(
            {icon->getKind().key(), icon->gettargetNum(), icon->gettargetNowNum2(), icon->gettargetNowNum()});
    return out;
}
