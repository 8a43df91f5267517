#pragma once

#include <string>
#include <vector>

#include "engine/armature/KeyframeTrack.h"

namespace engine::ui {

// A named UI animation of a layout file: absolute values for widgets found by name.
struct UIAnimationTrack {
    std::string widget;
    KeyframeTrack track;
};

struct UIAnimationData {
    std::string name;
    std::string file;
    float duration = 0;
    std::vector<UIAnimationTrack> tracks;
};

}  // namespace engine::ui
