#include "app/vimo_NativeEntry.h"

#include <memory>

#include "app/vimo_AppDelegate.h"
#include "app/vimo_ScriptGame.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"

namespace {

// Lives from the first surface to the host's shutdown: its destruction is the game's tear-down.
std::unique_ptr<vimo_AppDelegate> gApp;

engine::HostedSurface::Hooks gameHooks() {
    engine::HostedSurface::Hooks hooks;
    hooks.launch = [](engine::Size framePixels, std::string& error) {
        gApp = std::make_unique<vimo_AppDelegate>();
        if (gApp->applicationDidFinishLaunching(framePixels)) return true;
        error = "the game could not start";
        return false;
    };
    hooks.enterBackground = [] {
        if (gApp) gApp->applicationDidEnterBackground();
    };
    hooks.enterForeground = [] {
        if (gApp) gApp->applicationWillEnterForeground();
    };
    hooks.shutdown = [] { gApp.reset(); };
    return hooks;
}

}  // namespace

vimo_NativeEntry& vimo_NativeEntry::instance() {
    // Never destroyed: the host ends the process without unloading the library, and a destructor
    // running after the engine's own singletons would reach for what is gone.
    static vimo_NativeEntry* entry = new vimo_NativeEntry();
    return *entry;
}

vimo_NativeEntry::vimo_NativeEntry() : surface_(gameHooks()) {}

std::string vimo_NativeEntry::configure(const std::string& assetRoot, const std::string& dataDir) {
    if (!assetRoot.empty()) engine::Files::instance().setAssetRoot(assetRoot);
    const engine::Files& files = engine::Files::instance();
    if (files.assetRoot().empty() && !files.hasReader()) return "no asset folder or package was given";
    if (dataDir.empty()) return "no data folder was given";
    // As on the desktop: a folder this game alone writes, refused at once when it cannot be used.
    std::string error;
    if (!engine::DataFolder::claim(dataDir, error)) return error;
    engine::Settings::instance().open(dataDir);
    return "";
}

std::string vimo_NativeEntry::stateJson() const {
    std::string out = "{\"screen\":\"" + vimo_ScriptGame::screen() + "\"";
    out += ",\"dialogs\":" + vimo_ScriptGame::dialogsJson();
    out += ",\"level\":" + vimo_ScriptGame::levelJson();
    out += ",\"board\":" + vimo_ScriptGame::boardJson();
    out += ",\"settings\":" + vimo_ScriptGame::settingsJson();
    return out + "}";
}

bool vimo_NativeEntry::widgetPixel(const std::string& name, float& x, float& y) const {
    engine::Vec2 world;
    if (!vimo_ScriptGame::widgetCentre(name, world)) return false;
    const engine::Director& d = engine::Director::instance();
    x = world.x * d.getContentScale();
    y = (d.getVisibleSize().height - world.y) * d.getContentScale();
    return true;
}

void vimo_NativeEntry::shutdown() {
    if (gApp) gApp.reset();
    engine::Settings::instance().flush();
}
