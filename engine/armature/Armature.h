#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Node.h"

namespace engine {

class ArmatureData;
class Bone;
struct MovementData;

enum class MovementEventType { Start, Complete, LoopComplete };

// A skeletal animation node built from a cached armature by name. Its origin is the armature's origin.
// A name missing from the cache gives an empty node (logged once). Plays on while hidden.
//
// Time comes only from the scheduler: each frame's update advances the movement by dt (times the speed
// scale). Like a timer, a movement started by play() during a frame is first advanced in the next
// frame's update (one started between frames, in the frame that follows); in that update it reports
// Start. A frame event fires once per pass, in the first update whose movement time reaches the event's
// time (within 1e-4 s): an event at 0.3 s fires in the 18th frame of 1/60 s. A movement that plays once
// reports Complete in the update that reaches its duration and then isPlaying() is false; a looping one
// reports LoopComplete at the end of every pass and plays on.
//
// The content size is the rest pose's bounding box, with the anchor placed on the armature's origin.
//
// With a renderer the bones take each frame's pose in the update. Without one (a headless game) nothing
// is drawn, and posing every bone of every piece every frame would be most of a frame's work: the pose
// is then taken when something looks at the bones (a drawing, a bone asked for, a bone's picture
// replaced), from the movement time reached, so whoever looks sees the same bones.
class Armature : public Node {
public:
    static RefPtr<Armature> create(const std::string& name);
    ~Armature() override;

    const std::string& getArmatureName() const;
    bool isValid() const;  // the name was found in the cache

    // Plays a movement by name, looping as the movement says (loop -1), or forced (0 once, 1 loop).
    // A movement the armature lacks is logged once and completes at once: the next update reports Start,
    // then Complete, and no frame event.
    void play(const std::string& movement, int loop = -1);
    // Ends the movement where it stands, with no event.
    void stop();
    bool isPlaying() const;
    const std::string& getCurrentMovement() const;
    bool hasMovement(const std::string& movement) const;
    // Seconds into the current pass.
    float getMovementTime() const { return static_cast<float>(time_); }
    void setSpeedScale(float s);
    float getSpeedScale() const { return speed_; }

    using MovementListener = std::function<void(Armature*, MovementEventType, const std::string& movement)>;
    using FrameEventListener = std::function<void(Armature*, const std::string& event)>;
    // Listeners may remove the armature or its parent, or play another movement; the armature stays alive
    // until they return, and no further event of that update is delivered once the armature has left the
    // stage or changed movement.
    void setMovementListener(MovementListener l);
    void setFrameEventListener(FrameEventListener l);

    // Replaces the picture of a bone (the image keyframes do the same during a movement).
    void setBoneImage(const std::string& bone, const std::string& imagePath);
    Node* getBone(const std::string& bone) const;
    Bone* findBone(const std::string& bone) const;
    size_t getBoneCount() const { return bones_.size(); }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;

protected:
    explicit Armature(const std::string& name);

private:
    void buildBones();
    void fitContentToRestPose();
    void poseAt(float t) const;
    // The pose of the movement time reached: at once with a renderer, else when the bones are looked at.
    void poseAtTimeReached();
    void poseIfDue() const;
    void resetPose();
    // Each returns false when a listener ended this update's deliveries (left the stage, changed movement).
    bool deliverMovementEvent(MovementEventType type);
    bool deliverFrameEvent(const std::string& name);
    bool deliveriesGoOn(unsigned generation) const;
    bool deliverEventsUpTo(double t, unsigned generation);
    void advance(double dt, unsigned generation);

    std::string name_;
    std::shared_ptr<const ArmatureData> data_;
    RefPtr<Node> skeleton_;            // holds the root bones, offset so the origin sits on the anchor
    std::vector<RefPtr<Bone>> bones_;  // in the file's order
    std::vector<Bone*> drawOrder_;     // by z, then file order
    std::vector<int> trackOfBone_;     // index of the bone's track in the current movement, or -1

    std::string movementName_;
    const MovementData* movement_ = nullptr;  // null while a missing movement completes
    bool playing_ = false;
    bool started_ = false;  // Start has been reported for the current movement
    bool looping_ = false;
    uint64_t playFrame_ = 0;  // the frame in which play() was called
    double time_ = 0;
    mutable bool poseDue_ = false;  // the bones do not show the pose of time_ yet
    size_t nextEvent_ = 0;
    unsigned generation_ = 0;  // bumped by play and stop, so deliveries notice a listener's change
    float speed_ = 1.0f;
    MovementListener movementListener_;
    FrameEventListener frameListener_;
};

}  // namespace engine
