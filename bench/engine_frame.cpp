// Per-frame cost of the engine core: 10,000 nodes each running actions, stepped by Director::drawFrame on
// the virtual clock. Prints the time per frame (and per node); not a pass/fail check.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A grid of nodes under a few parents, each moving and pulsing for ever, like pieces on many boards.
RefPtr<Scene> buildScene(int nodes, bool withTimers) {
    Director::reset();
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    const int perParent = 100;
    RefPtr<Node> parent;
    for (int i = 0; i < nodes; ++i) {
        if (i % perParent == 0) {
            parent = Node::create();
            scene->addChild(parent, i % 3);
        }
        auto n = Node::create();
        n->setPosition(float(i % 720), float((i / 720) % 1280));
        n->setContentSize({84, 84});
        n->setAnchorPoint({0.5f, 0.5f});
        parent->addChild(n, i % 5);
        float d = 0.2f + 0.01f * float(i % 50);
        n->runAction(
            RepeatForever::create(Sequence::create({EaseSineOut::create(MoveBy::create(d, {10, -10}).get()),
                                                    MoveBy::create(d, {-10, 10}), CallFunc::create([] {})})
                                      .get())
                .get());
        n->runAction(
            RepeatForever::create(Sequence::create({ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f),
                                                    FadeTo::create(0.1f, 200)})
                                      .get())
                .get());
        if (withTimers && i % 10 == 0)
            n->schedule(
                "tick", [](float) {}, 0.5f);
    }
    return scene;
}

void BM_FrameOfNodesRunningActions(benchmark::State& state) {
    const int nodes = int(state.range(0));
    auto scene = buildScene(nodes, state.range(1) != 0);
    for (auto _ : state) Director::instance().drawFrame(1.0f / 60);
    state.counters["nodes"] = double(nodes);
    state.counters["actions"] = double(Director::instance().getActionManager().numberOfRunningActions());
    state.counters["ns_per_node"] = benchmark::Counter(
        double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    scene.reset();
    Director::reset();
}
BENCHMARK(BM_FrameOfNodesRunningActions)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// The same frame with the scene visited by a renderer (the CPU side: transforms, cascade, batching).
void BM_FrameWithVisit(benchmark::State& state) {
    const int nodes = int(state.range(0));
    auto scene = buildScene(nodes, false);
    Renderer renderer;
    Director::instance().setRenderer(&renderer);
    for (auto _ : state) Director::instance().drawFrame(1.0f / 60);
    state.counters["nodes"] = double(nodes);
    state.counters["ns_per_node"] = benchmark::Counter(
        double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Director::instance().setRenderer(nullptr);
    scene.reset();
    Director::reset();
}
BENCHMARK(BM_FrameWithVisit)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Adding a board's worth of pieces with actions and removing them again (a level being built and left).
void BM_BuildAndTearDown(benchmark::State& state) {
    Director::reset();
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    const int nodes = int(state.range(0));
    for (auto _ : state) {
        auto board = Node::create();
        scene->addChild(board);
        for (int i = 0; i < nodes; ++i) {
            auto n = Node::create();
            board->addChild(n);
            n->runAction(MoveBy::create(1, {1, 1}).get());
        }
        Director::instance().drawFrame(1.0f / 60);
        board->removeFromParent();
    }
    state.counters["nodes"] = double(nodes);
    scene.reset();
    Director::reset();
}
BENCHMARK(BM_BuildAndTearDown)->Arg(81)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
