#pragma once

// A stage for armature and UI tests: a temporary asset root the test writes its fixture files into, a
// fresh Director running an empty scene on the virtual frame loop, and the log lines of the test.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <unistd.h>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/ui/LayoutLoader.h"

class ArmatureUiStage : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("vimo_stage_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        engine::Files::instance().setAssetRoot(root_.string());
        engine::Director::reset();
        engine::TextureCache::instance().removeAll();
        engine::ArmatureDataManager::instance().removeAll();
        engine::ui::LayoutLoader::purge();
        engine::Log::resetOnce();
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { logs_.push_back(line); });
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
    }

    void TearDown() override {
        engine::Director::reset();
        scene_ = nullptr;
        engine::ArmatureDataManager::instance().removeAll();
        engine::ui::LayoutLoader::purge();
        engine::TextureCache::instance().removeAll();
        engine::Log::setSink({});
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    void writeFile(const std::string& relative, const std::string& text) {
        auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A plain opaque picture of that size.
    void writePicture(const std::string& relative, int width, int height) {
        auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::vector<unsigned char> rgba(size_t(width) * height * 4, 255);
        ASSERT_TRUE(stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4));
    }

    // Runs frames of 1/60 s through the real frame loop; returns the number of the last frame.
    uint64_t frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().drawFrame(kFrame);
        return frame();
    }
    static uint64_t frame() { return engine::Director::instance().getFrameCount(); }

    int logsMentioning(const std::string& text) const {
        int n = 0;
        for (const auto& l : logs_)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }

    engine::Scene* scene() const { return scene_.get(); }

    std::filesystem::path root_;
    engine::RefPtr<engine::Scene> scene_;
    std::vector<std::string> logs_;
};
