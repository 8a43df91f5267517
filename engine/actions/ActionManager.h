#pragma once

#include <memory>
#include <unordered_map>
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

private:
    struct Entry {
        RefPtr<Action> action;
        bool started = false;
        bool removed = false;
        // The pass during which it was added (0 outside a pass); one that the pass had already gone
        // by starts in the next pass with that frame's dt, so a callback-started action loses no frame.
        uint64_t addedInPass = 0;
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

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
    uint64_t pass_ = 0;
    bool inUpdate_ = false;
};

}  // namespace engine
