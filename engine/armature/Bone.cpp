/*
 * Places a bone from its rest values combined with the current pose, and switches its single
 * sprite between the bone's own image and one set by a keyframe. Drawing is split in two:
 * drawPicture() rebuilds the transform through the ancestor bones and draws just the sprite, while
 * visit() walks the other children.
 */
#include "engine/armature/Bone.h"

#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {

RefPtr<Bone> Bone::create(const BoneData& data) {
    return RefPtr<Bone>::adopt(new Bone(data));
}

Bone::Bone(const BoneData& data) : data_(data), ownImage_(data.image) {
    setName(data.name);
    resetToRest();
    // resetToRest() shows the own image only when a keyframe image was held, so the first picture
    // has to be set here.
    show(ownImage_);
}

void Bone::show(const std::string& path) {
    // An empty path hides the sprite but keeps it, ready for the next image.
    if (path == shownImage_ && (picture_ || path.empty())) return;
    shownImage_ = path;
    if (path.empty()) {
        if (picture_) picture_->setVisible(false);
        return;
    }
    if (!picture_) {
        picture_ = Sprite::create(path);
        addChild(picture_);
    } else {
        picture_->setTexture(path);
    }
    picture_->setVisible(true);
}

void Bone::setOwnImage(const std::string& path) {
    ownImage_ = path;
    // While a keyframe holds the picture the new path is only stored; it appears at the next pose
    // without an image or at the reset.
    if (!keyframeImage_) show(ownImage_);
}

void Bone::resetToRest() {
    setPosition(data_.x, data_.y);
    setScale(data_.scaleX, data_.scaleY);
    setRotation(data_.rotation);
    setOpacity(static_cast<uint8_t>(std::lround(data_.opacity)));
    setColor(data_.color);
    setVisible(true);
    if (keyframeImage_) {
        keyframeImage_ = false;
        show(ownImage_);
    }
}

void Bone::applyPose(const Pose& pose) {
    setPosition(data_.x + pose.x, data_.y + pose.y);
    setScale(data_.scaleX * pose.scaleX, data_.scaleY * pose.scaleY);
    setRotation(data_.rotation + pose.rotation);
    setOpacity(static_cast<uint8_t>(std::lround(pose.opacity)));
    setColor(pose.color);
    setVisible(pose.visible);
    // Null means no image keyframe yet, so the own image shows; a pointer to an empty text is a
    // keyframe that hides the picture.
    keyframeImage_ = pose.image != nullptr;
    show(keyframeImage_ ? *pose.image : ownImage_);
}

bool Bone::chain(const Node* skeletonRoot, const Affine& rootTransform, const DrawState& rootState, Affine& t,
                 DrawState& s) const {
    bool shown = isVisible();
    const Bone* parentBone = getParent() == skeletonRoot ? nullptr : dynamic_cast<const Bone*>(getParent());
    if (parentBone) {
        // The recursive call stands before && so that t and s get filled even when this bone is
        // hidden.
        shown = parentBone->chain(skeletonRoot, rootTransform, rootState, t, s) && shown;
    } else {
        t = rootTransform;
        s = rootState;
    }
    t = t * nodeToParentTransform();
    s = combineState(s);
    return shown;
}

void Bone::drawPicture(Renderer& renderer, const Node* skeletonRoot, const Affine& rootTransform,
                       const DrawState& rootState) {
    if (!picture_ || !picture_->isVisible()) return;
    Affine t;
    DrawState s;
    if (!chain(skeletonRoot, rootTransform, rootState, t, s)) return;
    picture_->visit(renderer, t, s);
}

void Bone::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    if (!isVisible()) return;
    Affine t = parentTransform * nodeToParentTransform();
    DrawState s = combineState(parentState);
    // The sprite is a child too, and visiting it here would draw it again outside the bones'
    // drawing order.
    for (const auto& child : getChildren())
        if (child.get() != picture_.get()) child->visit(renderer, t, s);
}

}  // namespace engine
