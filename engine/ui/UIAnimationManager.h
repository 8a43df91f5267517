#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/UIAnimationData.h"

namespace engine::ui {

class Widget;

// The named UI animations of every loaded layout file, played on the widgets of the last tree loaded
// from that file. The loader registers both; a tree that is destroyed is forgotten.
class UIAnimationManager {
public:
    static UIAnimationManager& instance();

    using EndCallback = std::function<void()>;
    // Plays the animation on the last tree loaded from the file; the end callback runs once when it ends.
    // A name the file lacks (or a file with no live tree) is logged once and calls the end callback at
    // once, so a screen waiting for it goes on. Returns whether the animation started.
    bool play(const std::string& layoutPath, const std::string& name, EndCallback onEnd = {});
    bool hasAnimation(const std::string& layoutPath, const std::string& name) const;
    std::shared_ptr<const UIAnimationData> findAnimation(const std::string& layoutPath,
                                                         const std::string& name) const;

    void setAnimations(const std::string& layoutPath,
                       std::vector<std::shared_ptr<const UIAnimationData>> list);
    void setRoot(const std::string& layoutPath, Widget* root);
    Widget* getRoot(const std::string& layoutPath) const;
    void forgetRoot(Widget* root);
    // Forgets every animation and tree (the game scene does it when it leaves the stage).
    void purge();

private:
    UIAnimationManager() = default;
    struct File {
        std::vector<std::shared_ptr<const UIAnimationData>> animations;
        Widget* root = nullptr;  // not owned: the tree tells us when it goes
    };
    std::unordered_map<std::string, File> files_;
};

}  // namespace engine::ui
