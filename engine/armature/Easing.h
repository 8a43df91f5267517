#pragma once

#include <optional>
#include <string>

namespace engine {

// How a keyframe segment moves from its start value to its end value.
enum class Ease { Linear, SineIn, SineOut, SineInOut, Step };

// The ease named in an animation file ("linear", "sineIn", "sineOut", "sineInOut", "step"); nothing for an
// unknown name, so the reader can name the bad value in its log line.
std::optional<Ease> easeFromName(const std::string& name);

// Progress t (0..1) of a segment mapped through the ease; Step holds the start value until the segment ends.
float applyEase(Ease ease, float t);

}  // namespace engine
