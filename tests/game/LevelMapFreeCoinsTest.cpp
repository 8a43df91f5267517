#include "MenuFixture.h"
#include "screens/vimo_FreeGolds.h"

// The free-coins layer opened from the level map: its two reward buttons follow what the host can
// serve, a press asks the host, and the layer closes through its closing animation or the back key.
namespace menutest {
namespace {

class LevelMapFreeCoins : public MenuTest {
protected:
    vimo_FreeGolds* freeCoins() const {
        return running() ? dynamic_cast<vimo_FreeGolds*>(running()->getChildByTag(vimo_FreeGolds::kTag))
                         : nullptr;
    }
    vimo_FreeGolds* openFromMap() {
        showMap();
        tapWidget("btn_FreeCoins");
        seconds(0.15f);
        hostCalls();
        effects();
        return freeCoins();
    }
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
        EXPECT_EQ(effects().front(), "btnClick");
        EXPECT_NE(map(), nullptr);
    }
}

TEST_F(LevelMapFreeCoins, RewardButtonsAreEnabledExactlyWhenTheHostCanServeThem) {
    struct Case {
        bool video, offer;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        DesktopHost::instance().setAnswer("callIsVideoReady", c.video);
        DesktopHost::instance().setAnswer("hasOffer", c.offer);
        ASSERT_NE(openFromMap(), nullptr);
        EXPECT_EQ(button("btn_free")->isEnabled(), c.video) << c.video << c.offer;
        EXPECT_EQ(button("btn_offer")->isEnabled(), c.offer) << c.video << c.offer;
        // The host's answers change while the layer is open; a reward re-evaluates them.
        DesktopHost::instance().setAnswer("callIsVideoReady", !c.video);
        DesktopHost::instance().setAnswer("hasOffer", !c.offer);
        freeCoins()->RefreshOffer();
        EXPECT_EQ(button("btn_free")->isEnabled(), !c.video);
        EXPECT_EQ(button("btn_offer")->isEnabled(), !c.offer);
    }
}

TEST_F(LevelMapFreeCoins, OfferWallButtonAsksTheHostAndMarksTheRewardToCome) {
    DesktopHost::instance().setAnswer("hasOffer", true);
    engine::Settings::instance().setBool("VIDEO_GET_COINS", false);
    ASSERT_NE(openFromMap(), nullptr);
    tapWidget("btn_offer");
    seconds(0.15f);
    EXPECT_EQ(count(hostCalls(), "callOferrwallPlay"), 1);
    EXPECT_TRUE(engine::Settings::instance().getBool("VIDEO_GET_COINS"));
    EXPECT_NE(freeCoins(), nullptr) << "the layer stays open while the host shows the wall";
}

TEST_F(LevelMapFreeCoins, VideoWatchedFromTheLayerPaysItsCoinsAsAFreeCoinsReward) {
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
    tapWidget("btn_back");  // the map's back button, under the layer
    seconds(0.5f);
    EXPECT_NE(map(), nullptr);
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(LevelMapFreeCoins, BackKeyClosesOnlyTheLayerThenReturnsToTheMenu) {
    ASSERT_NE(openFromMap(), nullptr);
    engine::Director::instance().queueBackKey();
    seconds(2);
    EXPECT_EQ(freeCoins(), nullptr);
    EXPECT_NE(map(), nullptr);
    engine::Director::instance().queueBackKey();
    seconds(0.5f);
    EXPECT_NE(menu(), nullptr);
}

}  // namespace
}  // namespace menutest
