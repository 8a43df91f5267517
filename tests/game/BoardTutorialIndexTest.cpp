/*
 * Runs the tutorial manager against a full list, an empty list, a cut-off text, an array and no
 * index file at all, and checks which levels it then reports. The manager is a singleton, so each
 * round destroys it before asking for it again with the new file in place.
 */
#include <filesystem>

#include "BoardFixture.h"

using boardtest::BoardTest;

TEST_F(BoardTest, TutorialIndexNamesTheLevelsWithATutorial) {
    struct Case {
        const char* content;  // nullptr: no index file at all
        std::vector<int> levels;
        bool logged;
    };
    const Case cases[] = {
        {R"({"vimo_TutorialLevelID":[1,3,12],"panelUrl":"p.png"})", {1, 3, 12}, false},
        {R"({"vimo_TutorialLevelID":[]})", {}, false},
        {R"({"vimo_TutorialLevelID":[1,)", {}, true},
        {R"([1,2,3])", {}, true},
        {nullptr, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(missing)");
        vimo_TutorialManager::destroyInstance();
        log_.clear();
        engine::Log::resetOnce();
        if (c.content)
            write("vimo_GameJSON/tutorial.json", c.content);
        else
            std::filesystem::remove(root_ / "vimo_GameJSON/tutorial.json");
        vimo_TutorialManager* manager = vimo_TutorialManager::getInstance();
        EXPECT_EQ(manager->getTutorialLevels(), c.levels);
        // The range reaches one level past the highest entry: in the first case 1, 3 and 12 must
        // be found, while 0, 2 and 13 must not.
        for (int level = 0; level <= 13; ++level) {
            const bool listed = std::find(c.levels.begin(), c.levels.end(), level) != c.levels.end();
            EXPECT_EQ(manager->isHasToutorial(level), listed) << level;
        }
        EXPECT_EQ(logMentions("vimo_GameJSON/tutorial.json: not a JSON object"), c.logged);
        // No script runs yet, so the tutorial counts as ended and stepping it changes nothing.
        manager->doTutorial();
        manager->resetGridsZOrder();
        EXPECT_TRUE(manager->isTutorialEnd());
    }
}
