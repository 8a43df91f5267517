// A phone takes the GL context away when the app is sent to the background and gives a new one when it
// comes back. The hosted surface then makes every GL object again: pictures upload again, render
// targets (the board's mask has no file) are drawn again, and "event_come_to_foreground" is posted. The
// frame drawn in the new context must be the frame drawn before.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <memory>
#include <string>
#include <vector>

#include "app/vimo_AppDelegate.h"
#include "app/vimo_ScriptGame.h"
#include "engine/platform/HostedSurface.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "level/vimo_StarScene.h"
#include "player/UserData.h"

namespace {

using engine::Director;

// Mesa's libraries stay mapped when SDL closes its last GL window, so that the leak checker does not
// report the driver's own bookkeeping as leaks of no origin.
void pinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"dri", "EGL", "GLES", "gallium", "glapi", "LLVM", "gbm"})
                if (name.find(part) != std::string::npos) {
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
}

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Pixels whose channels differ by more than a rounding step.
size_t differingPixels(const Frame& a, const Frame& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 2) {
                ++n;
                break;
            }
    return n;
}

class LostContext : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Director::reset();
        surface_ = engine::SdlPlatform::createOffscreen(720, 1280);
        if (!surface_)
            GTEST_SKIP() << "no OpenGL ES 2 offscreen context (SDL offscreen driver with Mesa EGL)";
        pinGlDriver();
        engine::TextureCache::instance().removeAll();
        engine::Files::instance().setAssetRoot(VIMO_ASSETS);
        engine::Settings::instance().openInMemory();
        engine::Settings::instance().clear();
        UserData::WriteFirstRunDefaults();
        vimo_AppDelegate::loadKindTables();
        engine::NotificationCenter::instance().addObserver(this, engine::HostedSurface::kForegroundEvent,
                                                           [this](engine::Ref*) { ++foregroundPosts_; });
    }

    void TearDown() override {
        engine::NotificationCenter::instance().removeAllObservers(this);
        hosted_.reset();
        Director::reset();
        engine::TextureCache::instance().removeAll();
        vimo_AppDelegate::destroySingletons();
        surface_.reset();
    }

    // The hosted surface as a phone's activity drives it, starting the level instead of the menu.
    void startLevel(int level) {
        engine::HostedSurface::Hooks hooks;
        hooks.launch = [level](engine::Size pixels, std::string&) {
            Director::instance().setFrameSize(pixels);
            UserData::sharedUserData()->currentLevel = level;
            Director::instance().runWithScene(vimo_StarScene::scene().get());
            return true;
        };
        hosted_ = std::make_unique<engine::HostedSurface>(hooks);
        std::string error;
        ASSERT_TRUE(hosted_->surfaceCreated(720, 1280, error)) << error;
        for (int frames = 0; !vimo_ScriptGame::isIdle() && frames < 60 * 10; ++frames)
            Director::instance().drawFrame(1.0f / 60.0f);
        ASSERT_TRUE(vimo_ScriptGame::isIdle()) << "level " << level << " did not come to play";
    }

    // The same moment drawn again: a frame with no time passing.
    Frame draw() {
        Director::instance().drawFrame(0);
        Frame f;
        f.rgba = Director::instance().getRenderer()->readPixels(f.width, f.height);
        return f;
    }

    // The context goes with its surface; a new surface brings a new one.
    void loseContext() {
        surface_.reset();
        surface_ = engine::SdlPlatform::createOffscreen(720, 1280);
        ASSERT_TRUE(surface_) << "no second offscreen context";
        std::string error;
        ASSERT_TRUE(hosted_->surfaceCreated(720, 1280, error)) << error;
    }

    std::unique_ptr<engine::SdlPlatform> surface_;
    std::unique_ptr<engine::HostedSurface> hosted_;
    int foregroundPosts_ = 0;
};

TEST_P(LostContext, TheNextFrameInANewContextIsTheFrameBefore) {
    startLevel(GetParam());
    if (HasFatalFailure()) return;
    const Frame before = draw();
    ASSERT_FALSE(before.rgba.empty());
    loseContext();
    if (HasFatalFailure()) return;
    EXPECT_EQ(foregroundPosts_, 1) << "the new context is announced once";
    EXPECT_EQ(hosted_->surfaceCreations(), 2);
    const Frame after = draw();
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    EXPECT_EQ(differingPixels(before, after), 0u) << "of " << before.width * before.height << " pixels";
}

// Level 1 opens on its tutorial (a darkened board drawn into a render target); level 12 has holes, so
// its mask and borders matter; level 23 clears sand.
INSTANTIATE_TEST_SUITE_P(Levels, LostContext, ::testing::Values(1, 12, 23));

}  // namespace
