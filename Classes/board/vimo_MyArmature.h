#pragma once

#include <string>

#include "engine/armature/Armature.h"

// A pooled skeletal animation: the look of a piece or of a removal effect. It wraps one engine armature
// (its only child) and adds the key the pool finds it by and the two flags of its life in the pool.
// The pool holds one extra reference on every pooled armature until the level is left.
class vimo_MyArmature : public engine::Node {
public:
    // Built from the preloaded animation data called `name`; key empty, in use, not a removal effect,
    // with the pool's extra reference already taken.
    static engine::RefPtr<vimo_MyArmature> create(const std::string& name);

    const std::string& getKey() const { return key_; }
    void setKey(const std::string& key) { key_ = key; }
    bool getIsUse() const { return isUse_; }
    void setIsUse(bool use) { isUse_ = use; }
    bool getIsRemove() const { return isRemove_; }
    void setIsRemove(bool remove) { isRemove_ = remove; }

    // The animation itself, for the operations below and anything else the engine armature offers.
    engine::Armature* getArmature() const { return armature_.get(); }
    void play(const std::string& movement, int loop = -1);
    void stop();
    bool isPlaying() const;
    const std::string& getCurrentMovement() const;
    void setMovementListener(engine::Armature::MovementListener listener);
    void setFrameEventListener(engine::Armature::FrameEventListener listener);

    // Gives up the reference the pool took at creation (once).
    void releasePoolReference();

private:
    vimo_MyArmature() = default;
    std::string key_;
    bool isUse_ = true;
    bool isRemove_ = false;
    bool poolReference_ = false;
    engine::RefPtr<engine::Armature> armature_;
};
