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

// Pairs that fire without a run count their move too, even when the pair sets off nothing.
TEST_F(MatchLevelTest, SpecialPairsCountAMoveWithoutARun) {
    Level level;
    level.pieces = {"BCDEBC", "DEBCDE", "BCDEBC", "DEBCDE", "BCDEBN"};
    ASSERT_TRUE(openLevel(level));
    const int moves = happy()->getMovesLeft();
    at(1, 1)->ChangeObjSkillType(SkillType::H);
    at(1, 2)->ChangeObjSkillType(SkillType::HV);
    ASSERT_TRUE(settle());
    engine::RefPtr<vimo_Object> row = at(1, 1), cross = at(1, 2);
    swap(1, 1, 1, 2);  // a row special with a cross special: nothing happens
    EXPECT_EQ(happy()->getMovesLeft(), moves - 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(1, 2), row.get()) << "the pair stays exchanged";
    EXPECT_EQ(at(1, 1), cross.get());
    swap(4, 5, 4, 4);  // the colour ball with a removable piece
    EXPECT_EQ(happy()->getMovesLeft(), moves - 2);
    ASSERT_TRUE(settle());
}

TEST_F(MatchLevelTest, NoHintOnceTheLevelIsFinished) {
    Level level;
    level.pieces = {"BCDEBC", "DEBCDE", "BCDEBC", "DEACDE", "AACADB"};
    ASSERT_TRUE(openLevel(level));
    UserData::sharedUserData()->setisGameFinished(true);
    drainSounds();
    seconds(6.0f);
    EXPECT_EQ(count(drainSounds(), "tips"), 0);
    EXPECT_EQ(mode()->CheckGameStalemate(), 1) << "a finished level is never in a stalemate";
}
