#pragma once

#include <string>
#include <vector>

#include "data/ActionProb.h"
#include "data/ObjProb.h"
#include "data/targetNum.h"
#include "engine/base/Geometry.h"

// The level about to be played, read from "vimo_GuankaData/%d.json". The kind tables must be loaded
// first: targets and spawn weights are taken in table order. A missing or malformed file leaves the
// previous level's data in place and logs one line naming the file and the reason.
class vimo_LevelJsonData {
public:
    static vimo_LevelJsonData* getInstance();
    static void destroyInstance();

    // Loads the file of that level. Answers whether it was accepted (the game itself ignores this).
    bool InitLveleData(int level);
    // Loads level content already read; `fileName` only names it in the log and in getLastError.
    bool loadFromText(const std::string& text, const std::string& fileName);
    // Why the last rejected file was rejected ("" after a good load).
    const std::string& getLastError() const { return lastError_; }

    // (columns, rows).
    engine::Size GetViewSize() const { return viewSize; }
    // The cell code at a flattened index (row * cols + col); "" outside the board.
    std::string GetGridTileById(int index) const;

    static std::string fileNameOfLevel(int level);

    int masteryScores[3] = {0, 0, 0};
    std::vector<std::string> subjoinCodes;
    std::vector<ObjProb> spawnChances;
    std::vector<ActionProb> actionChances;
    std::vector<std::string> tileCodes;
    std::vector<std::string> pieceCodes;
    engine::Size viewSize;
    std::vector<targetNum> pieceTargets;
    std::vector<targetNum> tileTargets;
    int levelType = 0;
    int levelCondition = 0;
    int targetType = 0;
    int targetScore = 0;

    // Largest board the game lays out.
    static constexpr int kMaxCells = 81;
    // Bounds of the numbers a level gives: each spawn or charge weight (their sum also stays below 2^31),
    // the move or second budget, a collect or clear count (-1: every one on the board), and scores.
    static constexpr int kMaxWeight = 1000000;
    static constexpr int kMaxBudget = 100000;
    static constexpr int kMaxCount = 100000;
    static constexpr int kMaxScore = 1000000000;

private:
    vimo_LevelJsonData() = default;
    std::string lastError_;
};
