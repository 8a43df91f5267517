/*
 * Resolves sparse keyframes into complete poses once, at construction, so that sampling only has
 * to find one segment and blend its two ends. The constructor sorts the frames, picks a starting
 * pose and carries each value forward until a later frame changes it. sample() then finds the last
 * frame reached and eases toward the next one, while visibility and image come from the reached
 * frame alone.
 */
#include "engine/armature/KeyframeTrack.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frame times come from sums of 1/60 s steps, so a frame "reaches" a keyframe within this much.
constexpr float kTimeTolerance = 1e-4f;

// These tests ask whether an optional holds a value, not what it is: a frame with visible set to
// false, or x set to 0, still marks its field.
uint32_t fieldsGiven(const Keyframe& k) {
    uint32_t f = 0;
    if (k.x) f |= kPoseX;
    if (k.y) f |= kPoseY;
    if (k.scaleX) f |= kPoseScaleX;
    if (k.scaleY) f |= kPoseScaleY;
    if (k.rotation) f |= kPoseRotation;
    if (k.opacity) f |= kPoseOpacity;
    if (k.color) f |= kPoseColor;
    if (k.visible) f |= kPoseVisible;
    if (k.image) f |= kPoseImage;
    return f;
}

// Returns the earliest value given, so the frames must already be sorted by time.
template <typename T, typename Get>
std::optional<T> firstMention(const std::vector<Keyframe>& frames, Get get) {
    for (const Keyframe& k : frames)
        if (auto v = get(k)) return *v;
    return std::nullopt;
}

// The pose before any frame speaks: the base, or each value's first mention.
Pose startingPose(const std::vector<Keyframe>& frames, const std::optional<Pose>& base) {
    if (base) return *base;
    Pose p;
    p.x = firstMention<float>(frames, [](const Keyframe& k) { return k.x; }).value_or(p.x);
    p.y = firstMention<float>(frames, [](const Keyframe& k) { return k.y; }).value_or(p.y);
    p.scaleX = firstMention<float>(frames, [](const Keyframe& k) { return k.scaleX; }).value_or(p.scaleX);
    p.scaleY = firstMention<float>(frames, [](const Keyframe& k) { return k.scaleY; }).value_or(p.scaleY);
    p.rotation =
        firstMention<float>(frames, [](const Keyframe& k) { return k.rotation; }).value_or(p.rotation);
    p.opacity = firstMention<float>(frames, [](const Keyframe& k) { return k.opacity; }).value_or(p.opacity);
    p.color = firstMention<Color3B>(frames, [](const Keyframe& k) { return k.color; }).value_or(p.color);
    p.visible = firstMention<bool>(frames, [](const Keyframe& k) { return k.visible; }).value_or(p.visible);
    return p;
}

float lerp(float a, float b, float p) {
    return a + (b - a) * p;
}

// Rounds instead of truncating: from 10 to 20 at 0.25 the result is 12.5, stored as 13.
uint8_t lerpByte(uint8_t a, uint8_t b, float p) {
    return static_cast<uint8_t>(std::clamp(std::lround(lerp(a, b, p)), 0l, 255l));
}

}  // namespace

KeyframeTrack::KeyframeTrack(std::vector<Keyframe> frames, const std::optional<Pose>& base) {
    // Stable, so of several frames at the same time the one written last is applied last and wins
    // once that time is reached.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.t < b.t; });
    Pose held = startingPose(frames, base);
    std::optional<std::string> heldImage;
    frames_.reserve(frames.size());
    // With x given as 5 at time 0, left out at 1 and given as 9 at 2, the stored values are 5, 5
    // and 9: x rests for the first second and moves only in the next.
    for (Keyframe& k : frames) {
        fields_ |= fieldsGiven(k);
        held.x = k.x.value_or(held.x);
        held.y = k.y.value_or(held.y);
        held.scaleX = k.scaleX.value_or(held.scaleX);
        held.scaleY = k.scaleY.value_or(held.scaleY);
        held.rotation = k.rotation.value_or(held.rotation);
        held.opacity = k.opacity.value_or(held.opacity);
        held.color = k.color.value_or(held.color);
        held.visible = k.visible.value_or(held.visible);
        // The text is kept in the frame, not as a pointer in the held pose, so a copied track does
        // not point into the one it came from.
        if (k.image) heldImage = std::move(k.image);
        frames_.push_back({k.t, k.ease, held, heldImage});
    }
}

size_t KeyframeTrack::segmentAt(float t) const {
    // The last frame whose time has been reached; the first one when none has.
    auto after = std::upper_bound(frames_.begin(), frames_.end(), t + kTimeTolerance,
                                  [](float time, const Frame& f) { return time < f.t; });
    // With the tolerance, time 0.99995 already counts as having reached a frame at 1.
    return after == frames_.begin() ? 0 : static_cast<size_t>(after - frames_.begin()) - 1;
}

Pose KeyframeTrack::sample(float t) const {
    if (frames_.empty()) return {};
    size_t i = segmentAt(t);
    const Frame& from = frames_[i];
    Pose out = from.pose;
    // The pointer refers to this track's own storage, so it must not be used after the track is
    // gone.
    out.image = from.image ? &*from.image : nullptr;
    // Covers the last frame, times before the first frame, and times just short of a frame reached
    // through the tolerance.
    if (i + 1 >= frames_.size() || t <= from.t) return out;
    const Frame& to = frames_[i + 1];
    float span = to.t - from.t;
    // From a frame at 1 to one at 3, time 1.5 gives 0.25; the ease then belongs to the frame the
    // segment starts from.
    float p = span > 0 ? std::clamp((t - from.t) / span, 0.0f, 1.0f) : 1.0f;
    p = applyEase(from.ease, p);
    out.x = lerp(from.pose.x, to.pose.x, p);
    out.y = lerp(from.pose.y, to.pose.y, p);
    out.scaleX = lerp(from.pose.scaleX, to.pose.scaleX, p);
    out.scaleY = lerp(from.pose.scaleY, to.pose.scaleY, p);
    // A plain blend that takes no shorter way round: 350 to 10 turns back through 180.
    out.rotation = lerp(from.pose.rotation, to.pose.rotation, p);
    out.opacity = lerp(from.pose.opacity, to.pose.opacity, p);
    out.color = {lerpByte(from.pose.color.r, to.pose.color.r, p),
                 lerpByte(from.pose.color.g, to.pose.color.g, p),
                 lerpByte(from.pose.color.b, to.pose.color.b, p)};
    return out;
}

}  // namespace engine
