/*
 * Turns what an unfinished objective still lacks into a short phrase and places it on a dialog's
 * panel. showOn reaches the level layer through the dialog's parent, one describe reads the
 * figures from that layer, and the other builds the words with nameOf. An empty phrase means
 * nothing is left, and showOn then adds no label. The only lasting data are two name tables.
 */
#include "level/vimo_LevelLeft.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/scene/TextLabel.h"
#include "level/vimo_StarScene.h"

namespace {

using Names = std::map<std::string, std::pair<const char*, const char*>>;

// Built on the first call and kept for the program's life, so the reference stays valid. Cell
// names have a table of their own, and the objective's type decides which one is searched.
const Names& pieceNames() {
    static const Names names = {
        {"A", {"heart", "hearts"}},
        {"B", {"orange", "oranges"}},
        {"C", {"star", "stars"}},
        {"D", {"leaf", "leaves"}},
        {"E", {"diamond", "diamonds"}},
        {"F", {"plum", "plums"}},
        {"M", {"pudding", "puddings"}},
        {"L", {"cake", "cakes"}},
        {"K", {"crate", "crates"}},
        {"J", {"strong crate", "strong crates"}},
        {"N", {"rainbow ball", "rainbow balls"}},
    };
    return names;
}

const Names& cellNames() {
    static const Names names = {
        {"G", {"sand cell", "sand cells"}},
        {"W", {"dark sand cell", "dark sand cells"}},
        {"R", {"red tile", "red tiles"}},
    };
    return names;
}

}  // namespace

// A count of 1 takes the singular: "K" gives "crate" for 1 and "crates" for 2. An unknown key
// falls back to "tile" or "piece" in the matching number.
std::string vimo_LevelLeft::nameOf(const std::string& key, int count, bool cell) {
    const Names& names = cell ? cellNames() : pieceNames();
    auto it = names.find(key);
    if (it == names.end()) return count == 1 ? (cell ? "tile" : "piece") : (cell ? "tiles" : "pieces");
    return count == 1 ? it->second.first : it->second.second;
}

std::string vimo_LevelLeft::describe(int targetType, int pointsMissing,
                                     const std::vector<vimo_HappyLayer::TargetCount>& targets) {
    if (targetType == vimo_HappyLayer::kScoreTarget) {
        // The score may have passed the target, which makes the difference negative; that too
        // counts as nothing missing.
        if (pointsMissing <= 0) return "";
        return std::to_string(pointsMissing) + (pointsMissing == 1 ? " more point" : " more points");
    }
    const bool cells = targetType == vimo_HappyLayer::kClearCells;
    std::vector<std::string> parts;
    for (const auto& t : targets) {
        // With 12 required, 9 arrived leaves 3, while 15 arrived is held at 0 and the target is
        // left out of the phrase.
        const int left = std::max(0, t.required - t.arrived);
        if (left > 0) parts.push_back(std::to_string(left) + " " + nameOf(t.key, left, cells));
    }
    std::string text;
    // The last part is joined with "and", the earlier ones with commas: "3 hearts, 1 star and 2
    // crates". A single part gets no joiner.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

std::string vimo_LevelLeft::describe(const vimo_HappyLayer& layer) {
    return describe(layer.getTargetType(), layer.getTargetScore() - layer.getScore(), layer.targetCounts());
}

void vimo_LevelLeft::showOn(engine::Node* dialog, engine::Node* panel, const std::string& before,
                            const std::string& after, engine::Vec2 at) {
    // The dialog must already have been added to the game scene; before that it has no parent to
    // find the level by, and no text is written.
    auto* scene = dialog ? dynamic_cast<vimo_StarScene*>(dialog->getParent()) : nullptr;
    vimo_HappyLayer* layer = scene ? scene->getHappyLayer() : nullptr;
    if (!layer || !panel) return;
    const std::string left = describe(*layer);
    if (left.empty()) return;
    auto label = engine::TextLabel::create(before + left + after, "UI/font/FRADM.ttf", 28,
                                           {panel->getContentSize().width - 60, 64});
    label->setName("leftText");
    label->setTextColor({110, 60, 30, 255});
    label->setPosition(at);
    panel->addChild(label.get(), 5);
}
