/*
 * Runs one level from its top panel to the decision between win and loss. create reads the
 * objective and fills the budget; SetMapLayer then attaches the board and starts the repeating
 * state check, so it has to come after create. Moves, clock ticks and removed pieces only change
 * counters, the outOfBudget flag and the score. CheckGameState alone turns these into an ending,
 * and only while isMove reports a still board. From there Completed or GameLose hands over to the
 * win or lose flow, which works on the same budget, phase and timers.
 */
#include "level/vimo_HappyLayer.h"

#include <algorithm>
#include <cstdio>

#include "board/vimo_Append.h"
#include "board/vimo_LowGrid.h"
#include "board/vimo_Map.h"
#include "board/vimo_Object.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ParticleEmitter.h"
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

// The two timers are found again by these strings, so scheduling and unscheduling must use the
// same constant.
constexpr const char* kCheckKey = "CheckGameState";
constexpr const char* kClockKey = "upTime";
// The size of one digit cell in the kAtlasFont picture; it has to change together with that
// picture, or the digits are cut in the wrong places.
constexpr int kFontGlyphWidth = 37;
constexpr int kFontGlyphHeight = 53;
// The objective panel's slide out to the left, and how far past the screen's edge it ends.
constexpr float kPanelExitSlide = 800;
// The slide must cover half the screen, the 30 point nudge to the right, half the panel and this
// margin. For a panel 600 wide, a 720 screen needs 360 + 30 + 300 + 40 = 730, so 800 holds; a 1280
// screen needs 640 + 30 + 300 + 40 = 1010, which replaces it.
constexpr float kPanelExitMargin = 40;

Size visibleSize() {
    return Director::instance().getVisibleSize();
}

void effect(const char* name) {
    vimo_EarController::shareSoundController()->effectSound(name);
}

// The label pulse of the budget counter when it changes by a reward or a warning.
RefPtr<Action> pulse(float each) {
    // The label ends at 1.2, not at 1, and rests at that size between pulses. With 0.2 for each
    // step a pulse takes 0.4 seconds, so the warnings of the one-second clock do not overlap.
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
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new phase is left out.
    return "intro";
}

RefPtr<AtlasLabel> vimo_HappyLayer::numberLabel(const std::string& text) {
    // The picture's first cell must be the digit zero, because every character is looked up by its
    // distance from '0'.
    return AtlasLabel::create(text, kAtlasFont, kFontGlyphWidth, kFontGlyphHeight, '0');
}

// Goes through world coordinates, since the two nodes may have different parents. A node without a
// parent, or a null space, gives the node's own position unchanged. The node must still be in the
// scene tree when this is called, or the result is not in the coordinates of space.
Vec2 vimo_HappyLayer::positionIn(Node* space, Node* node) {
    Node* parent = node->getParent();
    if (!parent || !space) return node->getPosition();
    return space->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

// The constructor is not public, so this is how a layer is made. adopt takes over the reference
// that new starts with; if init fails, the layer is released and the caller gets null.
RefPtr<vimo_HappyLayer> vimo_HappyLayer::create(int level) {
    auto layer = RefPtr<vimo_HappyLayer>::adopt(new vimo_HappyLayer());
    if (!layer->init(level)) return nullptr;
    return layer;
}

bool vimo_HappyLayer::init(int levelNumber) {
    // The revive count and the two finished flags outlive a single layer, so they are reset before
    // anything of the new level can read them.
    Settings::instance().setInt("GAME_RESURRECTION", 0);
    level = levelNumber;
    UserData::sharedUserData()->setisGameFinished(false);
    UserData::sharedUserData()->setisGameCompleted(false);
    InitTOP();
    // Has to follow InitTOP, which fills levelType and levelCondition. A timed level of 60 starts
    // with secondsLeft at 60 and its clock already running, but upTime ignores the ticks until the
    // first move; the first counted tick may therefore come less than a second after that move.
    if (levelType == kMoves) {
        movesLeft = levelCondition;
    } else if (levelType == kSeconds) {
        secondsLeft = levelCondition;
        scheduleClock();
    }
    return true;
}

// ------------------------------------------------------------------ top panel

void vimo_HappyLayer::InitTOP() {
    win_.clearBonus();

    // The objective block is copied even when the layout is missing: without it the level would have
    // no budget and no objective at all.
    const vimo_LevelJsonData* data = vimo_LevelJsonData::getInstance();
    // Comes before the layout is loaded, because the early returns below must not skip it.
    readObjective(*data);
    meter_.setStarScores(data->masteryScores[0], data->masteryScores[1], data->masteryScores[2]);

    RefPtr<ui::Widget> layout = ui::LayoutLoader::load("Game_UI.ExportJson");

    // Where the budget counter stands on the 720 x 1280 screen, before the layout is fitted to this one:
    // an add-time bubble flies there as long as it would on that screen.
    if (layout) {
        const ui::Widget* panel = ui::seekWidgetByName(layout, "Panel_game_UI");
        const ui::Widget* counter = ui::seekWidgetByName(layout, "AtlasLabel_move");
        if (panel && counter) referenceBudgetLabelPosition = counter->getPosition() + panel->getPosition();
    }
    ScreenFit::fitLayout(layout.get());
    // Without a layout the level still has its budget and objective; topPanel, uiLayer and the
    // labels stay null, which is why later code tests them before use.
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
    // Without the panel the labels stay null, the meter is not built and the target places are not
    // read.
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
        // A box of 150 x 120 centred on the counter: with the counter at (360, 1200) it spans 285
        // to 435 across and 1140 to 1260 up. The tutorial receives it under the budget kind of
        // this level.
        const Rect area(x - 75, y - 60, 150, 120);
        if (levelType == kMoves) vimo_TutorialManager::getInstance()->setMoveAreaRect(area);
        if (levelType == kSeconds) vimo_TutorialManager::getInstance()->setTimeAreaRect(area);
    }

    if (ui::Widget* pause = ui::seekWidgetByName(layout, "btn_paused")) {
        pause->addTouchEventListener([this](ui::Widget* sender, ui::TouchEventType type) {
            menuCallback(sender, static_cast<int>(type));
        });
    }

    // The cast gives null both when the widget is missing and when it is of another type, so one
    // null test covers both cases.
    levelLabel = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_gameLevel"));
    budgetLabel = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_move"));
    if (levelLabel) levelLabel->setString(std::to_string(level));
    meter_.setScoreLabel(dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_score")));
    if (budgetLabel) {
        // Shows levelCondition because movesLeft and secondsLeft are still zero here; init fills
        // them after this method returns.
        budgetLabel->setString(std::to_string(levelCondition));
        budgetLabelPosition[0] = budgetLabel->getPositionX() + panelOffset[0];
        budgetLabelPosition[1] = budgetLabel->getPositionY() + panelOffset[1];
    }

    // Stays at (0, 0) when the layout has no such widget, and the meter is then built around that
    // point.
    Vec2 ring;
    if (ui::Widget* fraction = ui::seekWidgetByName(layout, "game_Fraction_2")) {
        ring = panel + fraction->getPosition();
    }
    meter_.build(this, layout, ring);

    if (goal) goalPosition = goal->getPosition();
    targets_.readPlaces(layout, panel);
}

void vimo_HappyLayer::readObjective(const vimo_LevelJsonData& data) {
    levelType = data.levelType;
    levelCondition = data.levelCondition;
    targetType = data.targetType;
    targetScore = data.targetScore;
}

void vimo_HappyLayer::menuCallback(ui::Widget* sender, int touchType) {
    (void)sender;
    if (touchType != static_cast<int>(ui::TouchEventType::Ended)) return;
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    // On a tutorial level the button answers only while the tutorial permits a pause.
    if (tutorial->isHasToutorial(level) && !tutorial->isPauseTrue()) return;
    if (UserData::sharedUserData()->getisGameCompleted()) return;
    // The objective panel is still on screen: its last step starts the game, so a pause is refused
    // until it has gone.
    if (getChildByTag(kTargetPanelTag)) return;
    if (gameScene) gameScene->onPause();
}

// ------------------------------------------------------------------ targets

void vimo_HappyLayer::SetMapLayer(vimo_Map* board) {
    map = board;
    // The size is kept here because isMove and showBanner walk the board by it. A null board gives
    // 0 by 0, and isMove then reports a still board.
    cols = board ? board->getCols() : 0;
    rows = board ? board->getRows() : 0;
    InitTarget();
    // Started last, so that the first check finds both the board and the targets in place.
    scheduleStateCheck();
}

void vimo_HappyLayer::InitTarget() {
    // Needs topPanel, which InitTOP sets, and the objective that readObjective copied.
    targets_.build(this, targetType, targetScore, topPanel);
}

// ------------------------------------------------------------------ objective panel

void vimo_HappyLayer::showTarget() {
    // The timeline is 0.6 seconds to slide in, 1.2 to stand, 0.1 for a nudge to the right and 0.3
    // to leave, 2.2 in all. Play begins only in the last callback, so removing or cutting the
    // sequence would leave the level waiting.
    const Size vs = visibleSize();
    auto panel = Sprite::create("vimo_Assets/game_target_panel.png");
    // The board keeps its width on a tablet or a landscape screen, and so does the panel over it: scaled
    // with the screen's width it covered the whole screen in landscape.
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
        auto number = numberLabel(std::to_string(targetScore));
        number->setAnchorPoint({0, 0.5f});
        number->setScale(0.6f);
        number->setPosition(picture->getPositionX() + pic.width * 0.5f + 50, picture->getPositionY() + 5);
        content->addChild(number, 22);
        // The delay of 0.7 outlasts the slide of 0.6, so the number grows once the panel has
        // landed.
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
            // Skipped targets are not counted in n, so the icons that are drawn still stand
            // centred.
            if (!icon) continue;
            const Size is = icon->getContentSize();
            auto label = numberLabel(std::to_string(target.count));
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
        // Half the row's width is taken off the middle. With three icons x0 lies 120 left of the
        // centre and they stand at -120, 0 and +120; a single icon stands on the centre. The cast
        // drops any fraction.
        const int x0 = static_cast<int>(cs.width * 0.5f - 60 * (n - 1));
        for (int k = 0; k < n; ++k) {
            Node* icon = icons[k];
            icon->setPosition(x0 + 120.0f * k, cs.height - icon->getContentSize().height * 0.5f - 20);
            icon->setScale(0);
            content->addChild(icon);
            // The icons pop up one after another: the first at 0.6 seconds, as the panel lands,
            // the next at 0.8, then 1.0. Each must be done by 1.8, when the panel starts to leave,
            // which leaves room for six.
            icon->runAction(
                Sequence::create({DelayTime::create(0.6f + 0.2f * k), ScaleTo::create(0.2f, 1.0f)}).get());
        }
    }

    // It leaves by the screen's left edge however wide the screen: 800 points on a phone, further where
    // the screen's middle is further from its edge.
    const float exitSlide =
        std::max(kPanelExitSlide, vs.width * 0.5f + 30 + ps.width * 0.5f + kPanelExitMargin);
    // Hidden until the Show step at the head of the sequence runs.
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
                                          MoveBy::create(0.3f, {-exitSlide, 0}),
                                          CallFunc::create([this] {
                                              // The panel is removed from inside its own running
                                              // action, so this reference keeps it alive until the
                                              // callback ends. The field is cleared first and
                                              // never points to a removed panel.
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
    // Only the intro can turn into play; a late call cannot reopen a level that has already
    // reached an end phase.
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

void vimo_HappyLayer::spendBudget() {
    // The counter keeps its old number until showBudget or setBudgetText is next called.
    if (levelType == kMoves) movesLeft = 0;
    if (levelType == kSeconds) secondsLeft = 0;
}

void vimo_HappyLayer::giveBudget(int budgetKind, int n) {
    // Any kind other than kMoves counts as seconds. No timer is restarted here: CheckGameState
    // stops the check before a loss and upTime stops the clock at zero, so a revive also needs
    // scheduleStateCheck and, on a timed level, scheduleClock.
    int& left = budgetKind == kMoves ? movesLeft : secondsLeft;
    left += n;
    setBudgetText(left);
    pulseBudgetLabel();
    outOfBudget = false;
}

void vimo_HappyLayer::pulseBudgetLabel() {
    if (budgetLabel) budgetLabel->runAction(pulse(0.2f).get());
}

void vimo_HappyLayer::GameMove() {
    if (levelType == kMoves) {
        movesLeft -= 1;
        setBudgetText(movesLeft);
        // Only marks the budget as spent. The last move may still set off removals, and the state
        // check waits for them before it decides.
        if (movesLeft <= 0) outOfBudget = true;
    }
    // Set for both budget kinds, because on a timed level this is what lets the clock count.
    firstMoveMade = 1;
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    if (!tutorial->getIsContinueTutorial()) tutorial->setIsContinueTutorial(true);
}

void vimo_HappyLayer::upTime(float dt) {
    (void)dt;
    if (!firstMoveMade) return;
    secondsLeft -= 1;
    setBudgetText(secondsLeft);
    // Warns from 10 down to 1; zero is silent.
    if (secondsLeft >= 1 && secondsLeft <= 10) {
        effect("timeWarning");
        pulseBudgetLabel();
    }
    if (secondsLeft <= 0 && levelType == kSeconds) {
        setBudgetText(secondsLeft);
        outOfBudget = true;
        // The clock stops itself, so the counter does not run below zero while the board comes to
        // rest.
        unschedule(kClockKey);
    }
}

void vimo_HappyLayer::addTime() {
    // Unlike giveBudget this leaves outOfBudget alone, so seconds that arrive after the clock has
    // run out do not reopen the level.
    secondsLeft += 2;
    setBudgetText(secondsLeft);
    pulseBudgetLabel();
    effect("addTime");
}

void vimo_HappyLayer::addTimeAnim(Vec2 point) {
    auto bubble = Sprite::create("vimo_effect/vimo_jiashipaopao/jiashipaopao.png");
    // The point is taken in this layer's coordinates, since the bubble becomes its child.
    bubble->setPosition(point);
    auto sparkle = ParticleEmitter::create("vimo_effect/vimo_jiashipaopao/jiashipaopao.plist");
    const Size bs = bubble->getContentSize();
    sparkle->setPosition(bs.width * 0.5f, bs.height * 0.5f);
    bubble->addChild(sparkle);
    addChild(bubble, 3000);
    const Vec2 target = getBudgetLabelPosition();
    // Timed as on the 720 x 1280 screen, so that the two seconds come in at the same moment on every
    // phone: a bubble still flying when the clock runs out does not save the level.
    const Vec2 from = map ? map->toReferencePoint(point) : point;
    // The bubble covers 600 points a second, at most 0.8 seconds: 300 points take 0.5 seconds,
    // while 900 would take 1.5 and is cut to 0.8.
    const float seconds = std::min(from.distance(referenceBudgetLabelPosition) / 60 * 0.1f, 0.8f);
    bubble->runAction(Sequence::create({
                                           MoveTo::create(seconds, target),
                                           CallFunc::create([this] { addTime(); }),
                                           RemoveSelf::create(),
                                       })
                          .get());
}

void vimo_HappyLayer::noMovePossible() {
    // Ignored once an end phase has begun, so a win under way is not marked as out of budget.
    // giveBudget later clears outOfBudget but not boardHasNoMove.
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

// Looks at the piece, the cell and the overlay of each place and stops at the first busy one.
// Either a tagged action or the object's own flag is enough. An action that must hold back the end
// of the level therefore needs kMovingTag on a piece, or kBusyTag on any of the three.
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

bool vimo_HappyLayer::isObjectiveMet() const {
    switch (targetType) {
        case kScoreTarget:
            return getScore() >= targetScore;
        case kCollectPieces:
        case kClearCells:
            return targets_.everyTargetLaunched();
        // An unknown objective kind can never be met, so such a level ends only through its
        // budget.
        default:
            return false;
    }
}

void vimo_HappyLayer::CheckGameState(float dt) {
    (void)dt;
    if (isMove()) return;
    showBudget();
    // The objective is asked before the budget, so a last move that reaches the target wins:
    // movesLeft goes from 1 to 0 and outOfBudget is set, but Completed runs and returns first.
    if (isObjectiveMet()) {
        Completed();
        return;
    }
    if (outOfBudget) {
        // Stopped before the loss starts, or the next check half a second later would call
        // GameLose again.
        unschedule(kCheckKey);
        GameLose();
    }
}

void vimo_HappyLayer::scheduleStateCheck() {
    schedule(
        kCheckKey, [this](float dt) { CheckGameState(dt); }, kCheckInterval);
}

void vimo_HappyLayer::scheduleClock() {
    schedule(
        kClockKey, [this](float dt) { upTime(dt); }, kClockInterval);
}

void vimo_HappyLayer::unscheduleDriver() {
    unschedule(kCheckKey);
    unschedule(kClockKey);
}

// ------------------------------------------------------------------ the end phases' first steps

void vimo_HappyLayer::Completed() {
    // The phase comes first because keepWinOnLeaving tests it, and menuCallback turns the pause
    // button away once the completed flag is set.
    phase_ = Phase::Completed;
    UserData::sharedUserData()->setisGameCompleted(true);
    // The end bonus only adds to a win already kept: the player may leave it from the pause screen,
    // or the phone may end the game while it is away, and the level stays won.
    win_.keepWinSoFar();
    showBudget();
    if (map && map->getRemoveLogic()) {
        map->getRemoveLogic()->setFirstObj(nullptr);
        map->getRemoveLogic()->setSecondObj(nullptr);
    }
    // Stops the check and the clock, so Completed cannot run twice and no second is lost during
    // the end bonus. It comes before ShowShock is scheduled, which uses a name of its own.
    unscheduleDriver();
    targetComplete();
    if (gameScene) gameScene->setTouchEnabled(false);
    scheduleOnce(
        "ShowShock", [this](float) { ShowShock(); }, 2.5f);
}

void vimo_HappyLayer::targetComplete() {
    effect("targetComplete");
    // The file has to be registered before an armature can be created by its name.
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
        // The middle lies halfway between the first and the last cell: on an even 9 x 9 grid, (0,
        // 0) and (8, 8) give the cell (4, 4). The board needs at least one row and one column
        // here. The point then goes from the board's coordinates through the world's into this
        // layer's.
        const Vec2 last = map->positionOfItem(rows - 1, cols - 1);
        at = convertToNodeSpace(map->convertToWorldSpace((first + last) * 0.5f));
    }
    vimo_Banner::show(this, text, at, kBannerZ);
}

void vimo_HappyLayer::freezeLevel() {
    // The scene and the board are optional, so a layer that has neither still pauses itself.
    pause();
    if (gameScene) gameScene->pause();
    if (map) map->freeze();
}

// ------------------------------------------------------------------ score and stars

void vimo_HappyLayer::showScore(vimo_Object* piece) {
    if (piece) applyPoints(piece->getScore(), piece, false);
}

void vimo_HappyLayer::showScore(int points, vimo_Object* piece) {
    // The piece may be null here: the points still count, only the floating number is left out.
    applyPoints(points, piece, true);
}

void vimo_HappyLayer::applyPoints(int points, vimo_Object* piece, bool fixedPoints) {
    if (points == 0) return;
    if (piece) floatScoreLabel(points, piece);
    // The meter is raised before the targets read it: with 500 on the meter, 60 points make the
    // targets show 560.
    meter_.add(points, fixedPoints);
    targets_.showScore(meter_.score());
}

void vimo_HappyLayer::floatScoreLabel(int points, vimo_Object* piece) {
    auto label = numberLabel(std::to_string(points));
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(positionIn(this, piece));
    label->setScale(0.6f);
    label->setColor(piece->getScoreColor());
    // A child of this layer and not of the piece, so the number finishes its 0.7 seconds even when
    // the piece is removed at once.
    addChild(label, 22, kIconCountTag);
    label->runAction(
        Sequence::create({MoveBy::create(0.4f, {0, 50}), FadeOut::create(0.3f), RemoveSelf::create()}).get());
}

void vimo_HappyLayer::RemoveObj(vimo_Object* piece) {
    if (!piece) return;
    // Both calls read the piece's position through its parent, so the piece must be reported
    // before it is taken off the board.
    showScore(piece);
    if (targetType == kCollectPieces) targets_.launchPieceCopy(this, piece, positionIn(this, piece));
}

void vimo_HappyLayer::RemoveGrid(vimo_LowGrid* cell) {
    // A cell gives no points here, unlike a piece; it matters only when clearing cells is the
    // objective.
    if (cell && targetType == kClearCells) targets_.launchCellCopy(this, cell, positionIn(this, cell));
}

void vimo_HappyLayer::update(float dt) {
    (void)dt;
    recoverToNormal();
    // The streaks follow their end-bonus stars.
    win_.showLiuxing();
}
