#pragma once

#include <memory>
#include <unordered_map>
#if __has_include(<memory_resource>)
#include <memory_resource>
#endif
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Node;

// Runs every node's actions, one pass a frame. Targets are stepped in the order their first action was
// added, and each target's actions in the order they were run, so the same frames give the same game.
// Actions of a node that is not on the stage or is paused wait (their start state is set when the node
// starts ticking). The manager holds the action and its node while stepping, so an action may remove
// its own node (RemoveSelf) or stop itself from a callback.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    // Every running action, all targets together.
    size_t numberOfRunningActions() const;
    void removeAll();

    void update(float dt);

    // The Director calls this at the start of each frame: actions run from now until this frame's pass
    // (by touches, keys, timers) take their dt-0 start step in this pass. Actions run at any other
    // moment (between frames, or by a call back during the pass) take the start step and then the next
    // frame's dt, so their time counts from the moment they were run.
    void beginFrame() { inFrame_ = true; }
    // A node came on the stage or was resumed: its waiting actions count from now.
    void targetStartsTicking(const Node* target);

private:
    struct Entry {
        RefPtr<Action> action;
        bool started = false;
        bool removed = false;
        // The pass whose dt is already spent when the action was run: in that pass it takes only its
        // dt-0 start step. In any later pass it takes the start step and that pass's dt.
        uint64_t zeroStepPass = 0;
    };
    struct Element {
        RefPtr<Node> target;
        std::vector<Entry> actions;
        bool dead = false;
    };
    Element* element(const Node* target) const;
    void stepEntry(Element& e, size_t i, float dt);
    void compact();
    void compactElement(Element* e);
    void retire(Element* e);

    std::vector<std::unique_ptr<Element>> elements_;
    // Retired slots, empty, kept for the next node that runs an action: a node's actions come and go all
    // through a level (falls, swaps, the hint's pulse), and a fresh slot and index entry each time would
    // cost allocations in frames that otherwise make none.
    std::vector<std::unique_ptr<Element>> spare_;
#if __has_include(<memory_resource>)
    std::pmr::unsynchronized_pool_resource indexMemory_;
    std::pmr::unordered_map<const Node*, Element*> index_{&indexMemory_};
#else
    // The browser build's C++ library (emscripten 3.1.6) has no memory resources: there the index takes
    // an allocation for each node that starts running actions.
    std::unordered_map<const Node*, Element*> index_;
#endif
    uint64_t startPassForNow() const;
    uint64_t pass_ = 0;
    bool inUpdate_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
