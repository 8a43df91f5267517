/*
 * Builds the main menu and turns button presses into actions. A touch goes from the wired button
 * to menuCallback, and an accepted release goes on to releaseButton, which sets the busy flag and
 * lets the button spring back before runTagAction does the work. While busy is set, further
 * touches are dropped, so each branch of runTagAction has to clear it, at once or after a short
 * pause. The check boxes follow the switches stored in UserData, with pendingSwitch bridging the
 * time between the press and the stored change.
 */
#include "screens/vimo_EnterGameScene.h"

#include "data/vimo_ActionCsvData.h"
#include "data/vimo_AppendCsvData.h"
#include "data/vimo_GridCsvData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/UiPress.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_GuankaScene.h"
#include "tutorial/UINameUtil.h"

using namespace engine;

RefPtr<Scene> vimo_EnterGameScene::scene(int) {
    auto scene = Scene::create();
    // If the layer cannot be created, the caller still gets a scene, only an empty one.
    if (auto layer = create()) scene->addChild(layer, 0, kTag);
    return scene;
}

RefPtr<vimo_EnterGameScene> vimo_EnterGameScene::create() {
    auto layer = RefPtr<vimo_EnterGameScene>::adopt(new vimo_EnterGameScene());
    if (!layer->init()) return nullptr;
    return layer;
}

bool vimo_EnterGameScene::init() {
    UINameUtil::sharedUINameUtil()->initData();
    vimo_GridCsvData::SharedGridData()->initData();
    vimo_ObjectCsvData::SharedGameObjData()->initData();
    vimo_AppendCsvData::SharedGameSubjoinData()->initData();
    vimo_ActionCsvData::SharedActionData()->initData();
    setContentSize(Director::instance().getVisibleSize());
    addBackground();
    addLayout();
    if (OpJni::hasIcon()) OpJni::showIcon(0.1f, 0.1f, 0.75f, 0.66f);
    // Waits half a second after the menu is built before the host is called.
    scheduleOnce(
        "startReward", [](float) { OpJni::callStartRewardAwaken(); }, kStartRewardDelay);
    setKeypadEnabled(true);
    return true;
}

void vimo_EnterGameScene::addBackground() {
    const Size vs = Director::instance().getVisibleSize();
    auto background = Sprite::create("vimo_Assets/bg_game.jpg");
    const Size picture = background->getContentSize();
    background->setPosition(vs.width * 0.5f, vs.height * 0.5f);
    // Each axis gets its own factor, so the picture fills the screen whatever its proportions: a
    // 640x960 picture on a 1280x960 screen is scaled by 2 and 1. A picture without a size keeps
    // its scale, which avoids a division by zero.
    if (picture.width > 0 && picture.height > 0)
        background->setScale(vs.width / picture.width, vs.height / picture.height);
    addChild(background);
}

void vimo_EnterGameScene::addLayout() {
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    ScreenFit::fitLayout(layout.get());
    // Without the layout the menu stands with its background alone: no buttons, and uiLayer stays
    // null.
    if (!layout) return;
    auto group = ui::TouchGroup::create();
    group->addWidget(layout);
    uiLayer = group.get();
    addChild(group);
    wireButton(layout, "btn_play", kPlayTag);
    wireButton(layout, "btn_like", kLikeTag);
    wireButton(layout, "btn_share", kShareTag);
    wireButton(layout, "CheckBox_sound", kSoundTag);
    wireButton(layout, "CheckBox_music", kMusicTag);
    showSwitches(layout);
    ui::UIAnimationManager::instance().play(kLayout, "on");
}

// A name the layout lacks is skipped, so the other buttons still work.
void vimo_EnterGameScene::wireButton(ui::Widget* root, const char* name, int tag) {
    ui::Widget* button = ui::seekWidgetByName(root, name);
    if (!button) return;
    UiPress::wire(button, tag,
                  [this](ui::Widget* sender, ui::TouchEventType type) { menuCallback(sender, type); });
}

// A box is shown selected when its switch is off.
void vimo_EnterGameScene::showSwitches(ui::Widget* root) {
    const UserData* user = UserData::sharedUserData();
    // Both arrays share one index: 0 is sound, 1 is music, and the handler below derives its
    // switch from the same index.
    const bool on[2] = {user->GetIsSoundOn(), user->GetIsMusicOn()};
    const char* names[2] = {"CheckBox_sound", "CheckBox_music"};
    for (int i = 0; i < 2; ++i) {
        auto* box = dynamic_cast<ui::CheckBox*>(ui::seekWidgetByName(root, names[i]));
        if (!box) continue;
        box->setSelected(!on[i]);
        // The box flips its own mark on every release, also on one the busy flag ignores; the mark is
        // then set from the stored switch (as it will be once a waiting press has run) so that it never
        // shows a state the player does not have.
        const bool sound = i == 0;
        // The handler runs long after the loop, so it keeps its own copy of sound; a reference
        // would dangle.
        box->addEventListener([this, sound](ui::CheckBox* sender, bool) {
            const UserData* u = UserData::sharedUserData();
            bool switchedOn = sound ? u->GetIsSoundOn() : u->GetIsMusicOn();
            // Example: sound is stored as on and its press is waiting. The stored value still says
            // on, so it is inverted to off and the box is shown selected, just as it will be after
            // switchSound has run.
            if (pendingSwitch == sender) switchedOn = !switchedOn;
            sender->setSelected(!switchedOn);
        });
    }
}

void vimo_EnterGameScene::onEnter() {
    Layer::onEnter();
    vimo_EarController::shareSoundController()->backgroundSound(kMenuMusic, true);
    // With the level at 0, the upper bound of the unlock level in UserData::storedBounds is the
    // map's level count again.
    UserData::sharedUserData()->currentLevel = 0;
}

bool vimo_EnterGameScene::onKeyBack() {
    OpJni::callOnBackPressed();
    return true;
}

void vimo_EnterGameScene::menuCallback(ui::Widget* sender, ui::TouchEventType type) {
    if (busy) return;
    if (UiPress::follow(sender, type)) releaseButton(sender);
}

void vimo_EnterGameScene::releaseButton(ui::Widget* sender) {
    // Set before the spring-back starts, so a second button cannot begin its own action meanwhile.
    busy = true;
    const int tag = sender->getTag();
    if (tag == kSoundTag || tag == kMusicTag) pendingSwitch = sender;
    // The layer outlives the button's action: the action is on the button, which is the layer's child.
    UiPress::restoreThen(sender, [this, tag] { runTagAction(tag); });
}

// Receives the tag rather than the button, so nothing here depends on the widget. The two switches
// keep the menu busy for kSwitchPause after the change, which spaces out repeated toggling; the
// other actions release it first.
void vimo_EnterGameScene::runTagAction(int tag) {
    vimo_EarController* sound = vimo_EarController::shareSoundController();
    switch (tag) {
        case kPlayTag:
            busy = false;
            // The icon was put up by init through the host, so it is taken down before the scene
            // changes.
            OpJni::hiddenIcon();
            sound->effectSound("btnClick");
            Director::instance().replaceScene(vimo_GuankaScene::scene().get());
            break;
        case kLikeTag:
            busy = false;
            sound->effectSound("btnClick");
            OpJni::callToMarket();
            break;
        case kShareTag:
            busy = false;
            sound->effectSound("btnClick");
            OpJni::callShare();
            break;
        case kSoundTag:
            switchSound();
            clearBusyLater(kSwitchPause);
            break;
        case kMusicTag:
            switchMusic();
            clearBusyLater(kSwitchPause);
            break;
        default:
            // Without this, a button with an unknown tag would leave the menu deaf to further
            // touches.
            busy = false;
            break;
    }
}

// The click comes after the switch, so the click that turns sound off is already silent.
void vimo_EnterGameScene::switchSound() {
    UserData* user = UserData::sharedUserData();
    user->SetIsSoundOn(!user->GetIsSoundOn());
    // The stored switch is now right by itself. If the pointer stayed set, the next release of
    // this box would show the inverted state.
    pendingSwitch = nullptr;
    vimo_EarController::shareSoundController()->effectSound("btnClick");
}

void vimo_EnterGameScene::switchMusic() {
    UserData* user = UserData::sharedUserData();
    // Read once before storing, since the new value decides both what is saved and what the engine
    // does.
    const bool nowOn = !user->GetIsMusicOn();
    user->SetIsMusicOn(nowOn);
    // Storing the switch does not affect music that is already playing, so the engine is told
    // separately.
    if (nowOn) {
        AudioEngine::instance().resumeMusic();
    } else {
        AudioEngine::instance().pauseMusic();
    }
    pendingSwitch = nullptr;
    vimo_EarController::shareSoundController()->effectSound("btnClick");
}

void vimo_EnterGameScene::clearBusyLater(float delay) {
    scheduleOnce(
        "clearBusy", [this](float) { busy = false; }, delay);
}
