#pragma once

#include <string>

#include "engine/armature/ArmatureData.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

// One bone of an armature: a node placed by its rest transform plus the playing movement's offsets,
// carrying an optional picture (a sprite centred on the bone). The armature draws every bone's picture
// in the bones' drawing order; the bone itself draws only what the game attached to it.
class Bone : public Node {
public:
    static RefPtr<Bone> create(const BoneData& data);

    const std::string& getBoneName() const { return data_.name; }
    int getDrawOrder() const { return data_.z; }
    const BoneData& getData() const { return data_; }

    // The picture on show ("" for none) and the bone's own picture (shown while no image keyframe holds).
    const std::string& getImage() const { return shownImage_; }
    const std::string& getOwnImage() const { return ownImage_; }
    void setOwnImage(const std::string& path);
    Sprite* getPicture() const { return picture_.get(); }

    // Rest transform combined with a movement's values (offsets, scale factors, replaced opacity/colour).
    void applyPose(const Pose& pose);
    void resetToRest();

    // Draws the picture with the transform from the skeleton root down through every ancestor bone.
    void drawPicture(Renderer& renderer, const Node* skeletonRoot, const Affine& rootTransform,
                     const DrawState& rootState);
    void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;

protected:
    explicit Bone(const BoneData& data);

private:
    // Transform and state of this bone's space as seen from above the skeleton root; false when hidden.
    bool chain(const Node* skeletonRoot, const Affine& rootTransform, const DrawState& rootState, Affine& t,
               DrawState& s) const;
    void show(const std::string& path);

    BoneData data_;
    RefPtr<Sprite> picture_;
    std::string ownImage_;
    std::string shownImage_;
    bool keyframeImage_ = false;  // an image keyframe of the playing movement holds the picture
};

}  // namespace engine
