#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "GameContract.h"
#include "data/Grid.h"

// Checks one asset folder against what the game reads and asks for. Every problem is one line that
// begins with the file it is about.
class AssetValidator {
public:
    explicit AssetValidator(std::string assetDir);

    // Runs every check; answers the problems found (none for sound content).
    const std::vector<std::string>& run();
    // The level checks alone, on the text of one level file (the level editor runs them on every
    // change). The kind tables must be loaded. Answers the problems, each beginning with `file`.
    std::vector<std::string> checkLevelText(const std::string& file, const std::string& text);

private:
    void checkTables();
    void checkCellSuccessor(const std::string& from, const Grid& kind);
    void checkSounds();
    void checkLevels();
    void checkLevel(int number);
    void checkLevelContent(const std::string& file, const std::string& text);
    void checkArmatures();
    void checkParticleTexture(const std::string& file);
    void checkLayouts();
    void checkTutorials();
    void checkTutorialScript(int level, const std::string& file);
    void checkBoardStep(const std::string& file, int level, int stepIndex, const rapidjson::Value& rows,
                        bool firstBoardStep);

    void problem(const std::string& file, const std::string& reason);
    bool fileExists(const std::string& relative) const;
    void requireFile(const std::string& from, const std::string& relative, const char* what);
    void checkFont(const std::string& relative);
    void requireSound(const std::string& from, const std::string& name);
    bool readJson(const std::string& relative, rapidjson::Document& doc, bool reportMissing = true);
    // Reads an armature file once; false when it is missing or malformed (reported once).
    bool loadArmatureFile(const std::string& from, const std::string& file);
    void requireArmature(const std::string& from, const std::string& file, const std::string& armature,
                         const std::vector<GameContract::Movement>& movements);
    void collectWidgetImages(const std::string& file, const rapidjson::Value& widget,
                             std::set<std::string>& names);

    std::string root_;
    std::vector<std::string> problems_;
    std::set<std::string> soundNames_;
    bool soundTableRead_ = false;
    // Movements (with their frame events) of each armature, by file then armature name.
    std::map<std::string, std::map<std::string, std::map<std::string, std::set<std::string>>>> armatures_;
    int levelCount_ = 0;
};
