// The match engine seen from the level layer: moves counted when a swap is accepted, the points the
// level receives for a run, and a board that no reshuffle can save ending the level as lost.

#include "level/vimo_HappyLayer.h"
#include "level/vimo_StarScene.h"
#include "tests/game/MatchFixture.h"

class MatchLevelTest : public MatchFixture {
protected:
    // The whole game scene of the level, played past its objective panel.
    bool openLevel(const Level& level) {
        writeLevel(level);
        UserData::sharedUserData()->currentLevel = kLevel;
        auto scene = vimo_StarScene::scene();
        engine::Director::instance().runWithScene(scene.get());
        auto* game = static_cast<vimo_StarScene*>(scene->getChildByTag(vimo_StarScene::kTag));
        if (!game || !game->getMap()) return false;
        game_ = game;
        map_ = game->getMap();
        for (int i = 0; i < 60 * 10 && happy()->getPhase() != vimo_HappyLayer::Phase::Playing; ++i) frame();
        return happy()->getPhase() == vimo_HappyLayer::Phase::Playing && settle();
    }
    vimo_HappyLayer* happy() const { return game_->getHappyLayer(); }

    vimo_StarScene* game_ = nullptr;
};

TEST_F(MatchLevelTest, SwapCountsOneMoveTheMomentItIsAcceptedAndNoneWhenItSlidesBack) {
    Level level;
    level.pieces = {"BCDEBC", "DEBCDE", "BCDEBC", "DEACDE", "AACADB"};
    ASSERT_TRUE(openLevel(level));
    const int moves = happy()->getMovesLeft();
    swap(0, 0, 0, 1);  // no run
    EXPECT_EQ(happy()->getMovesLeft(), moves);
    ASSERT_TRUE(settle());
    swap(3, 2, 4, 2);  // makes a run of four
    EXPECT_EQ(happy()->getMovesLeft(), moves - 1) << "counted before any piece has moved";
    ASSERT_TRUE(settle());
    EXPECT_EQ(happy()->getMovesLeft(), moves - 1);
}

// The anchor of a run of four starts its removal, and reports its points, while the scan is still
// marking the run: it must already carry the run's points.
TEST_F(MatchLevelTest, RunOfFourReportsFifteenPointsForEveryPieceIncludingTheAnchor) {
    Level level;
    level.pieces = {"BCDEBC", "DEBCDE", "BCDEBC", "DEACDE", "AACADB"};
    ASSERT_TRUE(openLevel(level));
    const int before = happy()->getScore();
    swap(3, 2, 4, 2);
    frames(14);  // the swap and the scan; every removal of the run has started and reported
    EXPECT_EQ(happy()->getScore() - before, 4 * 15);
}

TEST_F(MatchLevelTest, BoardThatNoReshuffleCanSaveEndsTheLevelAsLost) {
    Level level;
    level.pieces = {"ABC", "DEF"};
    writeLevel(level);
    UserData::sharedUserData()->currentLevel = kLevel;
    auto scene = vimo_StarScene::scene();
    engine::Director::instance().runWithScene(scene.get());
    game_ = static_cast<vimo_StarScene*>(scene->getChildByTag(vimo_StarScene::kTag));
    ASSERT_NE(game_, nullptr);
    map_ = game_->getMap();
    for (int i = 0; i < 60 * 10 && happy()->getPhase() == vimo_HappyLayer::Phase::Intro; ++i) frame();
    ASSERT_EQ(happy()->getPhase(), vimo_HappyLayer::Phase::Playing);
    seconds(4.0f);
    EXPECT_TRUE(mode()->getIsDeadlocked());
    EXPECT_TRUE(happy()->isOutOfBudget());
    EXPECT_NE(happy()->getPhase(), vimo_HappyLayer::Phase::Playing) << "the state check ends the level";
}
