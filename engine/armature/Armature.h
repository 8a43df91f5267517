#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class ArmatureData;

// Loads armature files once ("preload") and keeps their armatures by name.
class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();
    // Loads the file unless it was loaded before; false (logged) when missing or malformed.
    bool addArmatureFile(const std::string& path);
    bool hasArmature(const std::string& name) const;
    const ArmatureData* findArmature(const std::string& name) const;
    bool hasMovement(const std::string& armature, const std::string& movement) const;
    void removeAll();
};

enum class MovementEventType { Start, Complete, LoopComplete };

// A skeletal animation node built from a cached armature by name. Its origin is the armature's origin.
// A name missing from the cache gives an empty node (logged once). Plays on while hidden.
class Armature : public Node {
public:
    static RefPtr<Armature> create(const std::string& name);

    const std::string& getArmatureName() const;
    bool isValid() const;  // the name was found in the cache

    // Plays a movement by name, looping as the movement says (loop -1), or forced (0 once, 1 loop).
    // A movement the armature lacks is logged once and completes at once (Start, then Complete).
    void play(const std::string& movement, int loop = -1);
    void stop();
    bool isPlaying() const;
    const std::string& getCurrentMovement() const;
    void setSpeedScale(float s);

    using MovementListener = std::function<void(Armature*, MovementEventType, const std::string& movement)>;
    using FrameEventListener = std::function<void(Armature*, const std::string& event)>;
    // Listeners may remove the armature or its parent; the armature stays alive until they return.
    void setMovementListener(MovementListener l);
    void setFrameEventListener(FrameEventListener l);

    // Replaces the picture of a bone (the image keyframes do the same during a movement).
    void setBoneImage(const std::string& bone, const std::string& imagePath);
    Node* getBone(const std::string& bone) const;
};

}  // namespace engine
