/*
 * Checks how the shared notification centre delivers posts by name and how it copes with observers
 * that come and go, even in the middle of a post. Callbacks append to the fixture's log, and its
 * contents show who was called and in what order. The centre outlives each test, so everything
 * registered has to be under one of the fixture's owners, which tear-down removes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The callbacks capture locals and this fixture by reference, so none may stay registered
        // after the test ends.
        for (const void* o : owners) center.removeAllObservers(o);
    }
    NotificationCenter& center = NotificationCenter::instance();
    // Only the addresses of these ints matter: they serve as distinct owner keys, and their values
    // are not read.
    int a = 0, b = 0, c = 0;
    std::vector<const void*> owners{&a, &b, &c};
    std::vector<std::string> log;
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameWithTheObject) {
    auto node = Node::create();
    Ref* got = nullptr;
    center.addObserver(&a, "event_come_to_foreground", [&](Ref* o) {
        log.push_back("a");
        got = o;
    });
    center.addObserver(&b, "other", [&](Ref*) { log.push_back("b"); });
    center.post("event_come_to_foreground", node.get());
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(got, node.get());
    center.post("nobody listens");
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(NotificationCenterTest, RemovingByOwnerAndName) {
    center.addObserver(&a, "x", [&](Ref*) { log.push_back("a x"); });
    center.addObserver(&a, "y", [&](Ref*) { log.push_back("a y"); });
    center.addObserver(&b, "x", [&](Ref*) { log.push_back("b x"); });
    EXPECT_EQ(center.observerCount("x"), 2u);
    center.removeObserver(&b, "x");
    center.post("x");
    center.removeAllObservers(&a);
    center.post("x");
    center.post("y");
    // b left before the first post and a before the second, so just one call to a's "x" was ever
    // made.
    EXPECT_EQ(log, (std::vector<std::string>{"a x"}));
    EXPECT_EQ(center.observerCount("x"), 0u);
}

TEST_F(NotificationCenterTest, ChangesMadeByACallbackDuringAPost) {
    center.addObserver(&a, "x", [&](Ref*) {
        log.push_back("a");
        center.addObserver(&c, "x", [&](Ref*) { log.push_back("c"); });  // from the next post
        center.removeObserver(&b, "x");                                  // not called any more
    });
    center.addObserver(&b, "x", [&](Ref*) { log.push_back("b"); });
    center.post("x");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    log.clear();
    center.post("x");
    // The second post runs a's callback again, which adds c once more, yet c appears once in this
    // post.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfWhileCalled) {
    center.addObserver(&a, "once", [&](Ref*) {
        log.push_back("a");
        center.removeObserver(&a, "once");
    });
    center.post("once");
    // By now the observer is gone, so the second post adds nothing to the log.
    center.post("once");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

}  // namespace
