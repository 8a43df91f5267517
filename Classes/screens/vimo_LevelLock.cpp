/*
 * Builds one level's button for the map grid and starts that level when it is tapped. A locked
 * level is a bare picture, while a playable one wraps its picture in a menu whose item calls back
 * into playGame. That handler first checks where the button stands in the scroll view around the
 * grid, then records the level and either loads it or puts the gift box over the map.
 */
#include "screens/vimo_LevelLock.h"

#include "data/vimo_ConfigCsvData.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "platform/MenuEx.h"
#include "platform/UIUtil.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_GiftBox.h"
#include "screens/vimo_GuankaScene.h"
#include "screens/vimo_LoadLayer.h"

using namespace engine;

RefPtr<vimo_LevelLock> vimo_LevelLock::create(int level, bool playable) {
    auto lock = RefPtr<vimo_LevelLock>::adopt(new vimo_LevelLock());
    if (!lock->init(level, playable)) return nullptr;
    return lock;
}

bool vimo_LevelLock::init(int levelNumber, bool isPlayableLevel) {
    level = levelNumber;
    playable = isPlayableLevel;
    setAnchorPoint({0, 0});
    if (playable) {
        buildPlayable();
    } else {
        buildLocked();
    }
    return true;
}

void vimo_LevelLock::buildLocked() {
    auto face = Sprite::create("vimo_Assets/level_lock.png");
    // The grid reads this size to space the columns, so a locked button must set it too.
    setContentSize(face->getContentSize());
    addChild(face);
}

void vimo_LevelLock::buildPlayable() {
    const int stars = UserData::sharedUserData()->GetLevelStarNum(level);
    const char* picture = stars == 3 ? "vimo_Assets/level_unlock_1.png" : "vimo_Assets/level_unlock.png";
    auto normal = Sprite::create(picture);
    auto pressed = Sprite::create(picture);
    setContentSize(normal->getContentSize());
    auto button = UIUtil::sharedUIUtil()->createMenuItemSprite(normal.get(), pressed.get(), this,
                                                               &vimo_LevelLock::playGame, stars, level);
    item = button.get();
    auto menu = MenuEx::create();
    menu->setPosition(0, 0);
    menu->addItem(item);
    item->setPosition(0, 0);
    // The scroll view is served before the menu, so a drag begun on a button still scrolls the map; the
    // menu's drag tolerance keeps such a drag from starting the level.
    menu->setTouchPriority(kMenuPriority);
    addChild(menu);
}

// Takes the button's centre in view coordinates; centres from -reach to viewHeight + reach pass,
// both ends included.
bool vimo_LevelLock::isInTappableBand(float viewY, float buttonHeight, float viewHeight) {
    const float reach = buttonHeight / 2 - kEdgeAllowance;
    return !(viewY > viewHeight + reach || viewY < -reach);
}

// Relies on the nesting lock, container, scroll view; null when the lock hangs anywhere else.
ScrollView* vimo_LevelLock::scrollView() const {
    Node* container = getParent();
    return container ? dynamic_cast<ScrollView*>(container->getParent()) : nullptr;
}

void vimo_LevelLock::playGame(MenuItem*) {
    const ScrollView* view = scrollView();
    const float offsetY = view ? view->getContentOffset().y : 0;
    const float viewHeight = view ? view->getViewSize().height : kViewHeight;
    // Adding the offset turns a grid position into a view position: a centre at 7150 with offset
    // -6500 stands at 650.
    if (!isInTappableBand(getPositionY() + offsetY, getContentSize().height, viewHeight)) return;
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    // Set before either branch, because the map's first scroll position and its showGift read it.
    UserData::sharedUserData()->currentLevel = level;
    Director& director = Director::instance();
    if (level < kFirstGiftLevel) {
        vimo_ConfigCsvData::isShowGameOrLevel = true;
        director.replaceScene(vimo_LoadLayer::scene().get());
        return;
    }
    if (Scene* running = director.getRunningScene()) {
        // The map's back key finds the box by this tag to close it.
        if (auto box = vimo_GiftBox::create())
            running->addChild(box, vimo_GuankaScene::kGiftZOrder, vimo_GuankaScene::kGiftTag);
    }
}
