/*
 * Drives the free-coins layer through real taps, back keys and timed frames, with the host's
 * replies scripted beforehand through DesktopHost. The first fixture opens the layer from the map
 * and looks up its buttons; the second derives from it and adds the reward popup and the map's
 * coin label. A test sets the host's answers and stored numbers, opens the layer, acts, then lets
 * time pass before it reads the scene, the settings and the recorded host calls and sound effects.
 * Those records are emptied on opening, so later counts cover only the test's own action.
 */
#include "MenuFixture.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/ui/TextAtlas.h"
#include "platform/UiPress.h"
#include "screens/vimo_FeedBackLayer.h"
#include "screens/vimo_FreeGolds.h"

// The free-coins layer opened from the level map: its two reward buttons follow what the host can
// serve, a press asks the host, and the layer closes through its closing animation or the back key.
namespace menutest {
namespace {

// A button that cannot be pressed is dimmed: the layouts' disabled pictures are their normal ones.
inline bool looksDisabled(const engine::ui::Widget* w) {
    // Compares the three channels exactly, so a widget with any other tint counts as lit. The
    // widget must not be null.
    const engine::Color3B c = w->getColor();
    return c.r == UiPress::kDisabledTint.r && c.g == UiPress::kDisabledTint.g &&
           c.b == UiPress::kDisabledTint.b;
}

class LevelMapFreeCoins : public MenuTest {
protected:
    // Looks the layer up afresh on every call, since closing it or changing the scene leaves an
    // old pointer dangling. Null means no running scene or no such layer on it.
    vimo_FreeGolds* freeCoins() const {
        return running() ? dynamic_cast<vimo_FreeGolds*>(running()->getChildByTag(vimo_FreeGolds::kTag))
                         : nullptr;
    }
    // Returns null when the tap opened nothing, so callers assert on the result before they touch
    // a button. The two results thrown away drop the calls and sounds caused by opening.
    vimo_FreeGolds* openFromMap() {
        showMap();
        tapWidget("btn_FreeCoins");
        seconds(0.15f);
        hostCalls();
        effects();
        return freeCoins();
    }
    // Dereferences the layer unchecked: call it only while the layer is known to be open.
    engine::ui::Widget* button(const char* name) const {
        return freeCoins()->getUiLayer()->getWidgetByName(name);
    }
};

TEST_F(LevelMapFreeCoins, CoinButtonsOfTheMapOpenTheLayerOverIt) {
    for (const char* widget : {"btn_FreeCoins", "btn_coins"}) {
        showMap();
        effects();
        tapWidget(widget);
        seconds(0.15f);
        ASSERT_NE(freeCoins(), nullptr) << widget;
        EXPECT_EQ(freeCoins()->getZOrder(), 1000);
        EXPECT_EQ(freeCoins()->touchPriority(), -1280);
        EXPECT_EQ(count(effects(), "btnClick"), 1);
        EXPECT_NE(map(), nullptr);
    }
}

TEST_F(LevelMapFreeCoins, WithNoVideoAndNoOfferTheCoinCounterDoesNotReact) {
    // Both answers have to be false here; either one alone is enough to open the layer, as the
    // cases of the next test show.
    DesktopHost::instance().setAnswer("callIsVideoReady", false);
    DesktopHost::instance().setAnswer("hasOffer", false);
    showMap();
    tapWidget("btn_coins");
    seconds(0.5f);
    EXPECT_EQ(freeCoins(), nullptr);
    EXPECT_FALSE(map()->isBusy());
}

TEST_F(LevelMapFreeCoins, RewardButtonsAreEnabledExactlyWhenTheHostCanServeThem) {
    struct Case {
        bool video, offer;
    };
    // The pair false, false is left out because the layer would not open and the assertion below
    // would stop the test.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        DesktopHost::instance().setAnswer("callIsVideoReady", c.video);
        DesktopHost::instance().setAnswer("hasOffer", c.offer);
        ASSERT_NE(openFromMap(), nullptr);
        EXPECT_EQ(button("btn_free")->isEnabled(), c.video) << c.video << c.offer;
        EXPECT_EQ(button("btn_offer")->isEnabled(), c.offer) << c.video << c.offer;
        EXPECT_EQ(looksDisabled(button("btn_free")), !c.video);
        EXPECT_EQ(looksDisabled(button("btn_offer")), !c.offer);
        // The host's answers change while the layer is open; a reward re-evaluates them.
        DesktopHost::instance().setAnswer("callIsVideoReady", !c.video);
        DesktopHost::instance().setAnswer("hasOffer", !c.offer);
        // Takes the flipped answers over into the open layer. In the case true, false the video
        // button goes from lit to dimmed and the offer button from dimmed to lit.
        freeCoins()->RefreshOffer();
        EXPECT_EQ(button("btn_free")->isEnabled(), !c.video);
        EXPECT_EQ(button("btn_offer")->isEnabled(), !c.offer);
        EXPECT_EQ(looksDisabled(button("btn_offer")), c.offer) << "dimmed and lit again as the host answers";
    }
}

TEST_F(LevelMapFreeCoins, OfferWallButtonAsksTheHostAndMarksTheRewardToCome) {
    DesktopHost::instance().setAnswer("hasOffer", true);
    // Cleared first, so that finding it true afterwards can only come from the press.
    engine::Settings::instance().setBool("VIDEO_GET_COINS", false);
    ASSERT_NE(openFromMap(), nullptr);
    tapWidget("btn_offer");
    seconds(0.15f);
    EXPECT_EQ(count(hostCalls(), "callOferrwallPlay"), 1);
    EXPECT_TRUE(engine::Settings::instance().getBool("VIDEO_GET_COINS"));
    EXPECT_NE(freeCoins(), nullptr) << "the layer stays open while the host shows the wall";
}

TEST_F(LevelMapFreeCoins, VideoWatchedFromTheLayerPaysItsCoinsAsAFreeCoinsReward) {
    // A static total that outlives a single test; from zero, the 20 below is this video's payment
    // alone.
    OpJni::_coinsReward = 0;
    ASSERT_NE(openFromMap(), nullptr);
    tapWidget("btn_free");
    seconds(0.15f);
    EXPECT_EQ(count(hostCalls(), "callVideoPlay"), 1);
    // The desktop host pays 20 coins at once; without the mark the bridge would take it for a revive.
    EXPECT_EQ(OpJni::_coinsReward, 20);
    EXPECT_FALSE(engine::Settings::instance().getBool("VIDEO_GET_COINS")) << "the reward used the mark up";
    EXPECT_NE(freeCoins(), nullptr);
}

TEST_F(LevelMapFreeCoins, CloseButtonRemovesTheLayerWhenItsClosingAnimationEnds) {
    ASSERT_NE(openFromMap(), nullptr);
    tapWidget("btn_close");
    seconds(0.15f);
    EXPECT_NE(freeCoins(), nullptr) << "still closing";
    seconds(2);
    EXPECT_EQ(freeCoins(), nullptr);
    EXPECT_EQ(count(hostCalls(), "hiddenIcon"), 1);
    EXPECT_NE(map(), nullptr);
}

TEST_F(LevelMapFreeCoins, TouchesOutsideTheButtonsReachNothingBelow) {
    ASSERT_NE(openFromMap(), nullptr);
    // Had the tap gone through, the menu would be up within this half second.
    tapWidget("btn_back");  // the map's back button, under the layer
    seconds(0.5f);
    EXPECT_NE(map(), nullptr);
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(LevelMapFreeCoins, BackKeyClosesOnlyTheLayerThenReturnsToTheMenu) {
    ASSERT_NE(openFromMap(), nullptr);
    engine::Director::instance().queueBackKey();
    // Long enough for the closing animation to end, so the second key press meets the bare map.
    seconds(2);
    EXPECT_EQ(freeCoins(), nullptr);
    EXPECT_NE(map(), nullptr);
    engine::Director::instance().queueBackKey();
    seconds(0.5f);
    EXPECT_NE(menu(), nullptr);
}

}  // namespace
}  // namespace menutest

namespace menutest {
namespace {

class LevelMapReward : public LevelMapFreeCoins {
protected:
    vimo_FeedBackLayer* popup() const {
        if (!running()) return nullptr;
        // Searches by type instead of by tag and takes the first match; null once the popup has
        // gone.
        for (const auto& child : running()->getChildren())
            if (auto* p = dynamic_cast<vimo_FeedBackLayer*>(child.get())) return p;
        return nullptr;
    }
    std::string coinLabel() const {
        // A missing label gives an empty string, so a comparison fails instead of crashing. The
        // map itself must be showing.
        auto* label =
            dynamic_cast<engine::ui::TextAtlas*>(map()->getUiLayer()->getWidgetByName("AtlasLabel_coins"));
        return label ? label->getString() : "";
    }
};

TEST_F(LevelMapReward, VideoRewardIsCreditedAfterASecondShownOnTheMapAndGoneAtFour) {
    engine::Settings::instance().setInt("USER_GOLD", 50);
    ASSERT_NE(openFromMap(), nullptr);
    tapWidget("btn_free");  // the desktop host pays 20 coins for the video at once
    seconds(0.15f);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getZOrder(), vimo_FeedBackLayer::kZOrder);
    // Brings the time since the tap to about 0.95 seconds, just short of the credit; the next 0.2
    // passes it (50 + 20 = 70), and the last 3.1 ends near 4.25, past the popup's four seconds.
    seconds(0.8f);
    EXPECT_EQ(engine::Settings::instance().getInt("USER_GOLD", 0), 50) << "not before the first second";
    seconds(0.2f);
    EXPECT_EQ(engine::Settings::instance().getInt("USER_GOLD", 0), 70);
    EXPECT_EQ(coinLabel(), "70");
    ASSERT_NE(popup()->getPanel(), nullptr);
    bool readsAmount = false;
    // Each AtlasLabel overwrites the flag, so the last one among the panel's children decides.
    for (const auto& child : popup()->getPanel()->getChildren())
        if (auto* label = dynamic_cast<engine::AtlasLabel*>(child.get()))
            readsAmount = label->getString() == ":20";
    EXPECT_TRUE(readsAmount);
    EXPECT_EQ(count(effects(), "goldDeduction"), 1);
    seconds(3.1f);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(engine::Settings::instance().getInt("USER_GOLD", 0), 70) << "credited once";
}

TEST_F(LevelMapReward, RewardReevaluatesTheOpenLayersButtonsAtTheFirstSecond) {
    ASSERT_NE(openFromMap(), nullptr);
    tapWidget("btn_free");
    seconds(0.15f);
    DesktopHost::instance().setAnswer("callIsVideoReady", false);
    DesktopHost::instance().setAnswer("hasOffer", true);
    // Still enabled although the host now says no: the buttons keep their state until the reward
    // refreshes them.
    EXPECT_TRUE(button("btn_free")->isEnabled());
    seconds(1);
    EXPECT_FALSE(button("btn_free")->isEnabled());
    EXPECT_TRUE(button("btn_offer")->isEnabled());
}

TEST_F(LevelMapReward, PopupGoneBeforeItsFirstSecondCreditsNothing) {
    engine::Settings::instance().setInt("USER_GOLD", 50);
    ASSERT_NE(openFromMap(), nullptr);
    tapWidget("btn_free");
    seconds(0.15f);
    // Without this check the unchanged balance below would also pass if no reward had ever
    // arrived.
    ASSERT_NE(popup(), nullptr);
    showMenu();  // the scene is replaced
    seconds(2);
    EXPECT_EQ(engine::Settings::instance().getInt("USER_GOLD", 0), 50);
}

TEST_F(LevelMapReward, PopupTakesTheBackKeyAndDoesNothing) {
    ASSERT_NE(openFromMap(), nullptr);
    tapWidget("btn_free");
    seconds(0.15f);
    ASSERT_NE(popup(), nullptr);
    engine::Director::instance().queueBackKey();
    // About 0.65 seconds after the tap the popup is still up, well within its four seconds.
    seconds(0.5f);
    EXPECT_NE(freeCoins(), nullptr) << "the back key went to the popup, which does nothing";
    EXPECT_NE(map(), nullptr);
}

}  // namespace
}  // namespace menutest
