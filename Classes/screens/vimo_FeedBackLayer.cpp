/*
 * Pays out a reward the host has reported and shows it. openOverRunningScene puts the popup on the
 * current scene; entering that scene starts two timers, one for reward and one for removal. reward
 * first credits the coins, then plays the burst, updates the screens below and opens the panel.
 * The amount is taken from OpJni::_coinsReward at that moment, so it has to stay in place until
 * the timer fires.
 */
#include "screens/vimo_FeedBackLayer.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/runtime/Director.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_FreeGolds.h"
#include "screens/vimo_GuankaScene.h"

using namespace engine;

RefPtr<vimo_FeedBackLayer> vimo_FeedBackLayer::create() {
    auto layer = RefPtr<vimo_FeedBackLayer>::adopt(new vimo_FeedBackLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

// The argument is not used, as reward reads the amount from OpJni. With no running scene no popup
// opens, and so nothing is credited here.
void vimo_FeedBackLayer::openOverRunningScene(int) {
    Scene* running = Director::instance().getRunningScene();
    if (!running) return;
    if (auto popup = create()) running->addChild(popup, kZOrder);
}

bool vimo_FeedBackLayer::init() {
    const Size vs = Director::instance().getVisibleSize();
    setContentSize(vs);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(vs.width / 2, vs.height / 2);
    setTouchEnabled(true, -128, true);
    setKeypadEnabled(true);
    // Loaded ahead so that the coin armature is available when reward creates it a second later.
    ArmatureDataManager::instance().addArmatureFile(kCoinArmatureFile);
    return true;
}

// Claims every touch, so that the screen below does not react while the popup stands.
bool vimo_FeedBackLayer::onTouchBegan(const Touch&) {
    return true;
}

// The coins are credited only once the popup has stood a second: a popup whose scene is replaced
// before that credits nothing.
void vimo_FeedBackLayer::onEnter() {
    Layer::onEnter();
    scheduleOnce(
        "reward", [this](float dt) { reward(dt); }, kRewardTime);
    scheduleOnce(
        "remove",
        [this](float) {
            // Leaving the parent may drop the last other reference while this callback is still
            // running; keep holds the layer until it ends.
            RefPtr<vimo_FeedBackLayer> keep(this);
            removeFromParent();
        },
        kRemovalTime);
}

void vimo_FeedBackLayer::reward(float) {
    const Size vs = Director::instance().getVisibleSize();
    addChild(ColorLayer::create(Color4B(0, 0, 0, 50), vs.width, vs.height).get());
    Settings& settings = Settings::instance();
    {
        // The video's flag, cleared (in memory) when the host paid, reaches the disk with the coins: a
        // stop before this moment keeps neither, a stop after keeps both.
        Settings::Batch reward;
        // A negative amount becomes 0, so a reward cannot take coins away. The upper limit keeps
        // the sum within int: 999999999 + 999999999 is 1999999998, below 2147483647, and the
        // store's range then brings it down to kMaxCoins.
        const int coins = std::clamp(OpJni::_coinsReward, 0, UserData::kMaxCoins);
        settings.setInt("USER_GOLD", settings.getInt("USER_GOLD", 0) + coins);
    }
    vimo_EarController::shareSoundController()->effectSound("goldDeduction");
    auto coin = Armature::create("vimo_coin");
    coin->setPosition(vs.width / 2, vs.height / 2);
    coin->play("vimo_coin_add");
    addChild(coin, 1000);
    // Comes after the credit, so that the displays can pick up the new total.
    refreshCoinDisplays();
    showPanel(OpJni::_coinsReward);
}

// The screen below is either the map or a level, and the free-coins layer may stand over it, so
// that one is looked up separately. The casts skip a node of another type that carries the same
// tag.
void vimo_FeedBackLayer::refreshCoinDisplays() {
    Scene* running = Director::instance().getRunningScene();
    if (!running) return;
    if (auto* map = dynamic_cast<vimo_GuankaScene*>(running->getChildByTag(vimo_GuankaScene::kTag))) {
        map->frefeshGoldLable();
    } else if (Node* game = running->getChildByTag(vimo_StarScene::kTag)) {
        if (auto* level = dynamic_cast<vimo_HappyLayer*>(game->getChildByTag(vimo_StarScene::kHappyLayerTag)))
            level->refreshGold();
    }
    if (auto* coins = dynamic_cast<vimo_FreeGolds*>(running->getChildByTag(vimo_FreeGolds::kTag)))
        coins->RefreshOffer();
}

void vimo_FeedBackLayer::showPanel(int coins) {
    const Size vs = Director::instance().getVisibleSize();
    auto box = Sprite::create("UI/vimo_golds_reward/black.png");
    box->setPosition(vs.width / 2, vs.height / 2);
    const Size size = box->getContentSize();
    auto golds = Sprite::create("UI/vimo_golds_reward/golds.png");
    golds->setPosition(size.width / 2 - 72, size.height / 2);
    box->addChild(golds);
    // The font picture starts at '0', and ':' follows '9' in the character order, so the leading
    // ':' selects the tile right after the ten digits. 250 coins become ":250".
    auto amount = AtlasLabel::create(std::string(":").append(std::to_string(coins)),
                                     "UI/vimo_golds_reward/golds_font.png", 37, 53, '0');
    amount->setAnchorPoint({0.5f, 0.5f});
    amount->setPosition(size.width / 2 + 60, size.height / 2);
    box->addChild(amount);
    // The panel grows from nothing, is stretched wide, then tall, and settles at 1.3 after half a
    // second (0.1 + 0.1 + 0.1 + 0.2).
    box->setScale(0);
    box->runAction(Sequence::create({ScaleTo::create(0.1f, 1.3f), ScaleTo::create(0.1f, 1.5f, 1.1f),
                                     ScaleTo::create(0.1f, 1.1f, 1.5f), ScaleTo::create(0.2f, 1.3f)})
                       .get());
    panel = box.get();
    addChild(box, 100);
}
