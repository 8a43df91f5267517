#pragma once

#include <string>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A fading ribbon behind a moving node: move the streak (setPosition, actions) and it leaves a trail in
// its parent's space. A point is added when the streak has moved at least minSegment since the last one;
// each point fades out over fadeTime seconds. Runs on per-frame updates while on the stage.
class MotionStreak : public Node {
public:
    static RefPtr<MotionStreak> create(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                                       const std::string& texturePath);

    void reset();
    size_t pointCount() const { return points_.size(); }
    void setBlendFunc(BlendFunc b) {
        blend_ = b;
        markChanged();
    }
    Texture* getTexture() const { return texture_.get(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

protected:
    MotionStreak() = default;

private:
    struct Point {
        Vec2 position;
        float age = 0;
    };
    RefPtr<Texture> texture_;
    std::vector<Point> points_;
    float fadeTime_ = 0.5f, minSegment_ = 1, strokeWidth_ = 8;
    BlendFunc blend_;
};

}  // namespace engine
