#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/ui/UIAnimationData.h"

namespace engine::ui {

class Widget;

// Runs one UI animation on the tree of a layout: run it on the tree's root. Each step sets the animated
// values of the named widgets; in the step that reaches the duration it sets the last values and calls
// the end callback once. Taking the tree off the stage with cleanup stops it, and then the callback is
// not called (the screen that waited for it is gone).
class UIAnimationAction : public Action {
public:
    using EndCallback = std::function<void()>;
    static RefPtr<UIAnimationAction> create(std::shared_ptr<const UIAnimationData> data, EndCallback onEnd);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void stop() override;
    RefPtr<Action> clone() const override;

    const UIAnimationData& data() const { return *data_; }

private:
    UIAnimationAction(std::shared_ptr<const UIAnimationData> data, EndCallback onEnd);
    void apply(float t);

    struct Bound {
        RefPtr<Widget> widget;
        const KeyframeTrack* track;
    };
    std::shared_ptr<const UIAnimationData> data_;
    EndCallback onEnd_;
    std::vector<Bound> bound_;
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace engine::ui
