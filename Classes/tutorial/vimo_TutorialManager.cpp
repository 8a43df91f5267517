#include "tutorial/vimo_TutorialManager.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/storage/Files.h"

namespace {

constexpr const char* kIndexFile = "vimo_GameJSON/tutorial.json";

engine::RefPtr<vimo_TutorialManager>& instanceSlot() {
    static engine::RefPtr<vimo_TutorialManager> instance;
    return instance;
}

}  // namespace

vimo_TutorialManager* vimo_TutorialManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = engine::RefPtr<vimo_TutorialManager>::adopt(new vimo_TutorialManager());
        slot->Init();
    }
    return slot.get();
}

void vimo_TutorialManager::destroyInstance() {
    instanceSlot().reset();
}

// A missing or unreadable index means no level has a tutorial.
void vimo_TutorialManager::Init() {
    tutorialLevels.clear();
    const std::string text = engine::Files::instance().readAll(kIndexFile);
    if (text.empty()) return;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        LOG_ONCE(engine::LogLevel::Error, "%s: not a JSON object, no level has a tutorial", kIndexFile);
        return;
    }
    auto it = doc.FindMember("vimo_TutorialLevelID");
    if (it == doc.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& v : it->value.GetArray())
        if (v.IsInt()) tutorialLevels.push_back(v.GetInt());
}

bool vimo_TutorialManager::isHasToutorial(int level) const {
    return std::find(tutorialLevels.begin(), tutorialLevels.end(), level) != tutorialLevels.end();
}

bool vimo_TutorialManager::isTutorialEnd() const {
    if (!isTutorial) return true;
    return !stepActive;
}

// Scripts are not run yet: with no script loaded there is no step to play.
void vimo_TutorialManager::doTutorial() {}

void vimo_TutorialManager::resetGridsZOrder() {}
