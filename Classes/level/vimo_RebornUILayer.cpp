/*
 * Builds the revive offer, wires its buttons and carries the player's answer through to what
 * follows. onEnter loads the layout and caches its widgets, and refeshGold sets them from the
 * stored coins, the stored revive count and the host's video state. A press goes through
 * mainBtCallback to released, which for closing, free coins and buying plays the "Remove"
 * animation and goes on from its callback. Buying and the watched video meet in fuhuo2, which
 * counts the revive, takes the offer down and calls GameResurrection on the level.
 */
#include "level/vimo_RebornUILayer.h"

#include "level/vimo_LevelLeft.h"

#include <string>

#include "data/vimo_LevelJsonData.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/storage/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"
#include "level/vimo_DefeateLayer.h"
#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "screens/vimo_FreeGolds.h"

using namespace engine;

namespace {
// Between "+3 moves" and the buy button, in the panel's space.
constexpr engine::Vec2 kLeftTextPlace{300, 358};

constexpr const char* kGoldKey = "USER_GOLD";
constexpr const char* kReviveCountKey = "GAME_RESURRECTION";

int coins() {
    return Settings::instance().getInt(kGoldKey, 0);
}

// Visible and usable are set apart because refeshGold keeps the free button on show even while no
// video is ready. A widget missing from the layout arrives here as null and is skipped.
void showEnabled(ui::Widget* w, bool visible, bool enabled) {
    if (!w) return;
    w->setVisible(visible);
    UiPress::setUsable(w, enabled);
}

// The level layer of the game scene that is running now.
vimo_HappyLayer* runningLevelLayer() {
    // Each step hands null on, so a running scene without the game layer or the level layer gives
    // null, and fuhuo2 then has no level to resume.
    Scene* scene = Director::instance().getRunningScene();
    Node* gameLayer = scene ? scene->getChildByTag(vimo_StarScene::kTag) : nullptr;
    Node* level = gameLayer ? gameLayer->getChildByTag(vimo_StarScene::kHappyLayerTag) : nullptr;
    return dynamic_cast<vimo_HappyLayer*>(level);
}

}  // namespace

RefPtr<vimo_RebornUILayer> vimo_RebornUILayer::create() {
    // The host's word that the revive video was watched reaches the offer that is standing.
    OpJni::setReviveVideoWatched([](Node* offer) {
        // The handler captures no offer, so it keeps none alive between levels; the cast drops
        // null and nodes of another type.
        if (auto* reborn = dynamic_cast<vimo_RebornUILayer*>(offer)) reborn->callvedioCallFunc();
    });
    auto layer = RefPtr<vimo_RebornUILayer>::adopt(new vimo_RebornUILayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool vimo_RebornUILayer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

int vimo_RebornUILayer::priceFor(int reviveCount) {
    // Counts 0 and 1 cost 10, 2 costs 15 and 3 costs 20; from 4 on the default brings the price
    // back to 10.
    switch (reviveCount) {
        case 2:
            return 15;
        case 3:
            return 20;
        default:
            return 10;
    }
}

int vimo_RebornUILayer::price() {
    return priceFor(Settings::instance().getInt(kReviveCountKey, 0));
}

void vimo_RebornUILayer::onEnter() {
    Layer::onEnter();
    UiPress::dimBehind(this);
    buildLayout();
}

void vimo_RebornUILayer::buildLayout() {
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    if (!layout) return;
    // The frozen board underneath must not take a touch while the offer stands.
    uiLayer = UiPress::addModalLayout(this, layout.get(), kPriority);

    const Size vs = Director::instance().getVisibleSize();
    // Only the width is stretched, on top of what fitLayout did: a visible width of 1080
    // multiplies the panel's x scale by 1080 / 720 = 1.5.
    if (ui::Widget* panel = uiLayer->getWidgetByName("reborn_panel"))
        panel->setScaleX(panel->getScaleX() * vs.width / 720.0f);
    wireButton("btn_close", kCloseTag);
    coinsButton = wireButton("btn_coins", kCoinsTag);
    buyButton = wireButton("reborn_btn_buy", kBuyTag);
    freeButton = wireButton("btn_free", kFreeTag);
    offerButton = wireButton("btn_offer", kOfferTag);
    addBadge = uiLayer->getWidgetByName("btn_add");
    if (addBadge) addBadge->setTouchEnabled(false);
    coinsLabel = dynamic_cast<ui::TextAtlas*>(uiLayer->getWidgetByName("AtlasLabel_coins"));
    priceLabel = dynamic_cast<ui::TextAtlas*>(uiLayer->getWidgetByName("AtlasLabel_321"));

    const bool timed = vimo_LevelJsonData::getInstance()->levelType == vimo_HappyLayer::kSeconds;
    if (ui::Widget* w = uiLayer->getWidgetByName("reborn_moves")) w->setVisible(!timed);
    if (ui::Widget* w = uiLayer->getWidgetByName("reborn_time")) w->setVisible(timed);
    vimo_LevelLeft::showOn(this, uiLayer->getWidgetByName("reborn_panel"), "Only ", " to go!",
                           kLeftTextPlace);
    // Comes last because it works on the button, badge and label pointers gathered above.
    refeshGold();
}

ui::Widget* vimo_RebornUILayer::wireButton(const char* name, int tag) {
    ui::Widget* button = uiLayer ? uiLayer->getWidgetByName(name) : nullptr;
    if (!button) return nullptr;
    button->setTouchEnabled(true);
    UiPress::wire(button, tag,
                  [this](ui::Widget* sender, ui::TouchEventType type) { mainBtCallback(sender, type); });
    return button;
}

void vimo_RebornUILayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The layout was built in onEnter, so it is there to animate by now; uiLayer is still null if
    // loading failed.
    if (uiLayer) ui::UIAnimationManager::instance().play(kLayout, "Add");
}

void vimo_RebornUILayer::refeshGold() {
    // Asked once per refresh, so the free button, the coins button and the badge all follow the
    // same answer.
    const bool videoReady = OpJni::callIsVideoReady();
    if (coinsLabel) coinsLabel->setString(std::to_string(coins()));
    showEnabled(freeButton, true, videoReady);
    showEnabled(offerButton, false, false);
    if (priceLabel) priceLabel->setString(std::to_string(price()));
    // With 12 coins and two revives made the price is 15 and the button is disabled; exactly 15
    // coins are enough.
    UiPress::setUsable(buyButton, coins() >= price());
    const bool moreCoins = videoReady || OpJni::hasOffer();
    UiPress::setUsable(coinsButton, moreCoins);
    showEnabled(addBadge, moreCoins, moreCoins);
}

// ------------------------------------------------------------------ the buttons

void vimo_RebornUILayer::mainBtCallback(ui::Widget* sender, ui::TouchEventType type) {
    // While busy is held after a release, touches on every wired button are dropped, so a second
    // answer cannot start beside the first.
    if (busy || !sender) return;
    if (UiPress::follow(sender, type)) released(sender);
}

// The offer acts at once on the release; the button grows back meanwhile.
void vimo_RebornUILayer::released(ui::Widget* sender) {
    UiPress::holdBusy(this, busy, kBusyTime);
    UiPress::scaleTo(sender, 1.0f);
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    switch (sender->getTag()) {
        case kCloseTag:
            choice = LoseScreen;
            playRemoveThen(&vimo_RebornUILayer::toLoseLayer);
            break;
        case kCoinsTag:
            choice = FreeCoins;
            playRemoveThen(&vimo_RebornUILayer::toGoldLayer);
            break;
        case kBuyTag:
            choice = Buy;
            playRemoveThen(&vimo_RebornUILayer::fuhuo);
            break;
        // No closing animation here: the offer stays up, and the revive comes through
        // callvedioCallFunc once the host reports the video watched.
        case kFreeTag:
            OpJni::callVideoPlay();
            break;
        default:
            break;
    }
}

void vimo_RebornUILayer::playRemoveThen(void (vimo_RebornUILayer::*then)()) {
    RefPtr<vimo_RebornUILayer> keep(this);
    // The callback owns a reference, so the layer outlives the animation even if it is removed
    // meanwhile. The isRunning check then keeps a late callback from acting for an offer that has
    // left the scene.
    removeCallback = [keep, then] {
        if (keep->isRunning()) (keep.get()->*then)();
    };
    ui::UIAnimationManager::instance().play(kLayout, "Remove", removeCallback);
}

void vimo_RebornUILayer::toLoseLayer() {
    // Leaving the parent may drop the last other reference, so this one keeps the object valid
    // until the method returns.
    RefPtr<vimo_RebornUILayer> keep(this);
    vimo_StarScene* scene = gameScene;
    removeAllChildren(true);
    removeFromParent(true);
    if (!scene) return;
    auto lose = vimo_DefeateLayer::create();
    lose->setTag(vimo_StarScene::kDefeateTag);
    lose->setvimo_StarScene(scene);
    scene->addChild(lose, vimo_StarScene::kEndScreenZ);
}

// The free-coins screen opens over the offer, which stays in the scene beneath it.
void vimo_RebornUILayer::toGoldLayer() {
    Scene* running = Director::instance().getRunningScene();
    if (!running) return;
    auto coinsScreen = vimo_FreeGolds::create();
    coinsScreen->setTouchPriority(kPriority);
    running->addChild(coinsScreen, kFreeGoldsZ, kFreeGoldsTag);
    // The closing animation has hidden the offer; without it the player would face a dark, frozen
    // level with nothing to press once the coins screen closes. So it comes back then, with the
    // coins the player may have earned.
    RefPtr<Node> watched(coinsScreen.get());
    // Polls for the coins screen losing its parent, which is how its closing is noticed. It was
    // added to the scene above, so the first check cannot mistake it for closed, and the held
    // reference keeps getParent callable after its removal.
    schedule("coinsScreenClosed", [this, watched](float) {
        if (watched->getParent()) return;
        unschedule("coinsScreenClosed");
        showAgain();
    });
}

void vimo_RebornUILayer::showAgain() {
    // Coins, price and video state are read again before the panel comes back, so it does not
    // appear with old values.
    refeshGold();
    if (uiLayer) ui::UIAnimationManager::instance().play(kLayout, "Add");
}

// The coins may have been spent elsewhere while the closing animation played: then nothing is bought.
void vimo_RebornUILayer::fuhuo() {
    // The price is read before fuhuo2 raises the revive count, since the count sets it. With two
    // revives made and 50 coins, 15 are paid, 35 are stored and the count becomes 3.
    const int cost = price();
    if (coins() < cost) return;
    // The coins paid and the revive they bought are stored as one.
    Settings::Batch revive;
    Settings::instance().setInt(kGoldKey, coins() - cost);
    // Has to run before fuhuo2, which removes the widgets that the cached pointers refer to.
    refeshGold();
    fuhuo2();
}

void vimo_RebornUILayer::fuhuo2() {
    // Keeps this layer alive past removeFromParent, because it is still passed to GameResurrection
    // as the sender.
    RefPtr<vimo_RebornUILayer> keep(this);
    Settings& settings = Settings::instance();
    settings.setInt(kReviveCountKey, settings.getInt(kReviveCountKey, 0) + 1);
    // The modal layout goes before the level resumes, so it no longer takes the touches meant for
    // the board. The level is looked up from the running scene, which works without this layer's
    // parent.
    removeAllChildren(true);
    removeFromParent(true);
    if (vimo_HappyLayer* level = runningLevelLayer()) level->GameResurrection(this);
}

void vimo_RebornUILayer::fuhuoCallFunc() {
    // The way in for a watched video: no coins are checked or taken, and the revive is still
    // counted, so it moves the price like a bought one.
    Settings::Batch revive;
    fuhuo2();
}

void vimo_RebornUILayer::callvedioCallFunc() {
    // The revive waits kVideoReviveDelay, one second, after the host's report instead of running
    // inside the host's call.
    scheduleOnce(
        "videoRevive", [this](float) { fuhuoCallFunc(); }, kVideoReviveDelay);
}

void vimo_RebornUILayer::onExit() {
    // The stored callback holds a reference to this same layer; dropping it breaks that cycle,
    // without which the layer would never be freed.
    removeCallback = nullptr;
    Layer::onExit();
}
