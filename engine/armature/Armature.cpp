#include "engine/armature/Armature.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// Frame times are sums of 1/60 s steps: a time "reaches" a mark within this much.
constexpr double kTimeTolerance = 1e-4;
// A looping movement far shorter than a frame still reports each pass, up to this many a frame.
constexpr int kMaxPassesPerUpdate = 64;
}  // namespace

RefPtr<Armature> Armature::create(const std::string& name) {
    return RefPtr<Armature>::adopt(new Armature(name));
}

// data_ shares ownership of the armature data, so movement_, a raw pointer into it, stays valid as
// long as this node. When the name is not found data_ stays null and there are no bones, which is
// why the lookups below test data_ first.
Armature::Armature(const std::string& name)
    : name_(name),
      data_(ArmatureDataManager::instance().findArmatureShared(name)),
      skeleton_(Node::create()) {
    setName(name);
    addChild(skeleton_);
    if (!data_) {
        LOG_ONCE(LogLevel::Warning,
                 "armature \"%s\" is not loaded (was its file preloaded?); an empty node stands in",
                 name.c_str());
        return;
    }
    buildBones();
    fitContentToRestPose();
}

Armature::~Armature() = default;

void Armature::buildBones() {
    for (const BoneData& b : data_->bones) bones_.push_back(Bone::create(b));
    // All bones exist before any is attached, so a bone may name a parent that comes later in the
    // list. A negative parent index marks a root, which hangs from skeleton_.
    for (size_t i = 0; i < bones_.size(); ++i) {
        int parent = data_->bones[i].parent;
        Node* holder = parent >= 0 ? static_cast<Node*>(bones_[parent].get()) : skeleton_.get();
        holder->addChild(bones_[i], data_->bones[i].z);
    }
    for (auto& b : bones_) drawOrder_.push_back(b.get());
    // The sort must be stable: bones with equal draw order keep the order of the data.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [](const Bone* a, const Bone* b) { return a->getDrawOrder() < b->getDrawOrder(); });
    trackOfBone_.assign(bones_.size(), -1);
}

// The pictures of the rest pose, measured from the armature's origin, give the content size; the anchor
// goes where the origin is, so positioning the armature still places its origin.
void Armature::fitContentToRestPose() {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const auto& bone : bones_) {
        Sprite* pic = bone->getPicture();
        if (!pic || !pic->isVisible()) continue;
        Size sz = pic->getContentSize();
        if (sz.width <= 0 || sz.height <= 0) continue;
        Affine t = pic->nodeToParentTransform();
        // Climbs from the bone to its topmost ancestor below skeleton_, putting each parent's
        // transform in front. The result is in skeleton_'s space, whose zero point is the
        // armature's origin.
        for (const Node* n = bone.get(); n && n != skeleton_.get(); n = n->getParent())
            t = n->nodeToParentTransform() * t;
        // All four corners are needed, since a rotated or skewed picture can have its extremes at
        // any of them.
        for (Vec2 corner : {Vec2{0, 0}, Vec2{sz.width, 0}, Vec2{0, sz.height}, Vec2{sz.width, sz.height}}) {
            Vec2 p = t.apply(corner);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    // With no visible picture of positive size the bounds are still inverted, so size and anchor
    // are left as they were.
    if (maxX <= minX || maxY <= minY) return;
    Size size{maxX - minX, maxY - minY};
    setContentSize(size);
    // With x bounds from -20 to 60 the width is 80, the anchor 20 / 80 = 0.25 and the skeleton
    // moves right by 20, so the origin lies exactly on the anchor.
    setAnchorPoint({-minX / size.width, -minY / size.height});
    skeleton_->setPosition(-minX, -minY);
}

const std::string& Armature::getArmatureName() const {
    return name_;
}

bool Armature::isValid() const {
    return data_ != nullptr;
}

bool Armature::hasMovement(const std::string& movement) const {
    return data_ && data_->findMovement(movement) != nullptr;
}

void Armature::play(const std::string& movement, int loop) {
    ++generation_;
    movementName_ = movement;
    movement_ = data_ ? data_->findMovement(movement) : nullptr;
    if (!movement_)
        LOG_ONCE(LogLevel::Warning, "%s: armature \"%s\" has no movement \"%s\"; it completes at once",
                 data_ ? data_->file.c_str() : "(not loaded)", name_.c_str(), movement.c_str());
    looping_ = movement_ && (loop < 0 ? movement_->loop : loop > 0);
    playing_ = true;
    started_ = false;
    playFrame_ = Director::instance().getFrameCount();
    time_ = 0;
    nextEvent_ = 0;
    // Every bone is set anew (at rest or by the new movement's tracks): a pose still due is dropped.
    poseDue_ = false;
    resetPose();
    poseAtTimeReached();
}

// Leaves the time, the pose and the movement name as they are. The new generation also ends
// deliveries in progress if a listener calls this.
void Armature::stop() {
    ++generation_;
    playing_ = false;
}

bool Armature::isPlaying() const {
    return playing_;
}

const std::string& Armature::getCurrentMovement() const {
    return movementName_;
}

void Armature::setSpeedScale(float s) {
    // Negative scales become 0, so movement time never runs backwards; at 0 it stands still.
    speed_ = std::max(0.0f, s);
}

void Armature::setMovementListener(MovementListener l) {
    movementListener_ = std::move(l);
}

void Armature::setFrameEventListener(FrameEventListener l) {
    frameListener_ = std::move(l);
}

Bone* Armature::findBone(const std::string& bone) const {
    int i = data_ ? data_->boneIndex(bone) : -1;
    if (i < 0) return nullptr;
    poseIfDue();
    return bones_[i].get();
}

Node* Armature::getBone(const std::string& bone) const {
    return findBone(bone);
}

void Armature::setBoneImage(const std::string& bone, const std::string& imagePath) {
    if (Bone* b = findBone(bone))
        b->setOwnImage(imagePath);
    else
        LOG_ONCE(LogLevel::Warning, "armature \"%s\" has no bone \"%s\" to show \"%s\"", name_.c_str(),
                 bone.c_str(), imagePath.c_str());
}

// Bones the movement does not animate stand at rest.
void Armature::resetPose() {
    // Rebuilds the map from bone to track that poseAt() reads, so it has to run after movement_
    // changes and before the next pose.
    std::fill(trackOfBone_.begin(), trackOfBone_.end(), -1);
    if (movement_)
        for (size_t k = 0; k < movement_->tracks.size(); ++k)
            trackOfBone_[movement_->tracks[k].bone] = int(k);
    for (size_t i = 0; i < bones_.size(); ++i)
        if (trackOfBone_[i] < 0) bones_[i]->resetToRest();
}

void Armature::poseAt(float t) const {
    if (!movement_) return;
    for (size_t i = 0; i < bones_.size(); ++i)
        if (int k = trackOfBone_[i]; k >= 0) bones_[i]->applyPose(movement_->tracks[k].track.sample(t));
}

void Armature::poseAtTimeReached() {
    if (Director::instance().getRenderer()) {
        poseDue_ = false;
        poseAt(float(time_));
    } else {
        poseDue_ = true;
    }
}

void Armature::poseIfDue() const {
    if (!poseDue_) return;
    poseDue_ = false;
    poseAt(float(time_));
}

// Comparing generations rather than names also notices a listener that restarts the same movement.
bool Armature::deliveriesGoOn(unsigned generation) const {
    return generation == generation_ && isRunning();
}

bool Armature::deliverMovementEvent(MovementEventType type) {
    unsigned generation = generation_;
    // The listener may replace itself or start another movement while it runs: it is called from a
    // copy, with the name as the animation data holds it (the data outlives the call, and a looping
    // movement reports every pass, so the name is not copied); only a missing movement's name, which
    // play() may overwrite, is copied.
    MovementListener listener = movementListener_;
    if (!listener) return deliveriesGoOn(generation);
    if (movement_) {
        listener(this, type, movement_->name);
    } else {
        const std::string movement = movementName_;
        listener(this, type, movement);
    }
    return deliveriesGoOn(generation);
}

bool Armature::deliverFrameEvent(const std::string& name) {
    unsigned generation = generation_;
    FrameEventListener listener = frameListener_;
    if (listener) listener(this, name);
    return deliveriesGoOn(generation);
}

bool Armature::deliverEventsUpTo(double t, unsigned generation) {
    while (movement_ && nextEvent_ < movement_->events.size() &&
           movement_->events[nextEvent_].t <= t + kTimeTolerance) {
        // The animation data holds the name for as long as the call needs it.
        const std::string& name = movement_->events[nextEvent_++].name;
        if (!deliverFrameEvent(name)) return false;
    }
    return deliveriesGoOn(generation);
}

void Armature::update(float dt) {
    // Like a timer, a movement started during a frame first counts the next frame's time.
    if (!playing_ || Director::instance().getFrameCount() == playFrame_) return;
    RefPtr<Armature> keep(this);
    unsigned generation = generation_;
    if (!started_) {
        started_ = true;
        if (!deliverMovementEvent(MovementEventType::Start)) return;
    }
    if (!movement_) {
        // Cleared before Complete is delivered, so that a play() from the listener is not undone.
        playing_ = false;
        deliverMovementEvent(MovementEventType::Complete);
        return;
    }
    advance(double(dt) * speed_, generation);
}

void Armature::advance(double dt, unsigned generation) {
    const double duration = movement_->duration;
    double t = time_ + dt;
    if (!looping_) {
        bool ends = t + kTimeTolerance >= duration;
        time_ = ends ? duration : t;
        poseAtTimeReached();
        if (!deliverEventsUpTo(time_, generation) || !ends) return;
        playing_ = false;
        deliverMovementEvent(MovementEventType::Complete);
        return;
    }
    int passes = 0;
    if (duration <= 0) {
        t = 0;
        passes = 1;
    } else {
        while (t + kTimeTolerance >= duration && passes < kMaxPassesPerUpdate) {
            t -= duration;
            ++passes;
        }
        if (passes == kMaxPassesPerUpdate) t = std::fmod(t, duration);
        t = std::max(0.0, t);
    }
    time_ = t;
    poseAtTimeReached();
    for (int i = 0; i < passes; ++i) {
        if (!deliverEventsUpTo(duration, generation)) return;
        nextEvent_ = 0;
        if (!deliverMovementEvent(MovementEventType::LoopComplete)) return;
    }
    deliverEventsUpTo(time_, generation);
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    // The scheduler holds what it updates: an armature taken off the stage must not be kept alive by it.
    unscheduleUpdate();
    Node::onExit();
}

void Armature::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    if (!isVisible()) return;
    poseIfDue();
    Affine t = parentTransform * nodeToParentTransform();
    DrawState s = combineState(parentState);
    const auto& children = getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) children[i]->visit(renderer, t, s);
    // The game may have emptied the armature; then no bone is drawn.
    if (skeleton_->getParent() == this && skeleton_->isVisible()) {
        Affine root = t * skeleton_->nodeToParentTransform();
        for (Bone* b : drawOrder_) b->drawPicture(renderer, skeleton_.get(), root, s);
    }
    // Then what sits on top: the skeleton's own visit draws only what the game attached to bones.
    for (; i < children.size(); ++i) children[i]->visit(renderer, t, s);
}

}  // namespace engine
