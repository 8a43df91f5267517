#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class vimo_StarScene;

// The tutorial index ("vimo_GameJSON/tutorial.json"), read at first use, and the tutorial state the
// board and the swap mode consult. Running scripted steps is not built yet: with no script loaded,
// doTutorial and resetGridsZOrder do nothing, which is their behaviour for a level without a tutorial.
class vimo_TutorialManager : public engine::Ref {
public:
    static vimo_TutorialManager* getInstance();
    // Ends the singleton (application exit, tests); the next getInstance() reads the index again.
    static void destroyInstance();

    bool isHasToutorial(int level) const;
    const std::vector<int>& getTutorialLevels() const { return tutorialLevels; }

    // True when no tutorial is running.
    bool isTutorialEnd() const;
    bool isPauseTrue() const { return pauseTrue; }
    void doTutorial();
    void resetGridsZOrder();

    bool getIsTutorial() const { return isTutorial; }
    void setIsTutorial(bool v) { isTutorial = v; }
    int getTutorialLevel() const { return tutorialLevel; }
    void setTutorialLevel(int v) { tutorialLevel = v; }
    vimo_StarScene* getgameScene() const { return gameScene; }
    void setgameScene(vimo_StarScene* scene) { gameScene = scene; }
    bool getIsContinueTutorial() const { return isContinueTutorial; }
    void setIsContinueTutorial(bool v) { isContinueTutorial = v; }
    engine::Rect getTargetAreaRect() const { return targetAreaRect; }
    void setTargetAreaRect(engine::Rect r) { targetAreaRect = r; }
    engine::Rect getMoveAreaRect() const { return moveAreaRect; }
    void setMoveAreaRect(engine::Rect r) { moveAreaRect = r; }
    engine::Rect getTimeAreaRect() const { return timeAreaRect; }
    void setTimeAreaRect(engine::Rect r) { timeAreaRect = r; }
    bool getIsTimeToTutorial() const { return isTimeToTutorial; }
    void setIsTimeToTutorial(bool v) { isTimeToTutorial = v; }

private:
    vimo_TutorialManager() = default;
    void Init();

    bool isTutorial = false;
    int tutorialLevel = 0;
    vimo_StarScene* gameScene = nullptr;
    bool isContinueTutorial = false;
    engine::Rect targetAreaRect;
    engine::Rect moveAreaRect;
    engine::Rect timeAreaRect;
    bool isTimeToTutorial = false;
    int stepIndex = 0;
    bool pauseTrue = true;
    bool stepActive = false;
    bool tapPageShown = false;
    std::vector<int> tutorialLevels;
};
