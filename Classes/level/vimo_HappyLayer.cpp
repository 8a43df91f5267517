#include "level/vimo_HappyLayer.h"

#include <algorithm>
#include <cstdio>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_MyArmaturePool.h"
#include "board/vimo_Object.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "level/vimo_Banner.h"
#include "level/vimo_StarScene.h"
#include "match/vimo_RemoveLogic.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "tutorial/vimo_TutorialManager.h"

using namespace engine;

namespace {

constexpr const char* kCheckKey = "CheckGameState";
constexpr const char* kClockKey = "upTime";
constexpr const char* kLoseRetryKey = "GameLose";
constexpr int kFontGlyphWidth = 37;
constexpr int kFontGlyphHeight = 53;

Size visibleSize() {
    return Director::instance().getVisibleSize();
}

void effect(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

RefPtr<AtlasLabel> atlasLabel(const std::string& text) {
    return AtlasLabel::create(text, vimo_HappyLayer::kAtlasFont, kFontGlyphWidth, kFontGlyphHeight, '0');
}

// Where a node stands in the level layer's space (the board and the level layer may be moved apart).
Vec2 positionIn(Node* space, Node* node) {
    Node* parent = node->getParent();
    if (!parent || !space) return node->getPosition();
    return space->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

// The label pulse of the budget counter when it changes by a reward or a warning.
RefPtr<Action> pulse(float each) {
    return Sequence::create({ScaleTo::create(each, 1.4f), ScaleTo::create(each, 1.2f)});
}

}  // namespace

const char* vimo_HappyLayer::phaseName(Phase p) {
    switch (p) {
        case Phase::Intro:
            return "intro";
        case Phase::Playing:
            return "playing";
        case Phase::Completed:
            return "completed";
        case Phase::Losing:
            return "losing";
        case Phase::Won:
            return "won";
        case Phase::Lost:
            return "lost";
    }
    return "intro";
}

RefPtr<vimo_HappyLayer> vimo_HappyLayer::create(int level) {
    auto layer = RefPtr<vimo_HappyLayer>::adopt(new vimo_HappyLayer());
    if (!layer->init(level)) return nullptr;
    return layer;
}

bool vimo_HappyLayer::init(int levelNumber) {
    Settings::instance().setInt("GAME_RESURRECTION", 0);
    level = levelNumber;
    score = 0;
    UserData::sharedUserData()->setisGameFinished(false);
    UserData::sharedUserData()->setisGameCompleted(false);
    InitTOP();
    if (levelType == kMoves) {
        movesLeft = levelCondition;
    } else if (levelType == kSeconds) {
        secondsLeft = levelCondition;
        schedule(
            kClockKey, [this](float dt) { upTime(dt); }, kClockInterval);
    }
    return true;
}

// ------------------------------------------------------------------ top panel

void vimo_HappyLayer::InitTOP() {
    bonusSprites.clear();
    bonusStreaks.clear();

    // The objective block is copied even when the layout is missing: without it the level would have
    // no budget and no objective at all.
    const vimo_LevelJsonData* data = vimo_LevelJsonData::getInstance();
    levelType = data->levelType;
    levelCondition = data->levelCondition;
    targetType = data->targetType;
    targetScore = data->targetScore;
    m1_ = data->masteryScores[0];
    m2_ = data->masteryScores[1];
    m3_ = data->masteryScores[2];

    RefPtr<ui::Widget> layout = ui::LayoutLoader::load("Game_UI.ExportJson");

    ScreenFit::fitLayout(layout.get());
    if (!layout) return;
    auto group = ui::TouchGroup::create();
    group->setTouchPriority(-1280);
    group->addWidget(layout);
    uiLayer = group.get();
    addChild(uiLayer);

    ui::Widget* gameMove = ui::seekWidgetByName(layout, "game_move");
    ui::Widget* gameTime = ui::seekWidgetByName(layout, "game_time");
    topPanel = ui::seekWidgetByName(layout, "Panel_game_UI");
    ui::Widget* goal = ui::seekWidgetByName(layout, "goal");
    if (!topPanel) return;

    // The layout is fitted to the visible area (ScreenFit): the panel stands at the top of the screen and
    // its parts are centred on it, so the panel's own position is its offset on this screen. Every part
    // of the panel drawn by the level layer (counter area, score ring, star marks, target places) is
    // placed from that one offset, whatever the screen's shape.
    const Vec2 panel = topPanel->getPosition();
    panelOffset[0] = panel.x;
    panelOffset[1] = panel.y;

    if (gameMove) gameMove->setVisible(levelType == kMoves);
    if (gameTime) gameTime->setVisible(levelType == kSeconds);
    if (ui::Widget* counter = ui::seekWidgetByName(layout, "Image_21")) {
        const float x = panelOffset[0] + counter->getPositionX();
        const float y = panelOffset[1] + counter->getPositionY();
        const Rect area(x - 75, y - 60, 150, 120);
        if (levelType == kMoves) vimo_TutorialManager::getInstance()->setMoveAreaRect(area);
        if (levelType == kSeconds) vimo_TutorialManager::getInstance()->setTimeAreaRect(area);
    }

    if (ui::Widget* pause = ui::seekWidgetByName(layout, "btn_paused")) {
        pause->addTouchEventListener([this](ui::Widget* sender, ui::TouchEventType type) {
            menuCallback(sender, static_cast<int>(type));
        });
    }

    levelLabel = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_gameLevel"));
    scoreLabel = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_score"));
    budgetLabel = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_move"));
    if (levelLabel) levelLabel->setString(std::to_string(level));
    if (scoreLabel) scoreLabel->setString(std::to_string(score));
    if (budgetLabel) {
        budgetLabel->setString(std::to_string(levelCondition));
        budgetLabelPosition[0] = budgetLabel->getPositionX() + panelOffset[0];
        budgetLabelPosition[1] = budgetLabel->getPositionY() + panelOffset[1];
    }

    Vec2 ring;
    if (ui::Widget* fraction = ui::seekWidgetByName(layout, "game_Fraction_2")) {
        ring = panel + fraction->getPosition();
    }
    auto ringSprite = Sprite::create("vimo_Assets/Fraction_1.png");
    auto bar = ProgressTimer::create(ringSprite);
    bar->setType(ProgressTimer::Type::Radial);
    bar->setReverseDirection(true);
    bar->setPosition(ring);
    bar->setPercentage(0);
    scoreBar = bar.get();
    addChild(scoreBar, 2);

    const char* marks[3] = {"game_1star_2", "game_2star_2", "game_3star_2"};
    Vec2 markPlaces[3];
    for (int i = 0; i < 3; ++i) {
        ui::Widget* mark = ui::seekWidgetByName(layout, marks[i]);
        markPlaces[i] = (mark ? mark->getPosition() : Vec2()) + ring;
        auto sprite = Sprite::create("vimo_Assets/game_star1.png");
        sprite->setPosition(markPlaces[i]);
        starMarks[i] = sprite.get();
        addChild(sprite, 101);
    }
    for (int i = 0; i < 3; ++i) {
        auto sprite = Sprite::create("vimo_Assets/game_star0.png");
        sprite->setPosition(markPlaces[i]);
        sprite->setVisible(false);
        litStars[i] = sprite.get();
        addChild(sprite, 102);
    }

    if (goal) goalPosition = goal->getPosition();
    targetScoreLabel = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_28"));
    if (targetScoreLabel) targetScoreLabel->setVisible(false);

    const char* places[4] = {"it1", "it2", "it3", "it4"};
    for (int i = 0; i < 4; ++i) {
        if (ui::Widget* place = ui::seekWidgetByName(layout, places[i]))
            targetPlaces[i] = place->getPosition();
    }
    if (ui::Widget* muban = ui::seekWidgetByName(layout, "muban")) {
        singleTargetPlace = muban->getPosition() + panel;
    }
}

void vimo_HappyLayer::menuCallback(ui::Widget* sender, int touchType) {
    (void)sender;
    if (touchType != static_cast<int>(ui::TouchEventType::Ended)) return;
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    if (tutorial->isHasToutorial(level) && !tutorial->isPauseTrue()) return;
    if (UserData::sharedUserData()->getisGameCompleted()) return;
    if (getChildByTag(kTargetPanelTag)) return;
    if (gameScene) gameScene->onPause();
}

// ------------------------------------------------------------------ targets

void vimo_HappyLayer::SetMapLayer(vimo_Map* board) {
    map = board;
    cols = board ? board->getCols() : 0;
    rows = board ? board->getRows() : 0;
    InitTarget();
    schedule(
        kCheckKey, [this](float dt) { CheckGameState(dt); }, kCheckInterval);
}

void vimo_HappyLayer::InitTarget() {
    const Size vs = visibleSize();
    auto box = Node::create();
    box->setContentSize(vs);
    box->setAnchorPoint({0, 0});
    box->setPosition(0, 0);
    targetBox = box.get();
    addChild(targetBox);

    if (targetType == kScoreTarget && targetScoreLabel) {
        targetScoreLabel->setVisible(true);
        targetScoreLabel->setPosition(vs.width * 0.5f, topPanel ? topPanel->getPositionY() : 0);
        targetScoreLabel->setScale(0.8f);
        targetScoreLabel->setTag(kIconCountTag);
        targetScoreLabel->setString("0;" + std::to_string(targetScore));
    } else if (targetType == kCollectPieces) {
        buildPieceIcons();
    } else if (targetType == kClearCells) {
        buildCellIcons();
    }
    placeIcons();
    giveTargetAreaToTutorial();
}

namespace {

// The count label and the tick of a target icon, placed by fractions of the icon's size.
void decorateIcon(Node* icon, int count, Vec2 labelAt, Vec2 tickAt) {
    const Size s = icon->getContentSize();
    auto label = atlasLabel(std::to_string(count));
    label->setAnchorPoint({1, 0.5f});
    label->setPosition(s.width * labelAt.x, s.height * labelAt.y);
    label->setScale(0.8f);
    icon->addChild(label, 22, vimo_HappyLayer::kIconCountTag);
    auto tick = Sprite::create("vimo_Assets/complete.png");
    tick->setPosition(s.width * tickAt.x, s.height * tickAt.y);
    tick->setVisible(false);
    icon->addChild(tick, 22, vimo_HappyLayer::kIconTickTag);
}

}  // namespace

void vimo_HappyLayer::buildPieceIcons() {
    for (const targetNum& target : vimo_LevelJsonData::getInstance()->pieceTargets) {
        auto icon = vimo_Object::create(0, 0, target.key, false);
        if (!icon) continue;
        icon->setScale(0.6f);
        targetBox->addChild(icon);
        icon->settargetNum(target.count);
        decorateIcon(icon, target.count, {0.85f, -0.2f}, {0.4f, -0.2f});
        pieceTargetIcons.push_back(icon.get());
    }
}

void vimo_HappyLayer::buildCellIcons() {
    for (const targetNum& target : vimo_LevelJsonData::getInstance()->tileTargets) {
        auto icon =
            vimo_LowGrid::create(-1, -1, vimo_GridCsvData::SharedGridData()->GetGridByKey(target.key));
        if (!icon) continue;
        icon->setScale(0.6f);  // as small as the piece icons, so their count labels do not overlap
        targetBox->addChild(icon);
        icon->settargetNum(target.count);
        decorateIcon(icon, target.count, {0.8f, -0.3f}, {0.25f, -0.3f});
        cellTargetIcons.push_back(icon.get());
    }
}

void vimo_HappyLayer::placeIcons() {
    std::vector<Node*> icons;
    for (auto* p : pieceTargetIcons) icons.push_back(p);
    for (auto* c : cellTargetIcons) icons.push_back(c);
    if (icons.size() == 1) {
        icons[0]->setPosition(singleTargetPlace);
        return;
    }
    const Vec2 panel = topPanel ? topPanel->getPosition() : Vec2();
    for (size_t i = 0; i < icons.size() && i < targetPlaces.size(); ++i)
        icons[i]->setPosition(targetPlaces[i] + panel);
}

void vimo_HappyLayer::giveTargetAreaToTutorial() {
    const Size vs = visibleSize();
    const float s = vs.width / 720;
    Rect area;
    if (targetType == kScoreTarget) {
        // The single target place is already where the goal stands on screen (the icons of the other
        // objectives are placed there as is), so the tutorial's cut-out is centred on it: moved up by
        // another visible height, as an older layout needed, it would point above the screen.
        area = Rect(singleTargetPlace.x - 40 * s, singleTargetPlace.y - 40 * s, 80 * s, 80 * s);
    } else {
        Node* first = !pieceTargetIcons.empty()  ? static_cast<Node*>(pieceTargetIcons[0])
                      : !cellTargetIcons.empty() ? static_cast<Node*>(cellTargetIcons[0])
                                                 : nullptr;
        if (!first) return;
        const Size size = first->getContentSize();
        const Vec2 origin = first->getPosition() - Vec2(size.width * 0.5f, size.height * 0.5f);
        if (targetType == kCollectPieces) {
            area = Rect(origin.x, origin.y - 10, 150 * pieceTargetIcons.size() * s, 100 * s);
        } else {
            area = Rect(origin.x, origin.y, 80 * s, 80 * s);
        }
    }
    vimo_TutorialManager::getInstance()->setTargetAreaRect(area);
}

// ------------------------------------------------------------------ objective panel

void vimo_HappyLayer::showTarget() {
    const Size vs = visibleSize();
    auto panel = Sprite::create("vimo_Assets/game_target_panel.png");
    panel->setScale(vs.width / 720);
    panel->setAnchorPoint({0.5f, 0.5f});
    const Size ps = panel->getContentSize();
    panel->setPosition(vs.width * 0.5f, vs.height * 0.65f + ps.height * 0.5f);
    auto title = Sprite::create("vimo_Assets/game_targetgame_target.png");
    title->setPosition(ps.width * 0.5f, ps.height * 0.75f);
    panel->addChild(title);
    auto content = Node::create();
    content->setContentSize({ps.width, ps.height * 0.65f});
    content->setPosition(0, 0);
    panel->addChild(content, 0, 100);
    const Size cs = content->getContentSize();

    if (targetType == kScoreTarget) {
        auto picture = Sprite::create("vimo_Assets/game_targetgame_score.png");
        const Size pic = picture->getContentSize();
        picture->setPosition(cs.width * 0.5f - pic.width * 0.5f, cs.height * 0.5f);
        content->addChild(picture, 22);
        auto number = atlasLabel(std::to_string(targetScore));
        number->setAnchorPoint({0, 0.5f});
        number->setScale(0.6f);
        number->setPosition(picture->getPositionX() + pic.width * 0.5f + 50, picture->getPositionY() + 5);
        content->addChild(number, 22);
        number->runAction(Sequence::create({DelayTime::create(0.7f), ScaleTo::create(0.2f, 1.0f)}).get());
    } else {
        std::vector<RefPtr<Node>> icons;
        const bool pieces = targetType == kCollectPieces;
        const auto& targets = pieces ? vimo_LevelJsonData::getInstance()->pieceTargets
                                     : vimo_LevelJsonData::getInstance()->tileTargets;
        for (const targetNum& target : targets) {
            RefPtr<Node> icon;
            if (pieces) {
                icon = vimo_Object::create(0, 0, target.key, false);
            } else if (targetType == kClearCells) {
                icon = vimo_LowGrid::create(-1, -1,
                                            vimo_GridCsvData::SharedGridData()->GetGridByKey(target.key));
            }
            if (!icon) continue;
            const Size is = icon->getContentSize();
            auto label = atlasLabel(std::to_string(target.count));
            // The count ends at its place, so a long count reads under its own icon instead of running
            // under the next one (icons stand 120 points apart).
            label->setAnchorPoint({1, 0.5f});
            label->setScale(0.6f);
            label->setPosition(pieces ? Vec2(is.width * 0.8f, -is.height * 0.2f)
                                      : Vec2(is.width * 0.45f, -is.height * 0.3f));
            icon->addChild(label, 22);
            icons.push_back(icon);
        }
        const int n = static_cast<int>(icons.size());
        const int x0 = static_cast<int>(cs.width * 0.5f - 60 * (n - 1));
        for (int k = 0; k < n; ++k) {
            Node* icon = icons[k];
            icon->setPosition(x0 + 120.0f * k, cs.height - icon->getContentSize().height * 0.5f - 20);
            icon->setScale(0);
            content->addChild(icon);
            icon->runAction(
                Sequence::create({DelayTime::create(0.6f + 0.2f * k), ScaleTo::create(0.2f, 1.0f)}).get());
        }
    }

    panel->setVisible(false);
    panel->setName("objectivePanel");
    addChild(panel, 0, kTargetPanelTag);
    targetPanel = panel.get();
    panel->runAction(Sequence::create({
                                          Show::create(),
                                          MoveBy::create(0.6f, {0, -300}),
                                          CallFunc::create([] { effect("showTarget"); }),
                                          DelayTime::create(1.2f),
                                          MoveBy::create(0.1f, {30, 0}),
                                          MoveBy::create(0.3f, {-800, 0}),
                                          CallFunc::create([this] {
                                              RefPtr<Node> keep = targetPanel;
                                              targetPanel = nullptr;
                                              keep->removeFromParent();
                                              effect("showTargetClose");
                                              if (gameScene) gameScene->gameStart();
                                          }),
                                      })
                         .get());
}

void vimo_HappyLayer::gameStarted() {
    if (phase_ == Phase::Intro) phase_ = Phase::Playing;
}

// ------------------------------------------------------------------ the budget

void vimo_HappyLayer::setBudgetText(int value) {
    if (budgetLabel) budgetLabel->setString(std::to_string(value));
}

void vimo_HappyLayer::showBudget() {
    if (levelType == kMoves) setBudgetText(movesLeft);
    if (levelType == kSeconds) setBudgetText(secondsLeft);
}

void vimo_HappyLayer::pulseBudgetLabel() {
    if (budgetLabel) budgetLabel->runAction(pulse(0.2f).get());
}

void vimo_HappyLayer::GameMove() {
    if (levelType == kMoves) {
        movesLeft -= 1;
        setBudgetText(movesLeft);
        if (movesLeft <= 0) outOfBudget = true;
    }
    firstMoveMade = 1;
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    if (!tutorial->getIsContinueTutorial()) tutorial->setIsContinueTutorial(true);
}

void vimo_HappyLayer::upTime(float dt) {
    (void)dt;
    if (!firstMoveMade) return;
    secondsLeft -= 1;
    setBudgetText(secondsLeft);
    if (secondsLeft >= 1 && secondsLeft <= 10) {
        effect("timeWarning");
        pulseBudgetLabel();
    }
    if (secondsLeft <= 0 && levelType == kSeconds) {
        setBudgetText(secondsLeft);
        outOfBudget = true;
        unschedule(kClockKey);
    }
}

void vimo_HappyLayer::addTime() {
    secondsLeft += 2;
    setBudgetText(secondsLeft);
    pulseBudgetLabel();
    effect("addTime");
}

void vimo_HappyLayer::addTimeAnim(Vec2 point) {
    auto bubble = Sprite::create("vimo_effect/vimo_jiashipaopao/jiashipaopao.png");
    bubble->setPosition(point);
    auto sparkle = ParticleEmitter::create("vimo_effect/vimo_jiashipaopao/jiashipaopao.plist");
    const Size bs = bubble->getContentSize();
    sparkle->setPosition(bs.width * 0.5f, bs.height * 0.5f);
    bubble->addChild(sparkle);
    addChild(bubble, 3000);
    const Vec2 target = getBudgetLabelPosition();
    const float seconds = std::min(point.distance(target) / 60 * 0.1f, 0.8f);
    bubble->runAction(Sequence::create({
                                           MoveTo::create(seconds, target),
                                           CallFunc::create([this] { addTime(); }),
                                           RemoveSelf::create(),
                                       })
                          .get());
}

void vimo_HappyLayer::noMovePossible() {
    if (phase_ != Phase::Playing && phase_ != Phase::Intro) return;
    outOfBudget = true;
    boardHasNoMove = true;
}

// ------------------------------------------------------------------ idle test and state check

namespace {

bool runsWatchedAction(const Node* node) {
    return node->hasActionWithTag(vimo_HappyLayer::kBusyTag);
}

}  // namespace

bool vimo_HappyLayer::isMove() const {
    if (!map) return false;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (vimo_Object* piece = map->getObj(row, col)) {
                if (runsWatchedAction(piece) || piece->getIsRemoveing()) return true;
                if (piece->hasActionWithTag(kMovingTag) || piece->getIsMoveing()) return true;
            }
            if (vimo_LowGrid* cell = map->getGrid(row, col)) {
                if (runsWatchedAction(cell) || cell->getIsRemoveing()) return true;
            }
            if (vimo_Append* overlay = map->getAppend(row, col)) {
                if (runsWatchedAction(overlay) || overlay->getIsRemoveing()) return true;
            }
        }
    }
    return false;
}

namespace {

template <class Icon>
bool everyTargetLaunched(const std::vector<Icon*>& icons) {
    for (const Icon* icon : icons)
        if (icon->gettargetNowNum2() < icon->gettargetNum()) return false;
    return true;
}

}  // namespace

bool vimo_HappyLayer::isObjectiveMet() const {
    switch (targetType) {
        case kScoreTarget:
            return score >= targetScore;
        case kCollectPieces:
            return everyTargetLaunched(pieceTargetIcons);
        case kClearCells:
            return everyTargetLaunched(cellTargetIcons);
        default:
            return false;
    }
}

void vimo_HappyLayer::CheckGameState(float dt) {
    (void)dt;
    if (isMove()) return;
    showBudget();
    if (isObjectiveMet()) {
        Completed();
        return;
    }
    if (outOfBudget) {
        unschedule(kCheckKey);
        GameLose();
    }
}

void vimo_HappyLayer::unscheduleDriver() {
    unschedule(kCheckKey);
    unschedule(kClockKey);
}

// ------------------------------------------------------------------ the end phases' first steps

void vimo_HappyLayer::Completed() {
    phase_ = Phase::Completed;
    UserData::sharedUserData()->setisGameCompleted(true);
    showBudget();
    if (map && map->getRemoveLogic()) {
        map->getRemoveLogic()->setFirstObj(nullptr);
        map->getRemoveLogic()->setSecondObj(nullptr);
    }
    unscheduleDriver();
    targetComplete();
    if (gameScene) gameScene->setTouchEnabled(false);
    scheduleOnce(
        "ShowShock", [this](float) { ShowShock(); }, 2.5f);
}

void vimo_HappyLayer::targetComplete() {
    effect("targetComplete");
    ArmatureDataManager::instance().addArmatureFile("vimo_effect/vimo_complete/vimo_complete.ExportJson");
    auto light = Armature::create("vimo_complete");
    light->play("vimo_Complete_light");
    const Size vs = visibleSize();
    light->setPosition(vs.width * 0.5f, vs.height * 0.5f);
    addChild(light, 100002);
}

void vimo_HappyLayer::showBanner(const std::string& text) {
    Vec2 at(visibleSize().width * 0.5f, visibleSize().height * 0.5f);
    if (map) {
        // over the middle of the board, whatever the screen's shape
        const Vec2 first = map->positionOfItem(0, 0);
        const Vec2 last = map->positionOfItem(rows - 1, cols - 1);
        at = convertToNodeSpace(map->convertToWorldSpace((first + last) * 0.5f));
    }
    vimo_Banner::show(this, text, at, kBannerZ);
}

void vimo_HappyLayer::GameLose() {
    if (phase_ == Phase::Playing && !isObjectiveMet())
        showBanner(levelType == kSeconds ? "Out of time" : "Out of moves");
    if (phase_ == Phase::Playing) phase_ = Phase::Losing;
    if (isMove() || !loseWaitDone) {
        loseWaitDone = true;
        scheduleOnce(
            kLoseRetryKey, [this](float) { GameLose(); }, 0.5f);
        return;
    }
    showBudget();
    if (isObjectiveMet()) {
        Completed();
        return;
    }
    // The loss, its lose count and the mode of the prompt that follows are written as one.
    Settings::Batch loss;
    UserData* user = UserData::sharedUserData();
    user->setisGameFinished(true);
    user->EndGameState(2);
    user->SetLevelScore(level, score);
    OpJni::umengFialLevel(level);
    OpJni::onEvent("fail_level", "level_id", level);
    const int losses = user->getLevelLoseTimes(level);
    if (losses <= 8) user->setLevelLoseTimes(level, losses + 1);
    if (map) {
        vimo_MyArmaturePool* pool = vimo_MyArmaturePool::SharedArmaturePool();
        pool->clearRemoveList();
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                if (vimo_LowGrid* cell = map->getGrid(row, col)) pool->pushGameGridRemove(cell);
                if (vimo_Append* overlay = map->getAppend(row, col)) pool->pushGameSubjoinRemove(overlay);
            }
        }
    }
    pause();
    if (gameScene) gameScene->pause();
    if (map && map->getRemoveLogic()) map->getRemoveLogic()->pause();
    chooseAfterLoss();
}

// ------------------------------------------------------------------ score and stars

float vimo_HappyLayer::barPercentFor(int points, int m1, int m2, int m3) {
    auto quotient100 = [](int above, int span) -> float {
        return static_cast<float>(above) / static_cast<float>(span) * 100.0f;
    };
    double result;
    if (points < m1) {
        result = static_cast<double>(quotient100(points, m1)) * 0.33;
    } else if (points < m2) {
        result = static_cast<double>(quotient100(points - m1, m2 - m1)) * 0.333 + 33.3;
    } else {
        result = static_cast<double>(quotient100(points - m2, m3 - m2)) * 0.333 + 66.6;
    }
    return static_cast<float>(result);
}

int vimo_HappyLayer::starWindowOf(float percent) {
    if (percent >= 20 && percent <= 26) return 1;
    if (percent >= 50 && percent <= 60) return 2;
    if (percent >= 90) return 3;
    return 0;
}

float vimo_HappyLayer::popDelayFor(int window, float percent, bool fixedPoints) {
    switch (window) {
        case 1:
            return 0.5f - (percent - 33) * 0.01f;
        case 2:
            return 0.5f - (percent - (fixedPoints ? 66 : 64)) * 0.01f;
        case 3:
            return 0.5f - (percent - 98) * 0.01f;
        default:
            return 0;
    }
}

void vimo_HappyLayer::showScore(vimo_Object* piece) {
    if (piece) applyPoints(piece->getScore(), piece, false);
}

void vimo_HappyLayer::showScore(int points, vimo_Object* piece) {
    applyPoints(points, piece, true);
}

void vimo_HappyLayer::applyPoints(int points, vimo_Object* piece, bool fixedPoints) {
    if (points == 0) return;
    if (piece) floatScoreLabel(points, piece);
    score += points;
    if (scoreLabel) scoreLabel->setString(std::to_string(score));
    if (targetType == kScoreTarget && targetScoreLabel) {
        targetScoreLabel->setString(std::to_string(score) + ";" + std::to_string(targetScore));
    }
    barPercent_ = barPercentFor(score, m1_, m2_, m3_);
    if (barPercent_ <= 100 && scoreBar)
        scoreBar->setPercentage(static_cast<float>(static_cast<int>(barPercent_)));
    lightStarsFor(barPercent_, fixedPoints);
}

void vimo_HappyLayer::floatScoreLabel(int points, vimo_Object* piece) {
    auto label = atlasLabel(std::to_string(points));
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(positionIn(this, piece));
    label->setScale(0.6f);
    label->setColor(piece->getScoreColor());
    addChild(label, 22, kIconCountTag);
    label->runAction(
        Sequence::create({MoveBy::create(0.4f, {0, 50}), FadeOut::create(0.3f), RemoveSelf::create()}).get());
}

void vimo_HappyLayer::showStar(int index) {
    starLit_[index] = true;
    if (litStars[index]) litStars[index]->setVisible(true);
}

void vimo_HappyLayer::popStar(int index, float delay) {
    showStar(index);
    Sprite* star = litStars[index];
    if (!star) return;
    star->runAction(Sequence::create({DelayTime::create(std::max(0.0f, delay)), ScaleTo::create(0.2f, 1.2f),
                                      ScaleTo::create(0.1f, 1.0f)})
                        .get());
}

// Whether a star is lit is kept apart from its sprite, so that the count of stars does not depend on
// the top panel's art being there.
void vimo_HappyLayer::lightStarsFor(float percent, bool fixedPoints) {
    const int window = starWindowOf(percent);
    if (window == 0) return;
    // Fixed points (the end bonus) may jump over windows; the stars below are shown without a pop.
    if (fixedPoints) {
        for (int i = 0; i < window - 1; ++i)
            if (!starLit_[i]) showStar(i);
    }
    const int index = window - 1;
    if (starLit_[index]) return;
    if (window == 3 && scoreBar) scoreBar->setPercentage(100);
    popStar(index, popDelayFor(window, percent, fixedPoints));
    stars = window;
}

// ------------------------------------------------------------------ collecting

Vec2 vimo_HappyLayer::iconTarget(Node* icon) const {
    const float s = targetBox->getScale();
    return {icon->getPositionX() * s + targetBox->getPositionX(),
            icon->getPositionY() * s + targetBox->getPositionY()};
}

namespace {

// The copy's path: up and over towards the icon after a dip of 400 points below where it left.
BezierConfig flightPath(Vec2 from, Vec2 to) {
    const float lean = from.x >= to.x ? 0.25f : 0.75f;
    return BezierConfig{from, Vec2(from.x + (to.x - from.x) * lean, from.y - 400), to};
}

float flightSeconds(Vec2 from, Vec2 to) {
    return Vec2(from.x, from.y - 400).distance(to) / (visibleSize().height / 1.2f);
}

}  // namespace

void vimo_HappyLayer::flyCopy(Node* copy, Vec2 from, Node* icon, float extra) {
    const Vec2 to = iconTarget(icon);
    RefPtr<Node> keepIcon = icon;
    auto flight = Sequence::create({
        EaseSineOut::create(BezierTo::create(flightSeconds(from, to) + extra, flightPath(from, to)).get()),
        CallFunc::create([this, keepIcon, copy] {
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

void vimo_HappyLayer::RemoveObj(vimo_Object* piece) {
    if (!piece) return;
    showScore(piece);
    if (targetType != kCollectPieces) return;
    const Vec2 from = positionIn(this, piece);
    for (vimo_Object* icon : pieceTargetIcons) {
        if (icon->getKindKey() != piece->getKindKey()) continue;
        if (icon->gettargetNum() - icon->gettargetNowNum() < 0) continue;
        auto copy = vimo_Object::create(0, 0, icon->getKindKey(), false);
        if (!copy) continue;
        copy->setPosition(from);
        addChild(copy);
        icon->settargetNowNum2(icon->gettargetNowNum2() + 1);
        const Vec2 to = iconTarget(icon);
        float extra = 0.2f * piece->getRemoveNum();
        if (from.x < to.x && piece->getRemoveNumType() != 0) {
            extra = 0.2f * (piece->getRemoveCount() - piece->getRemoveNum());
        }
        flyCopy(copy, from, icon, extra);
    }
}

void vimo_HappyLayer::RemoveGrid(vimo_LowGrid* cell) {
    if (!cell || targetType != kClearCells) return;
    const Vec2 from = positionIn(this, cell);
    for (vimo_LowGrid* icon : cellTargetIcons) {
        if (icon->getKind().key() != cell->getKind().key()) continue;
        if (icon->gettargetNum() - icon->gettargetNowNum() < 0) continue;
        auto copy = vimo_LowGrid::create(-1, -1, icon->getKind());
        if (!copy) continue;
        copy->setPosition(from);
        addChild(copy, 20000);
        icon->settargetNowNum2(icon->gettargetNowNum2() + 1);
        flyCopy(copy, from, icon, 0);
    }
}

namespace {

template <class Icon>
void countArrival(Icon* icon) {
    icon->settargetNowNum(icon->gettargetNowNum() + 1);
}

}  // namespace

void vimo_HappyLayer::copyLanded(Node* icon) {
    icon->stopAllActions();
    auto bounce = Sequence::create({ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, 0.6f)});
    bounce->setTag(200);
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

void vimo_HappyLayer::recoverToNormal() {
    if (!map || cellTargetIcons.empty()) return;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            vimo_LowGrid* cell = map->getGrid(row, col);
            if (!cell || cell->getKind()[5] == "N" || cell->getIsRemoveing()) continue;
            for (vimo_LowGrid* icon : cellTargetIcons) {
                if (icon->getKind().key() != cell->getKind().key()) continue;
                if (icon->gettargetNowNum2() >= icon->gettargetNum()) {
                    cell->recoverToNormal();
                    break;
                }
            }
        }
    }
}

void vimo_HappyLayer::update(float dt) {
    (void)dt;
    recoverToNormal();
    // The streaks follow their end-bonus stars.
    for (size_t k = 0; k < bonusStreaks.size() && k < bonusSprites.size(); ++k) {
        bonusStreaks[k]->setPosition(bonusSprites[k]->getPosition());
    }
}

std::vector<vimo_HappyLayer::TargetCount> vimo_HappyLayer::targetCounts() const {
    std::vector<TargetCount> out;
    for (const vimo_Object* icon : pieceTargetIcons)
        out.push_back(
            {icon->getKindKey(), icon->gettargetNum(), icon->gettargetNowNum2(), icon->gettargetNowNum()});
    for (const vimo_LowGrid* icon : cellTargetIcons)
        out.push_back(
            {icon->getKind().key(), icon->gettargetNum(), icon->gettargetNowNum2(), icon->gettargetNowNum()});
    return out;
}
