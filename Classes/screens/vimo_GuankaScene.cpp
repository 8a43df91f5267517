#include "screens/vimo_GuankaScene.h"

#include <algorithm>
#include <string>

#include "data/vimo_ConfigCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TextAtlas.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_EnterGameScene.h"
#include "screens/vimo_FreeGolds.h"
#include "screens/vimo_GiftBox.h"
#include "screens/vimo_LevelLock.h"

using namespace engine;

RefPtr<Scene> vimo_GuankaScene::scene() {
    auto scene = Scene::create();
    if (auto layer = create()) scene->addChild(layer, 0, kTag);
    return scene;
}

RefPtr<vimo_GuankaScene> vimo_GuankaScene::create() {
    auto layer = RefPtr<vimo_GuankaScene>::adopt(new vimo_GuankaScene());
    if (!layer->init()) return nullptr;
    return layer;
}

int vimo_GuankaScene::levelCount() {
    const std::string text = vimo_ConfigCsvData::SharedConfigData()->getValueByKey("max_level");
    if (text.empty()) return kDefaultLevelCount;
    return UserData::textToInt(text);
}

// Rows are counted from the bottom of the container. With a view 720 wide and buttons 180 wide the
// gap is 45, so the centres lie at x 135, 360 and 585. With 99 levels, level 1 gets y = 98 / 3 *
// 220 + 110 = 7150 and level 99 gets 110. The integer division keeps levels 1 to 3 on one row only
// when levels is a multiple of three.
Vec2 vimo_GuankaScene::buttonCentre(int level, int levels, float viewWidth, float buttonWidth) {
    const float gap = (viewWidth - 3 * buttonWidth) / 4;
    const int column = (level + 2) % 3;  // 0 for levels 1, 4, 7 ...
    const float x = (column + 1) * gap + (2 * column + 1) * buttonWidth / 2;
    const float y = static_cast<float>((levels - level) / 3 * kRowHeight + kRowHeight / 2);
    return {x, y};
}

// Offset 0 shows the bottom of the grid, and negative values show rows further up. With 99 levels,
// unlock level 20 and current level 0, rows is 78 / -3 = -26 and rowShift is 1, giving -25 * 220 =
// -5500. Level 20, centred at y 5830, then appears at 330 in the 880 high view.
float vimo_GuankaScene::firstOffsetY(int levels, int unlockLevel, int currentLevel) {
    // Coming back from a level far below the unlock level shows that level rather than the newest.
    int target = unlockLevel;
    // With unlock level 20, current level 5 gives target 7, while current level 18 is near enough
    // to leave the target at 20.
    if (currentLevel != 0 && unlockLevel - currentLevel > 2) target = currentLevel + 2;
    if (target >= levels - 7) return 0;
    // The larger shifts keep the first rows from scrolling past the top. With 99 levels, targets
    // 2, 5 and 8 all end at -29 rows, or -6380, which is the view height 880 less the grid height
    // 7260.
    const int rowShift = target <= 2 ? 3 : target <= 5 ? 2 : 1;
    // C++ division truncates toward zero, as the row count asks.
    const int rows = (levels - target - 1) / -3;
    return static_cast<float>((rowShift + rows) * kRowHeight);
}

bool vimo_GuankaScene::init() {
    setContentSize(Director::instance().getVisibleSize());
    // The count must be stored before addLevelGrid, which reads it back through getMaxLevel.
    UserData::sharedUserData()->setMaxLevel(levelCount());
    addBackground();
    // Sets uiLayer, addButton and goldLabel, so it has to run before the two coin methods below.
    addLayout();
    checkFreeCoins();
    frefeshGoldLable();
    addLevelGrid();
    if (vimo_ConfigCsvData::isShowGiftLayer)
        scheduleOnce(
            "showGift", [this](float dt) { showGift(dt); }, kGiftDelay);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    return true;
}

void vimo_GuankaScene::addBackground() {
    const Size vs = Director::instance().getVisibleSize();
    auto background = Sprite::create("vimo_Assets/bg_level.jpg");
    const Size picture = background->getContentSize();
    background->setPosition(vs.width * 0.5f, vs.height * 0.5f);
    if (picture.width > 0 && picture.height > 0)
        background->setScale(vs.width / picture.width, vs.height / picture.height);
    addChild(background);
}

void vimo_GuankaScene::addLayout() {
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    if (!layout) return;
    auto group = ui::TouchGroup::create();
    group->setTouchPriority(kUiPriority);
    group->addWidget(layout);
    uiLayer = group.get();
    // Above the scroll view: the top and bottom bars cover the ends of the list.
    addChild(group, 1);
    wireButton(layout, "btn_back", kBackTag);
    wireButton(layout, "btn_FreeCoins", kFreeCoinsTag);
    wireButton(layout, "btn_coins", kFreeCoinsTag);
    addButton = ui::seekWidgetByName(layout, "btn_add");
    goldLabel = ui::seekWidgetByName(layout, "AtlasLabel_coins");
}

void vimo_GuankaScene::wireButton(ui::Widget* root, const char* name, int tag) {
    ui::Widget* button = ui::seekWidgetByName(root, name);
    if (!button) return;
    UiPress::wire(button, tag,
                  [this](ui::Widget* sender, ui::TouchEventType type) { menuCallback(sender, type); });
}

// Free coins come only from a video or the offer wall; with neither there is nothing to open.
void vimo_GuankaScene::checkFreeCoins() {
    if (!uiLayer) return;
    // Asked anew for each of the two blocks below, so the second uses the state at that moment.
    auto noFreeCoins = [] { return !OpJni::callIsVideoReady() && !OpJni::hasOffer(); };
    if (noFreeCoins()) {
        if (ui::Widget* free = uiLayer->getWidgetByName("btn_FreeCoins")) {
            free->setVisible(false);
            free->setEnabled(false);
        }
    }
    if (noFreeCoins()) {
        if (ui::Widget* coins = uiLayer->getWidgetByName("btn_coins")) coins->setEnabled(false);
        if (addButton) addButton->setVisible(false);
    }
}

void vimo_GuankaScene::frefeshGoldLable() {
    // The cast gives null both for a missing widget and for one that is not a TextAtlas.
    auto* label = dynamic_cast<ui::TextAtlas*>(goldLabel);
    if (!label) return;
    label->setString(std::to_string(Settings::instance().getInt("USER_GOLD", 0)));
}

// The list shows through up to the top bar: cut off at the rows' own band it left a strip of sky over
// the top row where the pin over a top-row level lost its head, and a wide empty band on a tall phone,
// where rows vanished in the middle of the sky while the list scrolled.
float vimo_GuankaScene::viewHeightUnder(float topBarBottom) {
    return std::max(kViewHeight, topBarBottom - kViewY);
}

float vimo_GuankaScene::topBarBottom() const {
    ui::Widget* bar = uiLayer ? uiLayer->getWidgetByName("Image_topbar") : nullptr;
    if (!bar) return kViewY + kViewHeight;
    return convertToNodeSpace(bar->convertToWorldSpace({0, 0})).y;
}

// Down to the bottom bar too: cut off at the rows' own band, a row scrolling down vanished a strip of
// hills above the bar.
float vimo_GuankaScene::bottomBarTop() const {
    ui::Widget* bar = uiLayer ? uiLayer->getWidgetByName("Image_bottombar") : nullptr;
    if (!bar) return kViewY;
    const float top = convertToNodeSpace(bar->convertToWorldSpace({0, bar->getContentSize().height})).y;
    return std::min(kViewY, top);
}

void vimo_GuankaScene::addLevelGrid() {
    const int levels = UserData::sharedUserData()->getMaxLevel();
    const int unlock = UserData::sharedUserData()->GetUnlockLevel();
    const Size vs = Director::instance().getVisibleSize();
    // The rows' places are told from the foot of their own band (kViewY); the list reaches below it.
    const float viewBottom = bottomBarTop();
    const float footroom = kViewY - viewBottom;
    const float viewHeight = viewHeightUnder(topBarBottom()) + footroom;
    // Room over the top row for the pin, as much as a phone shows between the rows' own 880 points and
    // the top bar: there every scroll position shows the rows where it showed them before. A taller
    // screen shows more rows, and the top of the list still stops just under the bar.
    const float headroom = std::min(viewHeight - kViewHeight, kTopRowRoom);
    const float contentHeight = static_cast<float>(levels * kRowHeight / 3) + headroom;
    auto container = Node::create();
    container->setContentSize({vs.width, contentHeight});
    for (int level = 1; level <= levels; ++level) {
        auto lock = vimo_LevelLock::create(level, isPlayable(level, unlock));
        if (!lock) continue;
        lock->setPosition(buttonCentre(level, levels, vs.width, lock->getContentSize().width));
        container->addChild(lock, 0, level);
    }
    grid = container.get();
    // the stored level is the highest one won: the next to play is the one after it (level 1 for a new
    // player), or the last level once every level has been won
    markNextLevel(std::min(unlock + 1, levels));
    auto view = ScrollView::create({vs.width, viewHeight}, container.get());
    view->setPosition(0, viewBottom);
    view->setTouchPriority(kScrollPriority);
    view->setContentOffset({0, 0});
    scrollView = view.get();
    addChild(view);
    // On a tall screen the rows of the first levels reach the top of the list before they reach the
    // place the first position gives them: the list then shows its top.
    const float first = firstOffsetY(levels, unlock, UserData::sharedUserData()->currentLevel) + footroom;
    scrollView->setContentOffset({0, std::min(0.0f, std::max(first, viewHeight - contentHeight))});
}

// A pin bobs over the level to play next, so the way on reads at a glance.
void vimo_GuankaScene::markNextLevel(int level) {
    vimo_LevelLock* lock = getLevelLock(level);
    if (!lock) return;
    auto pin = Sprite::create(kMarkerImage);
    pin->setName("mapMarker");
    pin->setAnchorPoint({0.5f, 0});
    // its tip on the button's upper edge, its head in the gap to the row above
    pin->setPosition(lock->getPositionX(), lock->getPositionY() + lock->getContentSize().height * 0.5f - 22);
    grid->addChild(pin.get(), kMarkerZ);
    auto rise = MoveBy::create(0.45f, {0, 12});
    auto fall = MoveBy::create(0.45f, {0, -12});
    auto up = EaseSineInOut::create(rise.get());
    auto down = EaseSineInOut::create(fall.get());
    // a few bobs catch the eye, then it rests: a still map draws no frames
    pin->runAction(Repeat::create(Sequence::create({up, down}).get(), kMarkerBobs).get());
}

vimo_LevelLock* vimo_GuankaScene::getLevelLock(int level) const {
    return grid ? dynamic_cast<vimo_LevelLock*>(grid->getChildByTag(level)) : nullptr;
}

void vimo_GuankaScene::showGift(float) {
    // Levels start at 1: a box for "level 0" would open a game built from the last level's leftovers.
    if (UserData::sharedUserData()->currentLevel < 1) {
        vimo_ConfigCsvData::isShowGiftLayer = false;
        return;
    }
    Scene* running = Director::instance().getRunningScene();
    if (!running) return;
    if (auto box = vimo_GiftBox::create()) running->addChild(box, kGiftZOrder, kGiftTag);
}

void vimo_GuankaScene::menuCallback(ui::Widget* sender, ui::TouchEventType type) {
    if (busy) return;
    if (!UiPress::follow(sender, type)) return;
    // Set before the button is restored, so a second tap in the meantime is dropped at the top of
    // this method.
    busy = true;
    const int tag = sender->getTag();
    // The map stays blocked until its action has begun, however long the button takes to grow back.
    UiPress::restoreThen(sender, [this, tag] {
        // The hold is set up before the action, because backToMenu takes this layer out of its
        // parent.
        UiPress::holdBusy(this, busy, kBusyTime, "clearBusy");
        runTagAction(tag);
    });
}

void vimo_GuankaScene::runTagAction(int tag) {
    if (tag == kBackTag) {
        backToMenu();
        return;
    }
    if (tag == kFreeCoinsTag) openFreeCoins();
}

void vimo_GuankaScene::openFreeCoins() {
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    Scene* running = Director::instance().getRunningScene();
    if (!running) return;
    auto layer = vimo_FreeGolds::create();
    layer->setTouchPriority(kUiPriority);
    running->addChild(layer, kFreeCoinsZOrder, kFreeCoinsLayerTag);
}

void vimo_GuankaScene::backToMenu() {
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    // Leaving before the box of a retry or a next level has opened: that box goes with the map, or the
    // next map would open it for the level the menu has just forgotten.
    vimo_ConfigCsvData::isShowGiftLayer = false;
    RefPtr<vimo_GuankaScene> keep(this);
    Director::instance().replaceScene(vimo_EnterGameScene::scene(0).get(), true);
    removeFromParent();
}

bool vimo_GuankaScene::onKeyBack() {
    Scene* running = Director::instance().getRunningScene();
    if (running) {
        // The free-coins layer has z-order 1000 and the gift box 500, so the back key closes the
        // upper one first and leaves the map only when neither is open.
        if (auto* coins = dynamic_cast<vimo_FreeGolds*>(running->getChildByTag(kFreeCoinsLayerTag))) {
            coins->removecallBack();
            return true;
        }
    }
    if (running) {
        if (auto* box = dynamic_cast<vimo_GiftBox*>(running->getChildByTag(kGiftTag))) {
            box->closegiftbox();
            return true;
        }
    }
    backToMenu();
    return true;
}
