/*
 * Keeps one entry per layout path: its UI animations and a bare pointer to the tree they play on.
 * setAnimations and setRoot fill an entry independently; play needs both and runs an action on the
 * root. The pointer owns nothing, so forgetRoot has to be called before a root's memory goes.
 */
#include "engine/ui/UIAnimationManager.h"

#include "engine/base/Log.h"
#include "engine/ui/UIAnimationAction.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

UIAnimationManager& UIAnimationManager::instance() {
    // Never destroyed: widgets released late at exit still find it to say they are gone.
    static UIAnimationManager* manager = new UIAnimationManager();
    return *manager;
}

std::shared_ptr<const UIAnimationData> UIAnimationManager::findAnimation(const std::string& layoutPath,
                                                                         const std::string& name) const {
    auto it = files_.find(layoutPath);
    if (it == files_.end()) return nullptr;
    // With duplicate names the first in the list wins.
    for (const auto& a : it->second.animations)
        if (a->name == name) return a;
    return nullptr;
}

bool UIAnimationManager::hasAnimation(const std::string& layoutPath, const std::string& name) const {
    return findAnimation(layoutPath, name) != nullptr;
}

bool UIAnimationManager::play(const std::string& layoutPath, const std::string& name, EndCallback onEnd) {
    auto animation = findAnimation(layoutPath, name);
    Widget* root = getRoot(layoutPath);
    if (!animation || !root) {
        LOG_ONCE(LogLevel::Warning, "%s: %s \"%s\"; it ends at once", layoutPath.c_str(),
                 animation ? "no layout tree is loaded to play the UI animation" : "no UI animation named",
                 name.c_str());
        // The callback runs inside play, before it returns false.
        if (onEnd) onEnd();
        return false;
    }
    root->runAction(UIAnimationAction::create(std::move(animation), std::move(onEnd)).get());
    return true;
}

void UIAnimationManager::setAnimations(const std::string& layoutPath,
                                       std::vector<std::shared_ptr<const UIAnimationData>> list) {
    // Replaces the whole list and leaves the root alone. A running action shares ownership of its
    // data, so it can play on.
    files_[layoutPath].animations = std::move(list);
}

void UIAnimationManager::setRoot(const std::string& layoutPath, Widget* root) {
    File& f = files_[layoutPath];
    // The old root must lose its flag before the pointer to it is overwritten.
    if (f.root && f.root != root) f.root->setLayoutRoot(false);
    f.root = root;
    if (root) root->setLayoutRoot(true);
}

Widget* UIAnimationManager::getRoot(const std::string& layoutPath) const {
    auto it = files_.find(layoutPath);
    return it == files_.end() ? nullptr : it->second.root;
}

void UIAnimationManager::forgetRoot(Widget* root) {
    // One root may stand under several paths, so the search does not stop at a match.
    for (auto& [path, f] : files_)
        if (f.root == root) f.root = nullptr;
}

void UIAnimationManager::purge() {
    // Flags are cleared first, while the entries still lead to the roots.
    for (auto& [path, f] : files_)
        if (f.root) f.root->setLayoutRoot(false);
    files_.clear();
}

}  // namespace engine::ui
