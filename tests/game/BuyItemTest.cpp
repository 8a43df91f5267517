#include <algorithm>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "data/vimo_ConfigCsvData.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/ui/TextAtlas.h"
#include "level/vimo_BuyItem.h"
#include "level/vimo_CreateSkill.h"
#include "level/vimo_GameStop.h"
#include "platform/DesktopHost.h"
#include "screens/vimo_FreeGolds.h"
#include "tests/support/CaseName.h"

using leveltest::LevelTest;

namespace {

constexpr int kLevel = 801;
constexpr PropsSpriteType kHammer = PropsSpriteType::Danxiao;
constexpr int kHammerPrice = 30;  // "chuizi" in the shipped configuration

class BuyItemTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        DesktopHost::instance().reset();
        // Reads the prices now, so that a price a test sets is not overwritten by the first read.
        vimo_ConfigCsvData::SharedConfigData();
        savedPrice_ = vimo_ConfigCsvData::gold[0];
    }
    void TearDown() override {
        vimo_ConfigCsvData::gold[0] = savedPrice_;
        DesktopHost::instance().reset();
        LevelTest::TearDown();
    }

    static void setFreeCoins(bool video, bool offer) {
        DesktopHost::instance().setAnswer("callIsVideoReady", video);
        DesktopHost::instance().setAnswer("hasOffer", offer);
    }
    static engine::Settings& store() { return engine::Settings::instance(); }
    static int hammers() { return store().getInt("PRO_1_CONT", -1); }
    static int gold() { return store().getInt("USER_GOLD", -1); }

    // Plays the level with no hammer left and that many coins.
    void playWithoutHammers(int coins) {
        play(kLevel);
        store().setInt("PRO_1_CONT", 0);
        map_->getPropButton(kHammer)->updatePropCnt(0);
        store().setInt("USER_GOLD", coins);
        effects();
    }

    engine::Vec2 buttonCentre(PropsSpriteType type) {
        vimo_CreateSkill* button = map_->getPropButton(type);
        return button->getParent()->convertToWorldSpace(button->getPosition());
    }

    // A finger lands on the prop button and lifts at once.
    void tapProp(PropsSpriteType type) {
        const engine::Vec2 p = buttonCentre(type);
        engine::Director::instance().queueTouchBegan(p);
        frames(1);
        engine::Director::instance().queueTouchEnded(p);
        frames(1);
    }

    // Taps a widget of the top-most layout and waits until its release and its busy time are over.
    void tapWidget(const std::string& name) {
        engine::Vec2 p;
        ASSERT_TRUE(vimo_ScriptGame::widgetCentre(name, p)) << name;
        engine::Director::instance().queueTouchBegan(p);
        frames(1);
        engine::Director::instance().queueTouchEnded(p);
        seconds(vimo_BuyItem::kBusyTime + 0.1f);
    }

    vimo_BuyItem* dialog() const {
        return dynamic_cast<vimo_BuyItem*>(game_->getChildByTag(vimo_StarScene::kBuyItemTag));
    }
    engine::ui::Widget* widget(const char* name) const {
        vimo_BuyItem* d = dialog();
        return d && d->getUiLayer() ? d->getUiLayer()->getWidgetByName(name) : nullptr;
    }
    std::string atlasText(const char* name) const {
        auto* label = dynamic_cast<engine::ui::TextAtlas*>(widget(name));
        return label ? label->getString() : "<missing>";
    }
    engine::Node* freeCoinsScreen() const {
        return engine::Director::instance().getRunningScene()->getChildByTag(vimo_BuyItem::kFreeGoldsTag);
    }

    // Opens the hammer's dialog and checks that it stands over the paused level.
    void openHammerDialog() {
        tapProp(kHammer);
        ASSERT_NE(dialog(), nullptr) << "a touch on a hammer button with none left opens the dialog";
        ASSERT_TRUE(game_->isPaused());
    }

    int savedPrice_ = 0;
};

// Dragging the last hammer onto a piece uses it; the button then shows the plus sign, and its next touch
// offers a hammer for sale instead of picking one up.
TEST_F(BuyItemTest, LastPropUsedShowsPlusSignAndNextTouchOpensTheDialog) {
    play(kLevel);
    store().setInt("PRO_1_CONT", 1);
    vimo_CreateSkill* button = map_->getPropButton(kHammer);
    button->updatePropCnt(0);
    ASSERT_TRUE(button->getBadge()->isVisible());

    engine::Director& d = engine::Director::instance();
    const engine::Vec2 start = buttonCentre(kHammer);
    // The hammer strikes 20 points below the finger, a quarter button left and half a button down.
    const engine::Size size = button->getContentSize();
    const engine::Vec2 target = centre(2, 2) + engine::Vec2{size.width * 0.25f, size.height * 0.5f + 20};
    d.queueTouchBegan(start);
    frames(1);
    ASSERT_NE(map_->getDragIcon(), nullptr);
    for (int i = 1; i <= 6; ++i) {
        d.queueTouchMoved(start + (target - start) * (i / 6.0f));
        frames(1);
    }
    d.queueTouchEnded(target);
    frames(1);
    ASSERT_EQ(hammers(), 0) << "the hammer was used";
    ASSERT_TRUE(settle());
    EXPECT_FALSE(button->getBadge()->isVisible());
    EXPECT_TRUE(button->getPlusSign()->isVisible());

    tapProp(kHammer);
    vimo_BuyItem* opened = dialog();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getParent(), game_);
    EXPECT_EQ(opened->getZOrder(), vimo_StarScene::kBuyItemZ);
    EXPECT_EQ(opened->getKind(), 1);
    EXPECT_EQ(vimo_BuyItem::m_propSprite, button);
    EXPECT_TRUE(game_->isPaused());
    EXPECT_EQ(map_->getDragIcon(), nullptr) << "no hammer is picked up";
    // The dialog appears in the dump's dialogs.
    EXPECT_NE(vimo_ScriptGame::dialogsJson().find("5566"), std::string::npos);
}

// A button that still has props starts a drag; no dialog.
TEST_F(BuyItemTest, ButtonWithPropsLeftStartsADragNotADialog) {
    play(kLevel);
    store().setInt("PRO_1_CONT", 2);
    engine::Director::instance().queueTouchBegan(buttonCentre(kHammer));
    frames(1);
    EXPECT_NE(map_->getDragIcon(), nullptr);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(game_->isPaused());
}

// What one press of the buy button does, for prices and balances around the charge. A listed price of 0
// is shown as 0 but costs 10.
struct BuyChargesThePriceOrNothingCase {
    const char* name;
    int listedPrice;
    int coins;
    const char* shownPrice;
    int coinsAfter;
    int hammersAfter;
    bool bought;
};
const BuyChargesThePriceOrNothingCase kBuyChargesThePriceOrNothing[] = {
    {"exactly the price", kHammerPrice, kHammerPrice, "30", 0, 1, true},
    {"more than the price", kHammerPrice, 45, "30", 15, 1, true},
    {"free listing costs ten", 0, 10, "0", 0, 1, true},
    {"free listing, nine coins", 0, 9, "0", 9, 0, false},
};
class BuyChargesThePriceOrNothing : public BuyItemTest,
                                    public ::testing::WithParamInterface<BuyChargesThePriceOrNothingCase> {};

TEST_P(BuyChargesThePriceOrNothing, EachCase) {
    const auto& c = GetParam();
    setFreeCoins(false, false);
    vimo_ConfigCsvData::gold[0] = c.listedPrice;
    playWithoutHammers(c.coins);
    openHammerDialog();
    EXPECT_EQ(atlasText("AtlasLabel_321"), c.shownPrice);
    EXPECT_EQ(atlasText("AtlasLabel_coins"), std::to_string(c.coins));
    tapWidget("reborn_btn_buy");
    EXPECT_EQ(gold(), c.coinsAfter);
    EXPECT_EQ(hammers(), c.hammersAfter);
    EXPECT_EQ(dialog() == nullptr, c.bought);
    EXPECT_EQ(game_->isPaused(), !c.bought);
    EXPECT_EQ(freeCoinsScreen(), nullptr);
    if (c.bought) {
        EXPECT_TRUE(map_->getPropButton(kHammer)->getBadge()->isVisible());
        EXPECT_EQ(map_->getPropButton(kHammer)->getCountLabel()->getString(), "1");
        const std::vector<std::string> played = effects();
        EXPECT_NE(std::find(played.begin(), played.end(), "goldDeduction"), played.end());
    }
}

INSTANTIATE_TEST_SUITE_P(BuyItemTest, BuyChargesThePriceOrNothing,
                         ::testing::ValuesIn(kBuyChargesThePriceOrNothing), testsupport::NamedCase());

// Short of coins, the buy button works only when free coins can be earned; then it leads to the
// free-coins screen over the dialog, and the level stays paused beneath both.
struct ShortOfCoinsTheBuyButtonLeadsToFreeCoinsOrIsDisabledCase {
    bool video;
    bool offer;
};
const ShortOfCoinsTheBuyButtonLeadsToFreeCoinsOrIsDisabledCase
    kShortOfCoinsTheBuyButtonLeadsToFreeCoinsOrIsDisabled[] = {{false, false}, {true, false}, {false, true}};
class ShortOfCoinsTheBuyButtonLeadsToFreeCoinsOrIsDisabled
    : public BuyItemTest,
      public ::testing::WithParamInterface<ShortOfCoinsTheBuyButtonLeadsToFreeCoinsOrIsDisabledCase> {};

TEST_P(ShortOfCoinsTheBuyButtonLeadsToFreeCoinsOrIsDisabled, EachCase) {
    const auto& c = GetParam();
    setFreeCoins(c.video, c.offer);
    playWithoutHammers(kHammerPrice - 1);
    openHammerDialog();
    const bool canEarn = c.video || c.offer;
    ASSERT_NE(widget("reborn_btn_buy"), nullptr);
    EXPECT_EQ(widget("reborn_btn_buy")->isEnabled(), canEarn);
    const engine::Color3B tint = widget("reborn_btn_buy")->getDisplayedColor();
    EXPECT_EQ(tint == engine::Color3B::white(), canEarn) << "only a disabled button is dimmed";
    store().setBool("BUY_GOLD_LAYER_COLOR", true);
    tapWidget("reborn_btn_buy");
    EXPECT_EQ(gold(), kHammerPrice - 1);
    EXPECT_EQ(hammers(), 0);
    EXPECT_NE(dialog(), nullptr) << "the dialog stays open";
    EXPECT_TRUE(game_->isPaused());
    engine::Node* coins = freeCoinsScreen();
    EXPECT_EQ(coins != nullptr, canEarn);
    if (coins) {
        EXPECT_NE(dynamic_cast<vimo_FreeGolds*>(coins), nullptr);
        EXPECT_EQ(coins->getZOrder(), vimo_BuyItem::kFreeGoldsZ);
        EXPECT_FALSE(store().getBool("BUY_GOLD_LAYER_COLOR", true));
    }
}

INSTANTIATE_TEST_SUITE_P(BuyItemTest, ShortOfCoinsTheBuyButtonLeadsToFreeCoinsOrIsDisabled,
                         ::testing::ValuesIn(kShortOfCoinsTheBuyButtonLeadsToFreeCoinsOrIsDisabled));

// Coins earned after the dialog opened do not show on it, but a purchase counts them.
TEST_F(BuyItemTest, PurchaseUsesTheStoredBalanceNotTheShownOne) {
    setFreeCoins(true, false);
    playWithoutHammers(0);
    openHammerDialog();
    store().setInt("USER_GOLD", kHammerPrice);
    EXPECT_EQ(atlasText("AtlasLabel_coins"), "0");
    tapWidget("reborn_btn_buy");
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(hammers(), 1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(freeCoinsScreen(), nullptr);
}

// The coins button opens the free-coins screen when coins can be earned, and does nothing otherwise.
class CoinsButtonOpensFreeCoinsOnlyWhenTheyCanBeEarned : public BuyItemTest,
                                                         public ::testing::WithParamInterface<bool> {};

TEST_P(CoinsButtonOpensFreeCoinsOnlyWhenTheyCanBeEarned, EachCase) {
    const bool video = GetParam();
    setFreeCoins(video, false);
    playWithoutHammers(100);
    openHammerDialog();
    tapWidget("btn_coins");
    EXPECT_EQ(freeCoinsScreen() != nullptr, video);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_TRUE(game_->isPaused());
}

INSTANTIATE_TEST_SUITE_P(BuyItemTest, CoinsButtonOpensFreeCoinsOnlyWhenTheyCanBeEarned, ::testing::Bool());

// Once the free-coins screen has closed, the dialog beneath it takes its buttons' touches again and
// the level stays paused until the dialog itself closes.
TEST_F(BuyItemTest, DialogAnswersAgainAfterTheFreeCoinsScreenCloses) {
    setFreeCoins(true, false);
    playWithoutHammers(0);
    openHammerDialog();
    tapWidget("btn_coins");
    ASSERT_NE(freeCoinsScreen(), nullptr);
    tapWidget("btn_close");
    seconds(2);
    ASSERT_EQ(freeCoinsScreen(), nullptr);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(game_->isPaused());
    tapWidget("item_btn_close");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(game_->isPaused());
}

// Closing buys nothing and resumes the level, which takes a touch on its board again.
TEST_F(BuyItemTest, CloseResumesTheLevelWithoutBuying) {
    playWithoutHammers(100);
    openHammerDialog();
    tapWidget("item_btn_close");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(game_->isPaused());
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(hammers(), 0);
    const std::vector<std::string> played = effects();
    EXPECT_NE(std::find(played.begin(), played.end(), "btnClick"), played.end());
    const std::string before = kindAt(2, 3);
    swap(2, 2, 2, 3);
    ASSERT_TRUE(settle());
    EXPECT_NE(kindAt(2, 3), before) << "the board takes a swap again";
}

// While the dialog stands the back key neither closes it nor opens the pause screen, and the board
// refuses a swap.
TEST_F(BuyItemTest, BackKeyAndBoardTouchesAreIgnoredWhileOpen) {
    playWithoutHammers(100);
    openHammerDialog();
    engine::Director::instance().queueBackKey();
    frames(2);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kGameStopTag), nullptr);
    EXPECT_TRUE(game_->isPaused());
    tapProp(kHammer);
    EXPECT_EQ(game_->getChildByTag(vimo_StarScene::kBuyItemTag), dialog());
    int dialogs = 0;
    for (const auto& child : game_->getChildren())
        if (child->getTag() == vimo_StarScene::kBuyItemTag) ++dialogs;
    EXPECT_EQ(dialogs, 1) << "a second touch opens no second dialog";
}

}  // namespace
