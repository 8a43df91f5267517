#include "board/vimo_MyArmature.h"

engine::RefPtr<vimo_MyArmature> vimo_MyArmature::create(const std::string& name) {
    auto self = engine::RefPtr<vimo_MyArmature>::adopt(new vimo_MyArmature());
    self->armature_ = engine::Armature::create(name);
    self->addChild(self->armature_.get());
    self->setContentSize(self->armature_->getContentSize());
    // The pool owns pooled armatures beyond any parent: a finished look stays alive while it waits in
    // the free list for the next piece of its kind.
    self->retain();
    self->poolReference_ = true;
    return self;
}

void vimo_MyArmature::play(const std::string& movement, int loop) {
    armature_->play(movement, loop);
}

void vimo_MyArmature::stop() {
    armature_->stop();
}

bool vimo_MyArmature::isPlaying() const {
    return armature_->isPlaying();
}

const std::string& vimo_MyArmature::getCurrentMovement() const {
    return armature_->getCurrentMovement();
}

void vimo_MyArmature::setMovementListener(engine::Armature::MovementListener listener) {
    armature_->setMovementListener(std::move(listener));
}

void vimo_MyArmature::setFrameEventListener(engine::Armature::FrameEventListener listener) {
    armature_->setFrameEventListener(std::move(listener));
}

void vimo_MyArmature::releasePoolReference() {
    if (!poolReference_) return;
    poolReference_ = false;
    release();
}
