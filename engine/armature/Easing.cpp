/*
 * Turns ease names into enum values and bends a segment's linear progress along the chosen curve.
 */
#include "engine/armature/Easing.h"

#include <cmath>
#include <numbers>

namespace engine {

// The match is exact and case-sensitive.
std::optional<Ease> easeFromName(const std::string& name) {
    if (name == "linear") return Ease::Linear;
    if (name == "sineIn") return Ease::SineIn;
    if (name == "sineOut") return Ease::SineOut;
    if (name == "sineInOut") return Ease::SineInOut;
    if (name == "step") return Ease::Step;
    return std::nullopt;
}

// t is not clamped here; the caller keeps it in 0..1. Halfway, at 0.5, SineIn gives about 0.29,
// SineOut about 0.71 and SineInOut 0.5.
float applyEase(Ease ease, float t) {
    constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::SineIn:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::SineOut:
            return std::sin(t * kHalfPi);
        case Ease::SineInOut:
            return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
        case Ease::Step:
            return t >= 1.0f ? 1.0f : 0.0f;
    }
    return t;
}

}  // namespace engine
