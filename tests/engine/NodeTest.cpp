/*
 * Tests the scene tree: child order, drawing, cascading colour and opacity, transforms, lifecycle
 * calls, lookup and freeing. Probe nodes write their calls into a log owned by the fixture, and
 * the tests compare that log as a whole, so both order and number of calls count. Nodes enter the
 * stage by being added to the fixture's running scene, while tests of pure tree or geometry work
 * leave them off it. Time moves only when a test steps frames by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Records lifecycle calls and draw order into a shared log.
class Probe : public Node {
public:
    // The log is borrowed, not owned, and must outlive the probe. adopt takes over the reference
    // the new object starts with, so the node is freed when the last RefPtr lets go.
    static RefPtr<Probe> make(std::string name, std::vector<std::string>* log) {
        auto p = RefPtr<Probe>::adopt(new Probe());
        p->setName(std::move(name));
        p->log_ = log;
        return p;
    }
    void onEnter() override {
        // The line is written before the base call, which passes the event on to the children.
        // That is what puts a parent's line ahead of its children's in the expected logs.
        log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("entered " + getName());
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        Node::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + getName());
        Node::cleanup();
    }
    // Draws nothing; it notes its turn and the opacity handed down by the visit.
    void draw(Renderer&, const Affine&, const DrawState& s) override {
        log_->push_back("draw " + getName());
        lastOpacity = s.opacity;
    }
    // Lies outside the 0 to 1 range of a drawn opacity, so a probe that was not drawn cannot pass
    // for one that was.
    float lastOpacity = -1;

private:
    std::vector<std::string>* log_ = nullptr;
};

std::vector<std::string> names(const Node& parent) {
    std::vector<std::string> out;
    for (auto& c : parent.getChildren()) out.push_back(c->getName());
    return out;
}

class NodeTest : public EngineTest {
protected:
    // Still alive while TearDown drops the scene, so probes left on the stage can write their last
    // lines.
    std::vector<std::string> log;
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenInsertion) {
    auto parent = Node::create();
    auto add = [&](const char* n, int z) {
        auto c = Node::create();
        c->setName(n);
        parent->addChild(c, z);
        return c;
    };
    add("a", 0);
    add("b", -1);
    auto c = add("c", 0);
    add("d", 5);
    add("e", 0);
    add("f", -1);
    // Equal z keeps the order of adding: b and f at -1, then a, c and e at 0, then d at 5.
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "f", "a", "c", "e", "d"}));
    // Reordering makes the child the last among its new equals.
    parent->reorderChild(c, -1);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "f", "c", "a", "e", "d"}));
    // Setting z directly follows the same rule as reorderChild: c goes back to 0 but lands behind
    // e, not in its old place.
    c->setZOrder(0);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "f", "a", "e", "c", "d"}));
}

TEST_F(NodeTest, VisitDrawsNegativeZChildrenFirstAndSkipsInvisibleBranches) {
    Renderer renderer;
    auto root = Probe::make("root", &log);
    auto back = Probe::make("back", &log);
    auto front = Probe::make("front", &log);
    auto hidden = Probe::make("hidden", &log);
    auto underHidden = Probe::make("underHidden", &log);
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 2);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    // Leaves just the lines of the visit to compare.
    log.clear();
    root->visit(renderer, Affine::identity(), DrawState{});
    // The root draws between its negative and its other children. Neither the hidden node nor the
    // child below it appears.
    EXPECT_EQ(log, (std::vector<std::string>{"draw back", "draw root", "draw front"}));
    // The node's own flag was not touched; the answer comes from its hidden parent.
    EXPECT_FALSE(underHidden->isVisibleInTree());
}

TEST_F(NodeTest, OpacityAndColourCascade) {
    auto parent = Probe::make("p", &log);
    auto child = Probe::make("c", &log);
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    // 128 x 128 / 255 is 64.25, kept as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // Colour multiplies channel by channel: 255 x 128 / 255 = 128, 0 x 255 / 255 = 0, and 128 x
    // 255 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    Renderer renderer;
    parent->visit(renderer, Affine::identity(), DrawState{});
    // Drawing uses a fraction, not a byte: 128 / 255 squared is about 0.252.
    EXPECT_NEAR(child->lastOpacity, 0.25f, 0.01f);
}

TEST_F(NodeTest, TransformsRoundTripBetweenNodeAndWorld) {
    auto parent = Node::create();
    parent->setPosition(100, 200);
    // Uneven parent scale over a turned child skews the child's axes, so the way back needs a true
    // inverse of the whole transform and not just undone angles and scales.
    parent->setScale(2.0f, 0.5f);
    parent->setRotation(30);
    auto child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, -5);
    child->setRotation(-75);
    child->setScale(1.5f);
    parent->addChild(child);
    for (Vec2 p : {Vec2(0, 0), Vec2(20, 10), Vec2(-300, 77), Vec2(1000, -1000)}) {
        Vec2 world = child->convertToWorldSpace(p);
        Vec2 back = child->convertToNodeSpace(world);
        // The tolerance leaves room for float rounding, with inputs up to 1000 passing through two
        // transforms and back.
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
}

TEST_F(NodeTest, AnchorScaleAndClockwiseRotationPlaceTheContent) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(300, 400);
    // The anchor sits on the position.
    Vec2 centre = n->convertToWorldSpace({50, 25});
    EXPECT_NEAR(centre.x, 300, 1e-3);
    EXPECT_NEAR(centre.y, 400, 1e-3);
    // Half the size lies on each side of the position: 300 - 50 = 250 and 400 - 25 = 375.
    EXPECT_EQ(n->getBoundingBox(), Rect(250, 375, 100, 50));
    // Clockwise with y up: the right edge's middle turns downwards.
    n->setRotation(90);
    // This point is 50 to the right of the anchor, so a clockwise quarter turn puts it 50 below,
    // at 400 - 50 = 350.
    Vec2 right = n->convertToWorldSpace({100, 25});
    EXPECT_NEAR(right.x, 300, 1e-3);
    EXPECT_NEAR(right.y, 350, 1e-3);
    n->setRotation(0);
    n->setScale(2);
    // Scaling works about the anchor, so the box grows to 200 x 100 and its corner moves to 300 -
    // 100, 400 - 50.
    EXPECT_EQ(n->getBoundingBox(), Rect(200, 350, 200, 100));
}

TEST_F(NodeTest, LifecyclePropagatesAndALateChildEntersAtOnce) {
    auto parent = Probe::make("parent", &log);
    auto child = Probe::make("child", &log);
    // Joined before the parent is on the stage, so neither node enters until the parent is added
    // to the scene.
    parent->addChild(child);
    scene->addChild(parent);
    // The whole branch enters before its first node is told that the transition has finished.
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter parent", "enter child", "entered parent", "entered child"}));
    log.clear();
    auto late = Probe::make("late", &log);
    // The child is already running with no transition pending, so both calls arrive inside
    // addChild, without a frame being stepped.
    child->addChild(late);
    EXPECT_EQ(log, (std::vector<std::string>{"enter late", "entered late"}));
    EXPECT_TRUE(late->isRunning());
    log.clear();
    parent->removeFromParent();
    // The whole branch leaves the stage before cleanup begins, parents first in both passes.
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child", "exit late", "cleanup parent",
                                             "cleanup child", "cleanup late"}));
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeTest, RemovingWithoutCleanupKeepsActionsForTheNextEntry) {
    auto n = Node::create();
    scene->addChild(n);
    // 60 units in one second is one unit per 60th of a second, so the position reads as the number
    // of frames the action has run.
    n->runAction(MoveBy::create(1, {60, 0}).get());
    frames(30);
    // false skips cleanup, which would end the action. It is held instead and goes on from 30
    // after the next entry.
    n->removeFromParent(false);
    frames(60);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);  // held while off the stage
    scene->addChild(n);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    // The second half used up the remaining time, so the finished action has been taken off the
    // node.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, TagsAndNamesFindChildren) {
    auto parent = Node::create();
    auto a = Node::create();
    auto b = Node::create();
    b->setName("btn_next");
    parent->addChild(a, 0, 5566);
    parent->addChild(b, 0, 50013);
    EXPECT_EQ(parent->getChildByTag(5566), a.get());
    EXPECT_EQ(parent->getChildByName("btn_next"), b.get());
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr);
    parent->removeChildByTag(5566);
    EXPECT_EQ(parent->getChildByTag(5566), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, TreeIsFreedWhenDroppedAndBadAdditionsAreRefused) {
    // Taken before the first node is made. The inner block then ends the life of the RefPtrs, so a
    // higher count afterwards means something still holds a node, perhaps through a cycle.
    int64_t before = Ref::liveObjects();
    {
        auto root = Node::create();
        for (int i = 0; i < 10; ++i) {
            auto c = Node::create();
            c->addChild(Node::create().get());
            root->addChild(c);
        }
        // The root, ten children and one grandchild under each: 1 + 10 + 10.
        EXPECT_EQ(root->countNodesInTree(), 21u);
        // Keeps the first child alive once it is removed from the root; the raw pointers used
        // below do not hold it.
        RefPtr<Node> keepFirst = root->getChildren()[0];
        auto other = Node::create();
        Node* first = root->getChildren()[0].get();
        other->addChild(first);  // already has a parent: refused, logged
        EXPECT_EQ(first->getParent(), root.get());
        EXPECT_EQ(other->getChildrenCount(), 0u);
        Node* grandChild = first->getChildren()[0].get();
        first->removeFromParent();
        grandChild->addChild(first);  // below itself: refused, or every walk of the tree would loop
        EXPECT_EQ(first->getParent(), nullptr);
        // The node and its one child, which shows that the refused addition changed nothing.
        EXPECT_EQ(first->countNodesInTree(), 2u);
        first->addChild(first);
        EXPECT_EQ(first->getChildrenCount(), 1u);
        scene->addChild(root);
        // An endless action and a repeating timer do not end by themselves, so removal with
        // cleanup must let go of both or the count at the end stays high.
        root->runAction(RepeatForever::create(RotateBy::create(1, 10).get()).get());
        root->schedule(
            "spin", [](float) {}, 0.1f);
        // About 0.05 seconds, less than the timer's interval of 0.1, so the timer is still waiting
        // when the root is removed.
        frames(3);
        root->removeFromParent();
    }
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(NodeTest, RemoveAllChildrenFromAChildsCallbackIsSafe) {
    auto parent = Node::create();
    scene->addChild(parent);
    for (int i = 0; i < 5; ++i) {
        auto c = Node::create();
        parent->addChild(c);
        // Each child's action empties the parent, so the first to run removes the other children,
        // and its own node, while actions are being stepped. The parent is captured as a plain
        // pointer because a RefPtr would close a ring from parent to child to action and back.
        c->runAction(CallFunc::create([p = parent.get()] { p->removeAllChildren(); }).get());
    }
    frames(2);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

}  // namespace
