#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "LevelFixture.h"
#include "board/vimo_LowGrid.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TextLabel.h"
#include "tutorial/UINameUtil.h"
#include "tutorial/vimo_GuideLayer.h"
#include "tutorial/vimo_TutorialManager.h"

namespace tutorialtest {

// Levels played with their tutorials. Real level 1 ships its own script; the fixture levels (801..)
// get scripts written for a test: the tutorial index and the scripts are restored or removed at the
// end, so other suites sharing the copied assets see the shipped tutorials only.
class TutorialTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        indexPath_ = root_ / "vimo_GameJSON" / "tutorial.json";
        std::ifstream in(indexPath_);
        originalIndex_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        UINameUtil::destroyInstance();
    }

    void TearDown() override {
        std::ofstream(indexPath_) << originalIndex_;
        for (const auto& p : written_) std::filesystem::remove(p);
        LevelTest::TearDown();
    }

    // Gives the fixture level a tutorial script (any text, broken ones included).
    void giveScript(int level, const std::string& script) {
        std::string index = originalIndex_;
        const std::string key = "\"vimo_TutorialLevelID\": [";
        const size_t at = index.find(key);
        ASSERT_NE(at, std::string::npos) << "the shipped index lost its level list";
        index.insert(at + key.size(), std::to_string(level) + ", ");
        std::ofstream(indexPath_) << index;
        char name[64];
        std::snprintf(name, sizeof name, "tutorial_%04d.json", level);
        const auto path = root_ / "vimo_GameJSON" / name;
        std::ofstream(path) << script;
        written_.push_back(path);
        vimo_TutorialManager::destroyInstance();
    }

    static std::string boardStep(const std::string& rows, const std::string& hint = "") {
        std::string s = "{\"disabledGemsArray\": [" + rows + "]";
        if (!hint.empty()) s += ", \"hintOverlay\": " + hint;
        return s + "}";
    }
    static std::string tapStep(const std::string& keys, const std::string& areas = "",
                               const std::string& extra = "") {
        return "{\"tapLayer\": {\"tutorialText\": [" + keys +
               "], \"panelPos\": {\"posX\": 360, \"posY\": 640}, \"panelSize\": {\"width\": 600, \"height\": "
               "300}, \"textColor\": {\"R\": 255, \"G\": 255, \"B\": 255}, \"fontSize\": 30, "
               "\"tutorialAreaType\": \"" +
               areas + "\"" + extra + "}}";
    }
    static std::string script(std::initializer_list<std::string> steps) {
        std::string s = "{\"steps\": [";
        bool first = true;
        for (const auto& step : steps) {
            if (!first) s += ", ";
            s += step;
            first = false;
        }
        return s + "]}";
    }

    vimo_TutorialManager* tutorial() { return vimo_TutorialManager::getInstance(); }
    engine::Node* hand() { return game_->getChildByTag(vimo_TutorialManager::kHandTag); }
    vimo_GuideLayer* page() {
        return dynamic_cast<vimo_GuideLayer*>(game_->getChildByTag(vimo_TutorialManager::kTapPageTag));
    }
    engine::Node* hintPanel() {
        engine::Layer* overlay = tutorial()->getOverlayLayer();
        return overlay ? overlay->getChildByTag(vimo_TutorialManager::kHintPanelTag) : nullptr;
    }
    // The board step's skip button (in a menu of the overlay), or null.
    engine::Node* skipButton() {
        engine::Layer* overlay = tutorial()->getOverlayLayer();
        if (!overlay) return nullptr;
        for (const auto& child : overlay->getChildren())
            if (engine::Node* skip = child->getChildByName("tutorialSkip")) return skip;
        return nullptr;
    }
    engine::Vec2 skipButtonCentre() {
        engine::Node* skip = skipButton();
        if (!skip) return {};
        const engine::Size s = skip->getContentSize();
        return skip->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    size_t overlayChildren() {
        engine::Layer* overlay = tutorial()->getOverlayLayer();
        return overlay ? overlay->getChildrenCount() : 0;
    }
    bool enabled(int row, int col) { return map_->getObj(row, col)->getIsEnabeled(); }

    void tap(engine::Vec2 at) {
        engine::Director::instance().queueTouchBegan(at);
        frames(1);
        engine::Director::instance().queueTouchEnded(at);
        frames(1);
    }
    // Opens the level and runs it to the frame in which the objective panel hands over to play.
    void startLevel(int level) {
        open(level);
        for (int i = 0; i < 600 && !game_->isGameStarted(); ++i) frames(1);
        ASSERT_TRUE(game_->isGameStarted());
    }
    engine::Vec2 cellOnScreen(int row, int col) {
        return map_->convertToWorldSpace(map_->positionOfItem(row, col));
    }

    // Whether the board takes a finger put down on that piece (and lifts it again).
    bool takesTouch(int row, int col) {
        const engine::Touch t = touchAt(row, col);
        const bool taken = map_->TouchBegan(t);
        map_->TouchEnded(t);
        return taken;
    }
    // Between the cases of one test: a new game on the same copied assets.
    void fresh() {
        TearDown();
        SetUp();
    }
    bool logged(const std::string& part) const {
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path indexPath_;
    std::string originalIndex_;
    std::vector<std::filesystem::path> written_;
};

}  // namespace tutorialtest
