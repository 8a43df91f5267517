#pragma once

#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh Director with a running empty scene; frames are stepped by hand at 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        scene.reset();
        engine::Director::reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().drawFrame(kFrame);
    }
    uint64_t frameCount() const { return engine::Director::instance().getFrameCount(); }
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace enginetest
