#include <gtest/gtest.h>

#include "LevelFixture.h"

#include <string>
#include <vector>

#include "engine/scene/TextLabel.h"
#include "level/vimo_Banner.h"
#include "level/vimo_LevelLeft.h"

// The moments of a level say what happens: a banner when the board is dealt again or the budget runs
// out, and the revive offer and the lose screen say what the level still wanted.
namespace leveltest {
namespace {

using Target = vimo_HappyLayer::TargetCount;

TEST(LevelLeftText, SaysWhatTheObjectiveStillWanted) {
    struct Case {
        const char* what;
        int targetType;
        int pointsMissing;
        std::vector<Target> targets;
        std::string want;
    };
    const Case cases[] = {
        {"points", vimo_HappyLayer::kScoreTarget, 1200, {}, "1200 more points"},
        {"one point", vimo_HappyLayer::kScoreTarget, 1, {}, "1 more point"},
        {"score met", vimo_HappyLayer::kScoreTarget, -40, {}, ""},
        {"one kind", vimo_HappyLayer::kCollectPieces, 0, {{"A", 10, 10, 9}}, "1 heart"},
        {"met kinds are left out",
         vimo_HappyLayer::kCollectPieces,
         0,
         {{"A", 5, 5, 2}, {"C", 3, 3, 3}, {"K", 4, 0, 0}},
         "3 hearts and 4 crates"},
        {"three kinds",
         vimo_HappyLayer::kCollectPieces,
         0,
         {{"E", 2, 0, 0}, {"D", 2, 0, 1}, {"J", 3, 0, 0}},
         "2 diamonds, 1 leaf and 3 strong crates"},
        {"cells", vimo_HappyLayer::kClearCells, 0, {{"G", 6, 2, 2}}, "4 sand cells"},
        {"arrived beyond what was wanted", vimo_HappyLayer::kCollectPieces, 0, {{"B", 3, 5, 5}}, ""},
        {"unknown key", vimo_HappyLayer::kClearCells, 0, {{"Q", 2, 0, 0}}, "2 tiles"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vimo_LevelLeft::describe(c.targetType, c.pointsMissing, c.targets), c.want) << c.what;
}

class SayWhatHappensTest : public LevelTest {
protected:
    // The text of the banner standing on the level layer now, "" when there is none.
    std::string banner() const {
        for (const auto& child : layer_->getChildren())
            if (auto* b = dynamic_cast<vimo_Banner*>(child.get())) return b->getText();
        return "";
    }
    // Runs frames until a banner shows (its text) or the time is up ("").
    std::string firstBanner(float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            const std::string text = banner();
            if (!text.empty()) return text;
            frames(1);
        }
        return "";
    }
    std::string leftTextOf(int dialogTag) const {
        engine::Node* dialog = game_->getChildByTag(dialogTag);
        if (!dialog) return "(no dialog)";
        std::vector<engine::Node*> todo{dialog};
        while (!todo.empty()) {
            engine::Node* n = todo.back();
            todo.pop_back();
            if (n->getName() == "leftText")
                if (auto* label = dynamic_cast<engine::TextLabel*>(n)) return label->getString();
            for (const auto& c : n->getChildren()) todo.push_back(c.get());
        }
        return "";
    }
};

TEST_F(SayWhatHappensTest, SpentMovesSayOutOfMovesAndTheReviveOfferSaysWhatWasLeft) {
    play(806);  // one move for 5000 points
    EXPECT_EQ(banner(), "");
    swap(4, 3, 4, 4);
    EXPECT_EQ(firstBanner(5), "Out of moves");
    seconds(vimo_Banner::kShowSeconds + 0.2f);
    EXPECT_EQ(banner(), "") << "the banner goes by itself";
    ASSERT_NE(game_->getChildByTag(vimo_StarScene::kRebornTag), nullptr);
    const int missing = layer_->getTargetScore() - layer_->getScore();
    EXPECT_EQ(leftTextOf(vimo_StarScene::kRebornTag),
              "Only " + std::to_string(missing) + " more points to go!");
}

TEST_F(SayWhatHappensTest, SpentSecondsSayOutOfTime) {
    play(804);  // twelve seconds for 5000 points; the clock starts with the first swap
    swap(4, 3, 4, 4);
    EXPECT_EQ(firstBanner(20), "Out of time");
}

TEST_F(SayWhatHappensTest, ADeadlockedBoardSaysItIsShuffled) {
    play(820);  // no two pieces of a kind share a line: no swap makes a run
    EXPECT_EQ(firstBanner(3), "No moves: shuffling");
}

TEST_F(SayWhatHappensTest, AMetObjectiveShowsNoOutOfMovesBanner) {
    play(803);  // one move for 60 points, which the run and its cascade reach
    swap(2, 2, 2, 3);
    for (int i = 0; i < 5 * 60; ++i) {
        ASSERT_NE(banner(), "Out of moves");
        frames(1);
    }
}

}  // namespace
}  // namespace leveltest
