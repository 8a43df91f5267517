#pragma once

#include <string>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// Emitter settings as a particle file gives them (missing keys keep these defaults).
struct ParticleConfig {
    int maxParticles = 50;
    float duration = -1;  // seconds; -1 forever
    float lifespan = 1, lifespanVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, 90 = up
    float speed = 100, speedVariance = 0;
    Vec2 gravity;
    Vec2 positionVariance;
    float startSize = 32, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1: keep the start size
    float startColor[4] = {1, 1, 1, 1};
    float finishColor[4] = {1, 1, 1, 0};
    float rotationStart = 0, rotationEnd = 0;
    std::string textureFileName;
    bool blendAdditive = false;

    // Reads a particle file's text; false (with the reason in error) when it holds no settings at all.
    static bool parse(const std::string& text, ParticleConfig& out, std::string& error);
};

// A particle effect. Emits while active at maxParticles / lifespan per second; particles live in the
// parent's space, so moving the emitter leaves them behind. With a duration, it stops emitting after
// it and, when auto-remove is on, leaves its parent once the last particle died. Runs on per-frame updates.
class ParticleEmitter : public Node {
public:
    // A missing or unreadable file is logged once and gives an emitter that emits nothing.
    static RefPtr<ParticleEmitter> create(const std::string& plistPath);
    static RefPtr<ParticleEmitter> createWithConfig(const ParticleConfig& config);

    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }
    void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    const ParticleConfig& config() const { return config_; }
    void setBlendFunc(BlendFunc b) {
        blend_ = b;
        markChanged();
    }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

protected:
    ParticleEmitter() = default;

private:
    struct Particle {
        Vec2 position, velocity;
        float life = 0, totalLife = 1;
        float size = 0, deltaSize = 0;
        float color[4], deltaColor[4];
        float rotation = 0, deltaRotation = 0;
    };
    void configure(const ParticleConfig& config);
    void emitOne();
    float random11();
    uint32_t rng_ = 0x9E3779B9u;
    ParticleConfig config_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    BlendFunc blend_;
    float emitCarry_ = 0;
    float elapsed_ = 0;
    bool active_ = false;
    bool autoRemove_ = false;
};

}  // namespace engine
