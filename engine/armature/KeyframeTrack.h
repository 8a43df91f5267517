#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/armature/Easing.h"
#include "engine/base/Geometry.h"

namespace engine {

// One keyframe as written in an animation file: any value may be missing.
struct Keyframe {
    float t = 0;
    std::optional<float> x, y, scaleX, scaleY, rotation, opacity;
    std::optional<Color3B> color;
    std::optional<bool> visible;
    std::optional<std::string> image;
    Ease ease = Ease::Linear;  // of the segment that starts at this frame
};

// The values a track gives at one moment.
struct Pose {
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, opacity = 255;
    Color3B color;
    bool visible = true;
    // The picture named by the latest image keyframe reached; null before any (the rest picture shows).
    const std::string* image = nullptr;
};

// Which values a track animates at all.
enum PoseField : uint32_t {
    kPoseX = 1u << 0,
    kPoseY = 1u << 1,
    kPoseScaleX = 1u << 2,
    kPoseScaleY = 1u << 3,
    kPoseRotation = 1u << 4,
    kPoseOpacity = 1u << 5,
    kPoseColor = 1u << 6,
    kPoseVisible = 1u << 7,
    kPoseImage = 1u << 8,
};

// The keyframes of one bone or widget, resolved so that every frame holds every value: a value a frame
// leaves out holds the previous frame's. Continuous values are eased between frames; visibility and the
// picture change when their frame is reached.
class KeyframeTrack {
public:
    KeyframeTrack() = default;
    // With a base, values missing before their first mention take the base's (a bone's rest values);
    // without one they take their first mention (a widget value that the animation sets later).
    KeyframeTrack(std::vector<Keyframe> frames, const std::optional<Pose>& base);

    bool empty() const { return frames_.empty(); }
    size_t frameCount() const { return frames_.size(); }
    uint32_t fields() const { return fields_; }
    bool animates(PoseField f) const { return (fields_ & f) != 0; }

    // Values at time t (seconds from the start of the pass). Before the first frame the first frame's
    // values hold, after the last the last frame's.
    Pose sample(float t) const;

private:
    struct Frame {
        float t;
        Ease ease;
        Pose pose;
        std::optional<std::string> image;
    };
    size_t segmentAt(float t) const;

    std::vector<Frame> frames_;
    uint32_t fields_ = 0;
};

}  // namespace engine
