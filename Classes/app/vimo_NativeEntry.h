#pragma once

#include <string>

#include "engine/platform/HostedSurface.h"

// The game as a library that a host loads (libvimo.so): the host's activity hands over its asset and
// data folders, its GL surface, each frame, touches, the back key and its life cycle, through the
// static natives of "com/vimo/game/VimoNative". This class keeps the one game of the process behind
// those calls; the JNI functions only translate arguments.
class vimo_NativeEntry {
public:
    static vimo_NativeEntry& instance();

    // Where the assets and the player's data live; "" when both are usable, else the reason. An empty
    // asset root keeps what was set before (an Android package's asset manager).
    std::string configure(const std::string& assetRoot, const std::string& dataDir);
    engine::HostedSurface& surface() { return surface_; }
    // The game's state as the script dump writes it (screen, dialogs, level, board, settings), for a
    // host test that reads back what its touches and rewards did.
    std::string stateJson() const;
    // Centre of the named visible widget of the top-most screen, in surface pixels (origin top-left), so
    // that a host test can touch it; false when there is none.
    bool widgetPixel(const std::string& name, float& x, float& y) const;
    // The activity is destroyed: the game's tear-down, and the store flushed.
    void shutdown();

    static constexpr const char* kNativeClass = "com/vimo/game/VimoNative";

private:
    vimo_NativeEntry();
    engine::HostedSurface surface_;
};
