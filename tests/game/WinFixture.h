#pragma once

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "level/vimo_ReviveLayer.h"
#include "level/vimo_VictoryLayer.h"
#include "platform/DesktopHost.h"
#include "platform/OpJni.h"

namespace wintest {

// A level written by the test: every cell plain, the given pieces (never re-rolled), the objective of
// collecting three "A", and refills only of B..F so that no further "A" arrives.
struct WinLevel {
    int number = 851;
    int budgetKind = vimo_HappyLayer::kMoves;
    int budget = 5;
    std::vector<std::string> rows = {"DFBED", "EDFDE", "AACAF", "EBDBF", "ECFFC"};
    int mastery[3] = {30, 60, 90};
    // Cells whose piece carries an add-time charge.
    std::vector<std::pair<int, int>> timeCharged;
};

// Level play through the real scene, board and frame loop, up to the win and its screens.
class WinTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        DesktopHost::instance().reset();
        OpJni::drainHostCalls();
        // The rate prompt comes only where a test asks for it.
        engine::Settings::instance().setInt("HAVE_RATE_LEVEL", 1000);
    }

    void TearDown() override {
        DesktopHost::instance().reset();
        LevelTest::TearDown();
    }

    void write(const WinLevel& level) {
        std::string tiles, pieces, subjoin;
        for (size_t r = 0; r < level.rows.size(); ++r) {
            std::string t, p, s;
            for (size_t c = 0; c < level.rows[r].size(); ++c) {
                const char* sep = c ? "," : "";
                t += std::string(sep) + "\"X\"";
                const bool charged =
                    std::find(level.timeCharged.begin(), level.timeCharged.end(),
                              std::pair<int, int>(static_cast<int>(r), static_cast<int>(c))) !=
                    level.timeCharged.end();
                p += std::string(sep) + "\"" + level.rows[r][c] + (charged ? "#T" : "") + "\"";
                s += std::string(sep) + "\"@\"";
            }
            const char* sep = r ? "," : "";
            tiles += std::string(sep) + "[" + t + "]";
            pieces += std::string(sep) + "[" + p + "]";
            subjoin += std::string(sep) + "[" + s + "]";
        }
        std::ofstream out(root_ / "vimo_GuankaData" / (std::to_string(level.number) + ".json"));
        out << "{\"board\":{\"visibleSize\":{\"width\":" << level.rows[0].size()
            << ",\"height\":" << level.rows.size() << "},\"tiles\":[" << tiles << "],\"pieces\":[" << pieces
            << "],\"subjoin\":[" << subjoin << "]},\"Objective\":{\"levelTpye\":" << level.budgetKind
            << ",\"levelCondition\":" << level.budget
            << ",\"targetType\":2,\"target\":{\"A\":3}},\"gemSpawnChance\":{\"B\":1,\"C\":1,\"D\":1,\"E\":1,"
               "\"F\":1},\"ActionChance\":{\"B\":0,\"T\":0},\"levelMasteryScore1\":"
            << level.mastery[0] << ",\"levelMasteryScore2\":" << level.mastery[1]
            << ",\"levelMasteryScore3\":" << level.mastery[2] << "}";
    }

    // Writes and plays the level, then swaps (2,2)-(2,3) (or the given pair) to collect the three "A";
    // returns once the objective is found met.
    void winBySwap(const WinLevel& level, int r1 = 2, int c1 = 2, int r2 = 2, int c2 = 3) {
        write(level);
        play(level.number);
        swap(r1, c1, r2, c2);
        ASSERT_TRUE(runUntil([&] { return layer_->getPhase() != vimo_HappyLayer::Phase::Playing; }, 5))
            << "the objective was never found met";
        ASSERT_EQ(layer_->getPhase(), vimo_HappyLayer::Phase::Completed);
    }

    // Frames until the condition holds; false when `maxSeconds` pass first.
    template <class Condition>
    bool runUntil(Condition done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    bool dialogOpen(int tag) { return game_->getChildByTag(tag) != nullptr; }
    bool won() { return layer_->getPhase() == vimo_HappyLayer::Phase::Won; }

    vimo_VictoryLayer* winScreen() {
        return dynamic_cast<vimo_VictoryLayer*>(game_->getChildByTag(vimo_StarScene::kVictoryTag));
    }
    vimo_ReviveLayer* ratePrompt() {
        return dynamic_cast<vimo_ReviveLayer*>(game_->getChildByTag(vimo_StarScene::kReviveTag));
    }

    int specialsOnBoard() {
        int n = 0;
        for (int r = 0; r < map_->getRows(); ++r)
            for (int c = 0; c < map_->getCols(); ++c)
                if (vimo_Object* p = map_->getObj(r, c); p && p->getObjSkillType() != SkillType::Normal) ++n;
        return n;
    }

    // A finger taps the centre of the widget.
    void tapWidget(engine::ui::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        const engine::Size s = widget->getContentSize();
        const engine::Vec2 a = widget->getAnchorPoint();
        const engine::Vec2 p = widget->convertToWorldSpace({s.width * a.x, s.height * a.y});
        engine::Director::instance().queueTouchBegan(p);
        frames(1);
        engine::Director::instance().queueTouchEnded(p);
        frames(1);
    }

    static int calls(const std::vector<HostCall>& list, const std::string& name) {
        int n = 0;
        for (const HostCall& c : list) n += c.call == name;
        return n;
    }
    static int count(const std::vector<std::string>& list, const std::string& s) {
        int n = 0;
        for (const std::string& e : list) n += e == s;
        return n;
    }
};

}  // namespace wintest
