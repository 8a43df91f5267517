#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

class vimo_StarScene;
namespace engine {
class Layer;
class MenuItem;
class Node;
}  // namespace engine

// The tutorial index and style ("vimo_GameJSON/tutorial.json"), read at first use, and the runner of a
// level's script ("vimo_GameJSON/tutorial_%04d.json"): tap pages (vimo_GuideLayer) and board steps (the
// board darkened except for chosen cells, the pieces outside them frozen, a hand showing the swap and a
// hint panel). The board, the swap mode and the level layer consult its state.
class vimo_TutorialManager : public engine::Ref {
public:
    static constexpr int kTapPageTag = 999;
    static constexpr int kTapPageZ = 2000;
    static constexpr int kOverlayZ = 20000;
    static constexpr int kHandTag = 1234567;
    static constexpr int kHandZ = 20005;
    static constexpr int kHintPanelTag = 123;
    static constexpr int kSkipMenuZ = 100;
    static constexpr int kShownCellZ = 20000;
    static constexpr int kShownPieceZ = 20001;
    static constexpr int kShownOverlayZ = 20002;
    static constexpr int kRestingPieceZ = 1000;
    static constexpr int kRestingOverlayZ = 2000;

    // A hint picture holds at most this many rows and columns, as the board does.
    static constexpr int kMaxPictureSide = 9;
    // False, with the reason, when a script's counts leave these bounds; such a script plays no step.
    static bool scriptNumbersInBounds(const rapidjson::Value& script, std::string& reason);

    static vimo_TutorialManager* getInstance();
    // Ends the singleton (application exit, tests); the next getInstance() reads the index again.
    static void destroyInstance();

    bool isHasToutorial(int level) const;
    const std::vector<int>& getTutorialLevels() const { return tutorialLevels; }

    // Level start, in this order: InitTutorialData, setgameScene, startTutorial.
    void InitTutorialData(int level);
    void startTutorial();
    // Plays the next step of the script (or ends the tutorial after the last one).
    void doTutorial();
    // True when no tutorial is running.
    bool isTutorialEnd() const;
    bool isPauseTrue() const { return pauseTrue; }
    // While the cascade after the tutorial move runs: the hand and the hint panel go, the cells sink back.
    void resetGridsZOrder();
    // Handler of the skip button: the remaining steps are never shown.
    void skipTutorial(engine::MenuItem* sender);
    // A closing tap page says so before it asks for the next step.
    void setTapPageShown(bool shown) { tapPageShown = shown; }
    bool isTapPageShown() const { return tapPageShown; }
    int getStepIndex() const { return stepIndex; }
    bool isStepActive() const { return stepActive; }
    engine::Layer* getOverlayLayer() const { return overlayLayer.get(); }
    const rapidjson::Document& getStyleDocument() const { return styleDocument; }

    // Rectangles the tap pages point at, in board coordinates; (0, 0, 0, 0) when there is no such piece.
    engine::Rect getTutorialGridPos(int row, int col) const;
    engine::Rect getTutorialBombPos() const;
    engine::Rect getTutorialClockPos() const;

    bool getIsTutorial() const { return isTutorial; }
    void setIsTutorial(bool v) { isTutorial = v; }
    int getTutorialLevel() const { return tutorialLevel; }
    void setTutorialLevel(int v) { tutorialLevel = v; }
    vimo_StarScene* getgameScene() const { return gameScene; }
    // The scene is watched: when it goes, the manager forgets it and the tutorial it was running.
    void setgameScene(vimo_StarScene* scene);
    // Called as a game scene is destroyed; does nothing when no manager exists or it runs another scene.
    static void sceneGone(vimo_StarScene* scene);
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

    const rapidjson::Value* stepAt(int n) const;  // 1-based; nullptr outside the script
    int stepCount() const;
    bool stepHas(int n, const char* member) const;
    void clearBoardStep();
    void endTutorial();
    void showTapPage(const rapidjson::Value& step);
    void doDisableGameObj(const rapidjson::Value& step);
    void doHideOverLay(const rapidjson::Value& step);
    void showTutorialPic(engine::Node* panel, const rapidjson::Value& hint);
    engine::RefPtr<engine::Node> initTutorialPic(const rapidjson::Value& grid, int rows, int cols,
                                                 engine::Size box) const;
    void resetTutorialSetting();
    void showFinger(engine::Vec2 p0, engine::Vec2 p1);
    void removeFinger();
    engine::Rect chargedPieceRect(int actionType) const;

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
    engine::RefPtr<engine::Layer> overlayLayer;
    bool stepActive = false;
    rapidjson::Document stepDocument;
    rapidjson::Document styleDocument;
    bool tapPageShown = false;
    std::vector<int> tutorialLevels;
};
