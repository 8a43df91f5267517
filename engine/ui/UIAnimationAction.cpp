/*
 * Plays keyframe tracks on the widgets of a layout tree. startWithTarget looks each track's widget
 * up by name once and stores the pairs in bound_; step then adds up the time, samples the bound
 * tracks at it and writes the values through applyPose. Both start and stop clear bound_, which
 * holds references to the widgets.
 */
#include "engine/ui/UIAnimationAction.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {
// Absorbs rounding in the summed steps: with a duration of 0.5, an elapsed time of 0.49995 already
// counts as the end.
constexpr double kTimeTolerance = 1e-4;

uint8_t toByte(float v) {
    // Clamped first, as the cast alone would wrap: 300 becomes 255, not 44.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, v))));
}

void applyPose(Widget* w, const KeyframeTrack& track, const Pose& p) {
    // Only animated channels are written, so the others keep what the layout or other code set.
    if (track.animates(kPoseX)) w->setPositionX(p.x);
    if (track.animates(kPoseY)) w->setPositionY(p.y);
    if (track.animates(kPoseScaleX)) w->setScaleX(p.scaleX);
    if (track.animates(kPoseScaleY)) w->setScaleY(p.scaleY);
    if (track.animates(kPoseRotation)) w->setRotation(p.rotation);
    if (track.animates(kPoseOpacity)) w->setOpacity(toByte(p.opacity));
    if (track.animates(kPoseColor)) w->setColor(p.color);
    if (track.animates(kPoseVisible)) w->setVisible(p.visible);
}
}  // namespace

RefPtr<UIAnimationAction> UIAnimationAction::create(std::shared_ptr<const UIAnimationData> data,
                                                    EndCallback onEnd) {
    return RefPtr<UIAnimationAction>::adopt(new UIAnimationAction(std::move(data), std::move(onEnd)));
}

UIAnimationAction::UIAnimationAction(std::shared_ptr<const UIAnimationData> data, EndCallback onEnd)
    : data_(std::move(data)), onEnd_(std::move(onEnd)) {}

void UIAnimationAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bound_.clear();
    elapsed_ = 0;
    done_ = false;
    auto* root = dynamic_cast<Widget*>(target);
    for (const UIAnimationTrack& t : data_->tracks) {
        Widget* w = root ? root->seekByName(t.widget) : nullptr;
        if (!w) {
            LOG_ONCE(LogLevel::Warning, "%s: UI animation \"%s\" names no widget \"%s\" of the layout",
                     data_->file.c_str(), data_->name.c_str(), t.widget.c_str());
            continue;
        }
        // The track pointer stays valid because data_ holds the constant animation as long as the
        // action lives.
        bound_.push_back({RefPtr<Widget>(w), &t.track});
    }
}

void UIAnimationAction::apply(float t) {
    for (const Bound& b : bound_) applyPose(b.widget.get(), *b.track, b.track->sample(t));
}

void UIAnimationAction::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    bool ends = elapsed_ + kTimeTolerance >= data_->duration;
    apply(static_cast<float>(ends ? data_->duration : elapsed_));
    if (!ends) return;
    done_ = true;
    // The callback may drop the last other reference to this action. It is moved out of the member
    // first, so a later step cannot run it again.
    RefPtr<Action> keep(this);
    EndCallback onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    if (onEnd) onEnd();
}

void UIAnimationAction::stop() {
    bound_.clear();
    Action::stop();
}

RefPtr<Action> UIAnimationAction::clone() const {
    return create(data_, onEnd_);
}

}  // namespace engine::ui
