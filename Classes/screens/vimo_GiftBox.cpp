/*
 * Offers a chest before a level and draws a random gift from it. Tapping the chest runs
 * palyGiftAnimation, which calls CreateGift; that draws a colour and a roll, records the gift in
 * the static fields of vimo_ConfigCsvData and shows it as a piece. After a delay a tap near the
 * piece discards it and draws again, overwriting the recorded gift. The play button closes the box
 * and goes to the loading screen, the close button only closes it.
 */
#include "screens/vimo_GiftBox.h"

#include "platform/GameRandom.h"

#include <cstdlib>
#include <string>

#include "board/vimo_Object.h"
#include "data/vimo_ConfigCsvData.h"
#include "data/vimo_LevelJsonData.h"
#include "data/vimo_ObjectCsvData.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ColorLayer.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TextAtlas.h"
#include "platform/OpJni.h"
#include "platform/ScreenFit.h"
#include "platform/vimo_EarController.h"
#include "player/UserData.h"
#include "screens/vimo_LoadLayer.h"

using namespace engine;

// One flag for all boxes. The timer started by CreateGift sets it, and flushBtn clears it when a
// redraw is spent.
bool vimo_GiftBox::Can_click_refresh = false;

namespace {}  // namespace

// Out of the 99 rolls from 0 to 98, H and V gifts take 35 each, X takes 25 and the colour ball 4.
// Within each kind the chance falls as the second number rises: H has 15, 12 and 8 rolls.
vimo_GiftBox::Gift vimo_GiftBox::giftForRoll(int r) {
    struct Band {
        int last;
        Gift gift;
    };
    // Row specials are the likeliest, colour balls the rarest; the upper bound of each band is inclusive.
    static const Band bands[] = {
        {14, {1, 1, SkillType::H, false}},     {26, {1, 2, SkillType::H, false}},
        {34, {1, 3, SkillType::H, false}},     {49, {2, 1, SkillType::V, false}},
        {61, {2, 2, SkillType::V, false}},     {69, {2, 3, SkillType::V, false}},
        {81, {3, 1, SkillType::X, false}},     {89, {3, 2, SkillType::X, false}},
        {94, {3, 3, SkillType::X, false}},     {97, {4, 1, SkillType::Caiqiu, true}},
        {98, {4, 2, SkillType::Caiqiu, true}},
    };
    // The first row whose bound is not below the roll wins, so the rows must stay in rising order.
    // A roll of 60 passes 14, 26, 34 and 49 and stops at 61, giving {2, 2, SkillType::V, false}.
    for (const Band& band : bands)
        if (r <= band.last) return band.gift;
    // Reached only by a roll above 98, which then gets the last row.
    return bands[std::size(bands) - 1].gift;
}

// The result has one entry per letter of kColours, in the same order, so its index is the colour
// number used by the draw. Keys longer than one letter, and letters outside kColours, are ignored;
// a colour counts as soon as it is listed.
std::vector<bool> vimo_GiftBox::presentColours(const std::vector<ObjProb>& spawns) {
    std::vector<bool> present(6, false);
    for (const ObjProb& p : spawns) {
        if (p.key.size() != 1) continue;
        const char* at = std::char_traits<char>::find(kColours, 6, p.key[0]);
        if (at) present[static_cast<size_t>(at - kColours)] = true;
    }
    return present;
}

RefPtr<vimo_GiftBox> vimo_GiftBox::create() {
    auto box = RefPtr<vimo_GiftBox>::adopt(new vimo_GiftBox());
    if (!box->init()) return nullptr;
    return box;
}

// The box is the way into a level: once it stands, the loading screen continues into the level, and the
// map arriving after a retry must not open another box.
bool vimo_GiftBox::init() {
    vimo_ConfigCsvData::isShowGameOrLevel = true;
    vimo_ConfigCsvData::isShowGiftLayer = false;
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

void vimo_GiftBox::onEnter() {
    Layer::onEnter();
    // Registered before the buttons' touch group, which is then served first at the same priority: the
    // buttons take their touches and the box takes every other one. The back key is the level map's: it
    // closes the box through closegiftbox.
    setTouchEnabled(true, kPriority, true);
    // The order matters: this loads the chest's armature file and the level data, addLayout then
    // settles chestY, and addChest needs both the armature and the height.
    preloadAnimations();
    const Size vs = Director::instance().getVisibleSize();
    addChild(ColorLayer::create(Color4B(0, 0, 0, 200), vs.width, vs.height).get());
    addLayout();
    addChest();
}

void vimo_GiftBox::preloadAnimations() {
    ArmatureDataManager& cache = ArmatureDataManager::instance();
    // The row with key "Z" is skipped; for the others field 18 has to hold the path of an armature
    // file.
    for (const OBJ& kind : vimo_ObjectCsvData::SharedGameObjData()->GetObjectData())
        if (kind.key() != "Z") cache.addArmatureFile(kind[18]);
    cache.addArmatureFile("vimo_effect/vimo_skillAnimation/vimo_skillAnimation.ExportJson");
    cache.addArmatureFile("vimo_effect/vimo_Light_skill/vimo_Light_skill.ExportJson");
    // The level's spawn weights tell which colours a gift may have.
    vimo_LevelJsonData::getInstance()->InitLveleData(UserData::sharedUserData()->currentLevel);
    cache.addArmatureFile("vimo_effect/vimo_libaohe1/vimo_libaohe1.ExportJson");
}

void vimo_GiftBox::addLayout() {
    const Size vs = Director::instance().getVisibleSize();
    // The middle of the screen is the fallback, so that the chest can still be placed when the
    // layout is missing. With the panel found, its fitted position replaces this value, less 20.
    chestY = vs.height / 2;
    RefPtr<ui::Widget> layout = ui::LayoutLoader::load(kLayout);
    if (!layout) return;
    // Fitted to the visible area, so the panel already stands where this screen's shape puts it.
    ScreenFit::fitLayout(layout.get());
    auto group = ui::TouchGroup::create();
    group->setTouchPriority(kPriority);
    group->addWidget(layout);
    uiLayer = group.get();
    addChild(group);
    if (ui::Widget* panel = ui::seekWidgetByName(layout, "play_panel")) chestY = panel->getPositionY() - 20;
    wireButtons(layout);
    if (auto* label = dynamic_cast<ui::TextAtlas*>(ui::seekWidgetByName(layout, "AtlasLabel_23")))
        label->setString(std::to_string(UserData::sharedUserData()->currentLevel));
}

void vimo_GiftBox::wireButtons(ui::Widget* root) {
    // Both buttons share buttonCallback; the last argument tells play (true) from close (false).
    playButton = ui::seekWidgetByName(root, "btn_ADplay");
    if (playButton) {
        playButton->setTag(kPlayTag);
        playButton->setVisible(true);
        playButton->setEnabled(true);
        playButton->addTouchEventListener(
            [this](ui::Widget* sender, ui::TouchEventType type) { buttonCallback(sender, type, true); });
    }
    if (ui::Widget* close = ui::seekWidgetByName(root, "btn_close")) {
        close->setTouchEnabled(true);
        close->addTouchEventListener(
            [this](ui::Widget* sender, ui::TouchEventType type) { buttonCallback(sender, type, false); });
    }
}

void vimo_GiftBox::addChest() {
    const Size vs = Director::instance().getVisibleSize();
    auto armature = Armature::create(kChestArmature);
    armature->play("vimo_libaohe_Static");
    const Size size = armature->getContentSize();
    // The armature sits centred in a plain node of its own size, and that node's size and position
    // are what touchesChest tests.
    auto container = Node::create();
    container->setContentSize(size);
    container->setAnchorPoint({0.5f, 0.5f});
    container->setPosition(vs.width / 2, chestY);
    armature->setPosition(size.width / 2, size.height / 2);
    container->addChild(armature);
    // A plain pointer, valid as long as the node is a child of the box. onTouchBegan sets it to
    // null when it removes the chest.
    chest = container.get();
    addChild(container);
}

// Looked up by tag each time, so no pointer can outlive a piece that flushBtn has removed. Null
// before the first draw and after a draw that gave nothing.
vimo_Object* vimo_GiftBox::getShownGift() const {
    return dynamic_cast<vimo_Object*>(getChildByTag(kGiftTag));
}

// Relies on the centred anchor set in addChest: the lower left corner lies half a size away from
// the position. A 200x100 chest at (320, 480) with scale 1 covers x 220 to 420 and y 430 to 530.
bool vimo_GiftBox::touchesChest(Vec2 p) const {
    const Size size = chest->getContentSize();
    const Vec2 origin = chest->getPosition() -
                        Vec2(size.width / 2 * chest->getScaleX(), size.height / 2 * chest->getScaleY());
    return Rect(origin, size).contains(p);
}

// The band spans the whole width and reaches 20 below and 60 above the piece. A piece 70 high at
// scale 2 is 140 high; centred at 480 it covers 410 to 550, and the band runs from 390 to 610.
bool vimo_GiftBox::touchesGiftBand(Vec2 p) const {
    const vimo_Object* gift = getShownGift();
    if (!gift) return false;
    const float height = gift->getContentSize().height * gift->getScaleY();
    const float bottom = gift->getPositionY() - height / 2 - 20;
    const Rect band(0, bottom, Director::instance().getVisibleSize().width, height + 80);
    return band.contains(p);
}

bool vimo_GiftBox::onTouchBegan(const Touch& t) {
    const Vec2 p = t.location;
    // The chest is dropped before the draw, so it opens once; later touches can only reach the
    // gift band.
    if (chest && touchesChest(p)) {
        chest->removeFromParent();
        chest = nullptr;
        palyGiftAnimation();
        return true;
    }
    if (touchesGiftBand(p)) flushBtn();
    return true;
}

// Serves both the opening of the chest and each redraw from flushBtn.
void vimo_GiftBox::palyGiftAnimation() {
    if (playButton) {
        playButton->setVisible(true);
        playButton->setEnabled(true);
    }
    vimo_EarController::shareSoundController()->effectSound("ui_open_chest");
    // The chest is open: the hint to tap it gives way to what the player got.
    if (uiLayer) {
        if (ui::Widget* hint = uiLayer->getWidgetByName("Image_hint")) hint->setVisible(false);
        if (ui::Widget* open = uiLayer->getWidgetByName("Image_hint_open")) open->setVisible(true);
    }
    const Size vs = Director::instance().getVisibleSize();
    auto burst = Armature::create(kChestArmature);
    burst->setPosition(vs.width / 2, chestY);
    // Each burst removes itself when its movement completes, so repeated redraws do not pile up
    // nodes.
    burst->setMovementListener([](Armature* a, MovementEventType type, const std::string&) {
        if (type == MovementEventType::Complete) a->removeFromParent();
    });
    burst->play("vimo_libaohe_Lizi", 0);
    addChild(burst, kBurstZOrder);
    CreateGift();
}

// A level without any of the six colours cannot take a coloured gift: the draw then ends without one.
bool vimo_GiftBox::drawColour(int& colour) {
    const std::vector<bool> present = presentColours(vimo_LevelJsonData::getInstance()->spawnChances);
    bool any = false;
    for (bool p : present) any = any || p;
    if (!any) {
        LOG_WARN("gift box: level %d spawns no colour piece, so no gift is drawn",
                 UserData::sharedUserData()->currentLevel);
        return false;
    }
    // Cutting the product to int gives 0 to 5, which needs unit() to stay below 1; a full 1 would
    // index past the six colours.
    colour = static_cast<int>(GameRandom::unit() * 6);
    LOG_DEBUG("randomColor %d", colour);
    // Draws again until the level has the colour. If only 1 and 4 are present, a 2 is rejected and
    // a 4 is kept. The check above guarantees at least one match; without it the loop could not
    // end. Spawn weights play no part in the choice.
    while (!present[static_cast<size_t>(colour)]) {
        colour = static_cast<int>(GameRandom::unit() * 6);
        LOG_DEBUG("randomColor2 %d", colour);
    }
    return true;
}

void vimo_GiftBox::CreateGift() {
    OpJni::giftAd();
    int colour = 0;
    // Without a colour the recorded gift stays as it was, nothing is shown and the redraw timer is
    // not started.
    if (!drawColour(colour)) return;
    // Yields 0 to 98, the range the bands cover: unit() at 0.5 gives 49.5, cut to 49, the last
    // roll of the fourth row.
    const int roll = static_cast<int>(GameRandom::unit() * 99);
    LOG_DEBUG("CreateGift  random value is  %d", roll);
    const Gift gift = giftForRoll(roll);
    vimo_ConfigCsvData::GameCanGift = true;
    vimo_ConfigCsvData::GameGiftCondType = colour;
    vimo_ConfigCsvData::GameGiftSkillType = gift.skillType;
    vimo_ConfigCsvData::GameGiftCount = gift.count;
    // A colour ball is shown as the piece "N" whatever colour was drawn, though that colour is
    // still recorded above.
    showGift(gift.colourBall ? std::string("N") : std::string(1, kColours[colour]), gift);
    scheduleOnce(
        "canRefresh", [](float) { Can_click_refresh = true; }, kRefreshDelay);
}

void vimo_GiftBox::showGift(const std::string& key, const Gift& gift) {
    const Size vs = Director::instance().getVisibleSize();
    auto piece = vimo_Object::create(0, 0, key, false);
    // By this point the gift is already recorded; only its picture is left out.
    if (!piece) return;
    piece->ChangeObjSkillType(gift.shown);
    piece->setScale(2.0f);
    piece->setPosition(vs.width / 3 + 25, chestY);
    addChild(piece, 0, kGiftTag);
    auto count = AtlasLabel::create(std::string(":").append(std::to_string(gift.count)),
                                    "UI/font/font_moves&time.png", 31, 47, '0');
    count->setAnchorPoint({0.5f, 0.5f});
    count->setScale(0.8f);
    // Children are placed in the piece's own coordinates and so share its scale of 2: on a screen
    // 640 wide the offset of 80 appears as 160, and the label's 0.8 as 1.6.
    count->setPosition(vs.width * 0.125f, 0);
    piece->addChild(count, 500);
    auto shine = Armature::create(kChestArmature);
    shine->play("vimo_libaohe_Shuaxin");
    shine->setPosition(piece->getContentSize().width / 2, -20);
    piece->addChild(shine, 502);
}

void vimo_GiftBox::flushBtn() {
    if (!Can_click_refresh) return;
    // The old piece goes first, because the new one takes the same tag and getShownGift must find
    // the new one.
    if (Node* shown = getChildByTag(kGiftTag)) shown->removeFromParent();
    // Cleared before the new draw, whose timer sets it again after kRefreshDelay. Quick taps
    // therefore get one redraw, not several.
    Can_click_refresh = false;
    palyGiftAnimation();
}

void vimo_GiftBox::buttonCallback(ui::Widget* sender, ui::TouchEventType type, bool isPlay) {
    switch (type) {
        case ui::TouchEventType::Began:
            // Remembers the resting scale, since the layout may give a button one other than 1:
            // 1.5 shrinks to 1.2 and returns to 1.5.
            pressedScale = sender->getScale();
            sender->runAction(ScaleTo::create(kPressTime, 0.8f * pressedScale).get());
            break;
        case ui::TouchEventType::Canceled:
            sender->runAction(ScaleTo::create(kPressTime, pressedScale).get());
            break;
        case ui::TouchEventType::Ended:
            sender->runAction(ScaleTo::create(kPressTime, pressedScale).get());
            if (isPlay) {
                play();
            } else {
                closegiftbox();
            }
            break;
        default:
            break;
    }
}

void vimo_GiftBox::play() {
    // The box may be destroyed when this call returns, as the reference held inside it ends there.
    // The lines after it therefore use only static members and must not touch fields of the box.
    closegiftbox();
    vimo_ConfigCsvData::isShowGameOrLevel = true;
    Director::instance().replaceScene(vimo_LoadLayer::scene().get());
}

void vimo_GiftBox::closegiftbox() {
    // Keeps the box alive while it detaches itself. The gift recorded in vimo_ConfigCsvData is not
    // withdrawn by closing.
    RefPtr<vimo_GiftBox> keep(this);
    vimo_EarController::shareSoundController()->effectSound("btnClick");
    setTouchEnabled(false);
    removeFromParent(true);
}
