#include "screens/vimo_LoadLayer.h"

#include <string>

#include "data/vimo_ConfigCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "level/vimo_StarScene.h"
#include "platform/MobClickCpp.h"
#include "platform/OpJni.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_GuankaScene.h"

using namespace engine;

RefPtr<vimo_LoadLayer> vimo_LoadLayer::create() {
    auto layer = RefPtr<vimo_LoadLayer>::adopt(new vimo_LoadLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

RefPtr<Scene> vimo_LoadLayer::scene() {
    auto scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

bool vimo_LoadLayer::init() {
    const Size vs = Director::instance().getVisibleSize();
    setContentSize(vs);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(vs.width * 0.5f, vs.height * 0.5f);
    setTouchEnabled(true, -128, true);
    setKeypadEnabled(true);
    return true;
}

// Nothing under the loading screen may be touched while it stands.
bool vimo_LoadLayer::onTouchBegan(const Touch& t) {
    (void)t;
    return true;
}

void vimo_LoadLayer::onEnter() {
    Layer::onEnter();
    vimo_EarController::shareSoundController()->backgroundSound(kMenuMusic, true);
    OpJni::showNativeAdByUp();
    LOG_DEBUG("showNativeAdByUp");
    const Size vs = Director::instance().getVisibleSize();
    auto background = Sprite::create("vimo_Assets/bg_level.jpg");
    background->setPosition(vs.width * 0.5f, vs.height * 0.5f);
    background->setScale(vs.width / 720, vs.height / 1280);
    addChild(background);
    // The words and the wheel stand over the background, not in it: the background stretches to the
    // screen's shape, and in it they were drawn three times as wide in landscape, the wheel an ellipse.
    const float middle = vs.width / 2;
    auto words = Sprite::create("UI/vimo_Guidother/loading.png");
    words->setName("loadingWords");
    words->setPosition(middle, vs.height * 0.25f + 50);
    addChild(words);
    auto wheel = Sprite::create("UI/vimo_Guidother/load_imge.png");
    wheel->setName("loadingWheel");
    wheel->setPosition(middle, vs.height * 0.25f + 120);
    addChild(wheel);
    wheel->runAction(
        RepeatForever::create(Sequence::create({RotateTo::create(0.5f, 90), RotateTo::create(0.5f, 180),
                                                RotateTo::create(0.5f, 270), RotateTo::create(0.5f, 360)})
                                  .get())
            .get());
    loadNum = 0;
    schedule(
        "callVideo", [this](float dt) { callVideo(dt); }, kTickInterval);
}

void vimo_LoadLayer::callVideo(float dt) {
    (void)dt;
    loadNum += 1;
    // Ticks 1 to 14 return here and the 15th goes on, which at 0.1 s a tick is about 1.5 s.
    if (loadNum <= kTicksBeforeHandOver) return;
    // Stopping the tick first ensures that openNext is not called again by a later one.
    unscheduleAllCallbacks();
    setTouchEnabled(false);
    OpJni::hiddenNativeAd();
    openNext();
}

bool vimo_LoadLayer::levelComesNext(int level, bool showGameOrLevel, bool showGiftLayer) {
    if (level < 1) return false;  // no level to open: the map
    if (level >= 6) return showGameOrLevel;
    return showGameOrLevel || showGiftLayer;
}

void vimo_LoadLayer::openNext() {
    const int level = UserData::sharedUserData()->currentLevel;
    Director& director = Director::instance();
    // The scene change happens at the end of this frame; the loading layer leaves with its scene.
    if (levelComesNext(level, vimo_ConfigCsvData::isShowGameOrLevel, vimo_ConfigCsvData::isShowGiftLayer)) {
        umeng::MobClickCpp::startLevel(std::to_string(level));
        director.replaceScene(vimo_StarScene::scene().get());
    } else {
        director.replaceScene(vimo_GuankaScene::scene().get());
    }
    if (level >= 6) OpJni::hiddenNativeAd();
}
