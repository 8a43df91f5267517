#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "level/vimo_HappyLayer.h"

// What a lost level still wanted, in the player's words ("4 sand cells", "12 hearts and 3 stars",
// "1200 more points"), for the revive offer and the lose screen.
class vimo_LevelLeft {
public:
    static std::string describe(const vimo_HappyLayer& layer);
    // The same from the objective's figures: for a score objective the points still missing, for the
    // others each target's key (a piece kind or a cell kind) with the count still wanted.
    static std::string describe(int targetType, int pointsMissing,
                                const std::vector<vimo_HappyLayer::TargetCount>& targets);
    // Writes "<before><what was left><after>" on a dialog's panel, at `at` in the panel's space, when the
    // dialog stands on a level's game scene layer and something was left.
    static void showOn(engine::Node* dialog, engine::Node* panel, const std::string& before,
                       const std::string& after, engine::Vec2 at);
    // "heart" / "hearts", "sand cell" / "sand cells"; an unknown key reads as "piece".
    static std::string nameOf(const std::string& key, int count, bool cell);
};
