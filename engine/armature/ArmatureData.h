#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/armature/KeyframeTrack.h"
#include "engine/base/Geometry.h"

namespace engine {

// A bone as the file describes it: its place in the skeleton and its rest transform.
struct BoneData {
    std::string name;
    int parent = -1;  // index into the armature's bones; -1 for the armature's root
    int z = 0;        // drawing order among all bones
    std::string image;
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
    float opacity = 255;
    Color3B color;
};

struct FrameEventData {
    std::string name;
    float t = 0;
};

struct BoneTrackData {
    int bone = -1;  // index into the armature's bones
    KeyframeTrack track;
};

struct MovementData {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::vector<BoneTrackData> tracks;
    std::vector<FrameEventData> events;  // sorted by time
};

// One armature of an animation file: its bones and its movements.
class ArmatureData {
public:
    std::string name;
    std::string file;  // the animation file it came from, for log lines
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;

    int boneIndex(const std::string& bone) const;
    const MovementData* findMovement(const std::string& movement) const;
    // Call after filling bones and movements.
    void index();

private:
    std::unordered_map<std::string, int> boneByName_;
    std::unordered_map<std::string, size_t> movementByName_;
};

}  // namespace engine
