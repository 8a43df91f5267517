/*
 * Feeds broken tutorial index files to the tutorial manager and expects it to come up with no
 * tutorial levels.
 */
#include <gtest/gtest.h>

#include "tests/game/DataFixture.h"
#include "tutorial/vimo_TutorialManager.h"

namespace {

struct BadIndex {
    const char* name;
    std::string content;
};

class MalformedTutorialIndex : public DataFixture, public ::testing::WithParamInterface<BadIndex> {
protected:
    void TearDown() override {
        // The manager is a singleton, so one left alive would carry this index into the next test.
        vimo_TutorialManager::destroyInstance();
        DataFixture::TearDown();
    }
};

// A broken index gives no level a tutorial; the game keeps running.
TEST_P(MalformedTutorialIndex, GivesNoLevelATutorialAndNeverCrashes) {
    write("vimo_GameJSON/tutorial.json", GetParam().content);
    // Forces getInstance to build a manager after the bad file is written.
    vimo_TutorialManager::destroyInstance();
    vimo_TutorialManager* manager = vimo_TutorialManager::getInstance();
    // Several contents mention a 1, as a bare number, a text or part of a cut-off array, and none
    // of them may count as level 1.
    EXPECT_FALSE(manager->isHasToutorial(1));
    EXPECT_FALSE(manager->isHasToutorial(0));
}

// The 100000 brackets would exhaust the stack of a parser that recurses without a depth limit.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedTutorialIndex,
    ::testing::Values(BadIndex{"Empty", ""}, BadIndex{"NotJson", "vimo_TutorialLevelID"},
                      BadIndex{"RootArray", "[1, 2]"},
                      BadIndex{"LevelsNotArray", R"({"vimo_TutorialLevelID": 1})"},
                      BadIndex{"LevelsAreText", R"({"vimo_TutorialLevelID": ["1", "2"]})"},
                      BadIndex{"Truncated", R"({"vimo_TutorialLevelID": [1, 2)"},
                      BadIndex{"DeepNesting", std::string(100000, '[') + std::string(100000, ']')},
                      BadIndex{"DeepOpenNesting", "{\"vimo_TutorialLevelID\":" + std::string(100000, '[')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
