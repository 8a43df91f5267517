/*
 * Loads the real content tree and plays it, instead of using made-up samples. Files are sorted
 * into armatures and layouts by their top-level JSON keys, and each test walks one kind. It loads
 * a file through the engine, reads the same JSON again to learn the names inside, and steps frames
 * until each animation has ended. Warnings and errors from the log collect in the fixture, and
 * each test requires that list to be empty at its end. Without content the tests are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIAnimationManager.h"

// Every armature file and UI layout the game ships loads without a logged problem, and every movement
// that plays once ends. VIMO_ASSETS_DIR points the check at another content tree (a fresh generation).

namespace {

// An empty variable counts as unset, and the path built into the test is used instead.
std::filesystem::path contentRoot() {
    const char* dir = std::getenv("VIMO_ASSETS_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(VIMO_ASSETS);
}

enum class Kind { Armature, Layout, Other };

// Text that does not parse, or whose top level is not an object, is Other and so appears in
// neither list. "armatures" is looked for first and wins if a file has both keys.
Kind kindOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(ss.str().c_str());
    if (doc.HasParseError() || !doc.IsObject()) return Kind::Other;
    if (doc.HasMember("armatures")) return Kind::Armature;
    if (doc.HasMember("root")) return Kind::Layout;
    return Kind::Other;
}

// Paths come back relative to the root with forward slashes, the form the loaders are given.
// Sorting removes the file system's own order, and a missing root gives an empty list.
std::vector<std::string> contentFiles(Kind kind) {
    std::vector<std::string> out;
    std::error_code ec;
    auto root = contentRoot();
    if (!std::filesystem::is_directory(root, ec)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec))
        if (e.is_regular_file() && e.path().extension() == ".ExportJson" && kindOf(e.path()) == kind)
            out.push_back(std::filesystem::relative(e.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

class UiContentTest : public ::testing::Test {
protected:
    // The caches outlive a test, so they are emptied before anything loads. Otherwise a file
    // cached earlier could hide a loading problem.
    void SetUp() override {
        engine::Director::reset();
        engine::Files::instance().setAssetRoot(contentRoot().string());
        engine::TextureCache::instance().removeAll();
        engine::ArmatureDataManager::instance().removeAll();
        engine::ui::LayoutLoader::purge();
        engine::Log::resetOnce();
        engine::Log::setSink([this](engine::LogLevel level, const std::string& line) {
            // Lower levels are ignored, so ordinary messages do not fail the test.
            if (level >= engine::LogLevel::Warning) problems_.push_back(line);
        });
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
    }

    void TearDown() override {
        engine::Director::reset();
        scene_ = nullptr;
        engine::ArmatureDataManager::instance().removeAll();
        engine::ui::LayoutLoader::purge();
        engine::TextureCache::instance().removeAll();
        // The sink captures this fixture and is dropped last, so messages from the cleanup above
        // still have a live receiver.
        engine::Log::setSink({});
    }

    std::string problems() const {
        std::string all;
        for (const auto& p : problems_) all += "\n  " + p;
        return all;
    }

    engine::RefPtr<engine::Scene> scene_;
    // Filled by the log sink across all files of a test, and printed as one list by problems().
    std::vector<std::string> problems_;
};

TEST_F(UiContentTest, EveryArmatureFileLoadsAndEveryMovementThatPlaysOnceEnds) {
    auto files = contentFiles(Kind::Armature);
    if (files.empty()) GTEST_SKIP() << "no armature files under " << contentRoot();
    auto& cache = engine::ArmatureDataManager::instance();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(cache.addArmatureFile(file));
        // The JSON is read again because the data cache is asked by armature name, and the file is
        // where those names are listed.
        std::ifstream in(contentRoot() / file);
        std::stringstream ss;
        ss << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(ss.str().c_str());
        for (const auto& a : doc["armatures"].GetArray()) {
            std::string name = a["name"].GetString();
            const engine::ArmatureData* data = cache.findArmature(name);
            // Stops the test here, since data is dereferenced in the loop below.
            ASSERT_NE(data, nullptr) << name;
            auto armature = engine::Armature::create(name);
            scene_->addChild(armature);
            for (const auto& m : data->movements) {
                // A looping movement has no end to wait for.
                if (m.loop) continue;
                armature->play(m.name);
                // Whole frames at 60 a second plus one spare for rounding: a movement of 0.5
                // seconds gets 31 frames. The loop leaves earlier once playing stops.
                int frames = int(std::ceil(m.duration * 60)) + 1;
                for (int i = 0; i < frames && armature->isPlaying(); ++i)
                    engine::Director::instance().drawFrame(1.0f / 60);
                EXPECT_FALSE(armature->isPlaying()) << name << " " << m.name;
            }
            armature->removeFromParent();
        }
    }
    EXPECT_TRUE(problems_.empty()) << problems();
}

TEST_F(UiContentTest, EveryLayoutBuildsAndEveryAnimationFindsItsWidgets) {
    auto files = contentFiles(Kind::Layout);
    if (files.empty()) GTEST_SKIP() << "no UI layouts under " << contentRoot();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        engine::RefPtr<engine::ui::Widget> root = engine::ui::LayoutLoader::load(file);
        ASSERT_TRUE(root);
        EXPECT_GT(engine::ui::LayoutLoader::designSize(file).width, 0);
        // On the stage before its animations play, since they advance with the frames of the
        // running scene.
        scene_->addChild(root);
        std::ifstream in(contentRoot() / file);
        std::stringstream ss;
        ss << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(ss.str().c_str());
        if (doc.HasMember("animations"))
            for (const auto& a : doc["animations"].GetArray()) {
                bool ended = false;
                engine::ui::UIAnimationManager::instance().play(file, a["name"].GetString(),
                                                                [&] { ended = true; });
                // At most 600 frames, ten seconds at this step. An animation that never calls its
                // end fails the check below instead of hanging the test.
                for (int i = 0; i < 600 && !ended; ++i) engine::Director::instance().drawFrame(1.0f / 60);
                EXPECT_TRUE(ended) << a["name"].GetString();
            }
        // Takes this layout off the stage so that the next file starts with an empty scene.
        root->removeFromParent();
    }
    EXPECT_TRUE(problems_.empty()) << problems();
}

}  // namespace
