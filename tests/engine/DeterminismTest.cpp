#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A little world driven by lrand48: nodes spawned by a timer move to random places, touches create
// more. The same seed and the same frames must give the same world, to the bit.
std::string runWorld(long seed) {
    Director::reset();
    srand48(seed);
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto layer = Layer::create();
    scene->addChild(layer);
    layer->schedule(
        "spawn",
        [&](float) {
            auto n = Node::create();
            n->setPosition(float(lrand48() % 720), float(lrand48() % 1280));
            layer->addChild(n, int(lrand48() % 5));
            float d = 0.1f + float(lrand48() % 100) / 100.0f;
            n->runAction(
                Sequence::create({EaseSineOut::create(MoveTo::create(d, {float(lrand48() % 720), 0}).get()),
                                  CallFunc::create([n = n.get()] {
                                      if (lrand48() % 2) n->removeFromParent();
                                  })})
                    .get());
        },
        0.05f);
    for (int frame = 0; frame < 600; ++frame) {
        if (frame % 37 == 0) Director::instance().queueTouchBegan({float(frame), 10});
        if (frame % 37 == 5) Director::instance().queueTouchEnded({float(frame), 10});
        Director::instance().drawFrame(1.0f / 60);
    }
    std::ostringstream state;
    state.precision(9);
    for (auto& c : layer->getChildren())
        state << c->getZOrder() << ' ' << c->getPositionX() << ' ' << c->getPositionY() << ' '
              << c->getNumberOfRunningActions() << '\n';
    state << lrand48();
    Director::reset();
    return state.str();
}

TEST(Determinism, SameSeedAndFramesGiveTheSameWorld) {
    std::string first = runWorld(2024);
    std::string second = runWorld(2024);
    EXPECT_EQ(first, second);
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 10);  // the world is not trivially empty
    EXPECT_NE(first, runWorld(2025));                             // and the seed matters
}

}  // namespace
