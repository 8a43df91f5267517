#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAll();
}

ActionManager::Element* ActionManager::element(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() || it->second->dead ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    if (action->getTarget()) {
        LOG_ONCE(LogLevel::Error, "runAction: this action already runs on a node; run a clone() instead");
        return;
    }
    Element* e = element(target);
    if (!e) {
        // A retired slot of the same node may still be in the list; the node gets a fresh one at the end.
        if (spare_.empty()) {
            elements_.push_back(std::make_unique<Element>());
        } else {
            elements_.push_back(std::move(spare_.back()));
            spare_.pop_back();
            elements_.back()->dead = false;
        }
        e = elements_.back().get();
        e->target = target;
        index_[target] = e;
    }
    action->startWithTarget(target);
    Entry entry;
    entry.action = action;
    entry.zeroStepPass = startPassForNow();
    e->actions.push_back(std::move(entry));
}

uint64_t ActionManager::startPassForNow() const {
    if (inUpdate_) return pass_;
    if (inFrame_) return pass_ + 1;
    return 0;
}

void ActionManager::targetStartsTicking(const Node* target) {
    Element* e = element(target);
    if (!e) return;
    uint64_t pass = startPassForNow();
    for (auto& entry : e->actions)
        if (!entry.started) entry.zeroStepPass = pass;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = element(action->getTarget());
    if (!e) return;
    for (auto& entry : e->actions) {
        if (entry.removed || entry.action.get() != action) continue;
        entry.removed = true;
        action->stop();
        break;
    }
    if (!inUpdate_) compactElement(e);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = element(target);
    if (!e) return;
    for (auto& entry : e->actions) {
        if (entry.removed) continue;
        entry.removed = true;
        entry.action->stop();
    }
    if (!inUpdate_) compactElement(e);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (tag == Action::kInvalidTag) return;
    Element* e = element(target);
    if (!e) return;
    for (auto& entry : e->actions) {
        if (entry.removed || entry.action->getTag() != tag) continue;
        entry.removed = true;
        entry.action->stop();
        break;
    }
    if (!inUpdate_) compactElement(e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    Element* e = element(target);
    if (!e) return nullptr;
    for (auto& entry : e->actions)
        if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* e = element(target);
    if (!e) return 0;
    return size_t(
        std::count_if(e->actions.begin(), e->actions.end(), [](const Entry& x) { return !x.removed; }));
}

size_t ActionManager::numberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : elements_)
        if (!e->dead)
            n += size_t(std::count_if(e->actions.begin(), e->actions.end(),
                                      [](const Entry& x) { return !x.removed; }));
    return n;
}

void ActionManager::removeAll() {
    auto elements = std::move(elements_);
    elements_.clear();
    index_.clear();
    for (auto& e : elements)
        for (auto& entry : e->actions)
            if (!entry.removed) {
                entry.removed = true;
                entry.action->stop();
            }
}

void ActionManager::stepEntry(Element& e, size_t i, float dt) {
    RefPtr<Action> action = e.actions[i].action;  // held: a callback may stop it or drop its node
    bool startOnly = !e.actions[i].started && e.actions[i].zeroStepPass == pass_;
    e.actions[i].started = true;
    // Run during this frame before the pass: the frame's dt was spent before it existed, so its first
    // step only sets the start state. Run at any other moment: its time counts from then, so this
    // pass's dt is its first step.
    action->step(startOnly ? 0 : dt);
    // The entry may have moved (the callback ran more actions on this node): find it again.
    for (auto& entry : e.actions) {
        if (entry.action != action) continue;
        if (!entry.removed && action->isDone()) {
            entry.removed = true;
            action->stop();
        }
        break;
    }
}

void ActionManager::update(float dt) {
    inUpdate_ = true;
    ++pass_;
    for (size_t k = 0; k < elements_.size(); ++k) {
        Element* e = elements_[k].get();
        if (e->dead) continue;
        RefPtr<Node> target = e->target;
        if (!target->isTicking()) continue;
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i].removed) continue;
            stepEntry(*e, i, dt);
            if (e->dead || !target->isTicking()) break;
        }
    }
    inUpdate_ = false;
    inFrame_ = false;
    compact();
}

// A node without actions leaves the manager's list. Its slot stays (dead) until the end of the next pass,
// so removing one node costs nothing in proportion to the others; the node itself is released at once.
void ActionManager::retire(Element* e) {
    auto it = index_.find(e->target.get());
    if (it != index_.end() && it->second == e) index_.erase(it);
    e->dead = true;
    RefPtr<Node> released = std::move(e->target);
}

// Outside a pass a removal settles at once, so a removed node is released now, not a frame later.
void ActionManager::compactElement(Element* e) {
    std::erase_if(e->actions, [](const Entry& x) { return x.removed; });
    if (e->actions.empty()) retire(e);
}

void ActionManager::compact() {
    for (auto& e : elements_) {
        if (e->dead) continue;
        std::erase_if(e->actions, [](const Entry& x) { return x.removed; });
        if (e->actions.empty()) retire(e.get());
    }
    // A retired slot has already let go of its node and its actions: it is kept, empty, for reuse.
    for (auto& e : elements_)
        if (e->dead) spare_.push_back(std::move(e));
    std::erase_if(elements_, [](const std::unique_ptr<Element>& e) { return !e; });
}

}  // namespace engine
