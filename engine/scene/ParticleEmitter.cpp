/*
 * Turns particle settings into a running effect: it reads them from plist text, emits and ages
 * particles, and draws one textured quad for each. Both create functions hand their settings to
 * configure, which clamps the count, picks blend and texture, and restarts emission. While the
 * node is on the stage, update adds particles to particles_, moves them and erases the dead, and
 * draw shows what is left. Particle positions are stored in the parent's space from birth, so draw
 * has to cancel the node's own transform.
 */
#include "engine/scene/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/render/DrawColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// Bounds the live particles of one emitter. It is applied in parse and again in configure, because
// settings passed to createWithConfig do not go through parse.
constexpr int kMaxParticles = 10000;

// Each <key> with the text of the value element after it (<true/> and <false/> read "true" / "false").
std::map<std::string, std::string> readPlistDict(const std::string& text) {
    // A plain text scan, not an XML parser: entities stay undecoded, a nested container is stored
    // as raw text, and a repeated key keeps its last value. Cut-off text ends the scan but keeps
    // the pairs found so far.
    std::map<std::string, std::string> values;
    size_t pos = 0;
    while ((pos = text.find("<key>", pos)) != std::string::npos) {
        size_t keyEnd = text.find("</key>", pos);
        if (keyEnd == std::string::npos) break;
        std::string key = text.substr(pos + 5, keyEnd - pos - 5);
        size_t open = text.find('<', keyEnd + 6);
        if (open == std::string::npos) break;
        size_t close = text.find('>', open);
        if (close == std::string::npos) break;
        std::string tag = text.substr(open + 1, close - open - 1);
        pos = close + 1;
        if (tag == "true/" || tag == "false/") {
            values[key] = tag == "true/" ? "true" : "false";
            continue;
        }
        // The key has no usable value here, so nothing is stored and the caller's default stands.
        if (tag.empty() || tag[0] == '/' || tag == "key" || tag.back() == '/') continue;
        size_t end = text.find("</" + tag + ">", close);
        if (end == std::string::npos) break;
        values[key] = text.substr(close + 1, end - close - 1);
        pos = end;
    }
    return values;
}

// A missing key and text that does not start with a number both give the fallback. Trailing text
// is ignored, so "12px" reads as 12.
float number(const std::map<std::string, std::string>& v, const char* key, float fallback) {
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    char* end = nullptr;
    float f = std::strtof(it->second.c_str(), &end);
    return end == it->second.c_str() ? fallback : f;
}

}  // namespace

// The values already in c serve as the fallbacks, so a key absent from the text leaves its field
// alone. Text with keys but no known ones still succeeds and changes nothing.
bool ParticleConfig::parse(const std::string& text, ParticleConfig& c, std::string& error) {
    auto v = readPlistDict(text);
    if (v.empty()) {
        error = "no emitter settings (expected a <dict> of <key> entries)";
        return false;
    }
    // A typo such as 1e9 particles must not take the game's memory.
    c.maxParticles =
        int(std::clamp(number(v, "maxParticles", float(c.maxParticles)), 0.0f, float(kMaxParticles)));
    c.duration = number(v, "duration", c.duration);
    // A negative lifespan becomes 0, at which update emits nothing.
    c.lifespan = std::max(0.0f, number(v, "particleLifespan", c.lifespan));
    c.lifespanVariance = number(v, "particleLifespanVariance", c.lifespanVariance);
    c.angle = number(v, "angle", c.angle);
    c.angleVariance = number(v, "angleVariance", c.angleVariance);
    c.speed = number(v, "speed", c.speed);
    c.speedVariance = number(v, "speedVariance", c.speedVariance);
    c.gravity = {number(v, "gravityx", c.gravity.x), number(v, "gravityy", c.gravity.y)};
    c.positionVariance = {number(v, "sourcePositionVariancex", c.positionVariance.x),
                          number(v, "sourcePositionVariancey", c.positionVariance.y)};
    c.startSize = number(v, "startParticleSize", c.startSize);
    c.startSizeVariance = number(v, "startParticleSizeVariance", c.startSizeVariance);
    c.finishSize = number(v, "finishParticleSize", c.finishSize);
    c.finishSizeVariance = number(v, "finishParticleSizeVariance", c.finishSizeVariance);
    const char* channels[4] = {"Red", "Green", "Blue", "Alpha"};
    // Index 3 is alpha; draw multiplies it into the opacity and uses 0 to 2 as the tint.
    for (int i = 0; i < 4; ++i) {
        c.startColor[i] = number(v, ("startColor" + std::string(channels[i])).c_str(), c.startColor[i]);
        c.finishColor[i] = number(v, ("finishColor" + std::string(channels[i])).c_str(), c.finishColor[i]);
    }
    c.rotationStart = number(v, "rotationStart", c.rotationStart);
    c.rotationEnd = number(v, "rotationEnd", c.rotationEnd);
    if (auto it = v.find("textureFileName"); it != v.end()) c.textureFileName = it->second;
    if (auto it = v.find("blendAdditive"); it != v.end())
        c.blendAdditive = it->second == "true" || it->second == "1";
    return true;
}

RefPtr<ParticleEmitter> ParticleEmitter::create(const std::string& plistPath) {
    auto e = RefPtr<ParticleEmitter>::adopt(new ParticleEmitter());
    e->setAnchorPoint({0.5f, 0.5f});
    std::string text = Files::instance().readAll(plistPath);
    ParticleConfig config;
    std::string error;
    if (text.empty() || !ParticleConfig::parse(text, config, error)) {
        // A missing file is already reported by Files.
        if (!text.empty() || Files::instance().exists(plistPath))
            LOG_ONCE(LogLevel::Error, "particle file %s: %s", plistPath.c_str(),
                     text.empty() ? "the file is empty" : error.c_str());
        // configure has not run, so active_ is still false and there is no texture. The caller
        // still gets a node it can add to the scene.
        return e;  // emits nothing
    }
    e->configure(config);
    return e;
}

RefPtr<ParticleEmitter> ParticleEmitter::createWithConfig(const ParticleConfig& config) {
    auto e = RefPtr<ParticleEmitter>::adopt(new ParticleEmitter());
    e->setAnchorPoint({0.5f, 0.5f});
    e->configure(config);
    return e;
}

// The clamp must come before the reserve and resetSystem, which both read config_.maxParticles.
void ParticleEmitter::configure(const ParticleConfig& config) {
    config_ = config;
    config_.maxParticles = std::clamp(config.maxParticles, 0, kMaxParticles);
    blend_ = config.blendAdditive ? BlendFunc::additive() : BlendFunc::alphaBlend();
    if (!config.textureFileName.empty()) texture_ = TextureCache::instance().addImage(config.textureFileName);
    // update emits only while the count is below maxParticles, so this capacity suffices and
    // push_back does not reallocate.
    particles_.reserve(size_t(config_.maxParticles));
    resetSystem();
}

// Drops live particles at once, unlike stopSystem. The change is marked before the clear because
// the test needs the old particles.
void ParticleEmitter::resetSystem() {
    if (!particles_.empty()) markChanged();
    active_ = config_.maxParticles > 0;
    elapsed_ = 0;
    emitCarry_ = 0;
    particles_.clear();
}

void ParticleEmitter::stopSystem() {
    // Ends emission only: update keeps moving the live particles until they die, and then handles
    // auto-removal.
    active_ = false;
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    // Updates are tied to the stage. Leaving it freezes the particles without clearing them, and
    // they go on when the node enters again.
    scheduleUpdate();
}

void ParticleEmitter::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Its own generator, so that effects never change the game's sequence of random numbers.
float ParticleEmitter::random11() {
    // A xorshift step. The state must not be zero, since zero would map to itself; from a nonzero
    // seed it stays nonzero. Each emitter starts from the same seed, so equal settings and time
    // steps give equal effects.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The remainder 0..20000 maps to -1..1 in steps of 0.0001; 15000 gives 0.5.
    return float(rng_ % 20001u) / 10000.0f - 1.0f;
}

void ParticleEmitter::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    // The emitter's position is taken once, at birth, so later moves do not drag the particle
    // along.
    p.position = getPosition() + Vec2{c.positionVariance.x * random11(), c.positionVariance.y * random11()};
    float angle = (c.angle + c.angleVariance * random11()) * std::numbers::pi_v<float> / 180.0f;
    float speed = c.speed + c.speedVariance * random11();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps life above zero even when the variance exceeds the lifespan; every rate
    // below divides by it.
    p.totalLife = p.life = std::max(0.01f, c.lifespan + c.lifespanVariance * random11());
    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    float finish =
        c.finishSize < 0 ? p.size : std::max(0.0f, c.finishSize + c.finishSizeVariance * random11());
    // Change per second, so that the finish value is reached at death: from 32 to 0 over 2 seconds
    // is -16.
    p.deltaSize = (finish - p.size) / p.life;
    for (int i = 0; i < 4; ++i) {
        p.color[i] = c.startColor[i];
        p.deltaColor[i] = (c.finishColor[i] - c.startColor[i]) / p.life;
    }
    p.rotation = c.rotationStart;
    p.deltaRotation = (c.rotationEnd - c.rotationStart) / p.life;
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt) {
    // With a lifespan of 0 neither emission nor the duration clock advances, and the division
    // below is not reached.
    if (active_ && config_.lifespan > 0) {
        // The fraction of a particle is carried to the next frame. With 50 particles, a lifespan
        // of 1 and dt 1/60, each frame adds 0.83: the first emits none, the second reaches 1.67,
        // emits one and keeps 0.67.
        emitCarry_ += float(config_.maxParticles) / config_.lifespan * dt;
        while (emitCarry_ >= 1.0f && int(particles_.size()) < config_.maxParticles) {
            emitOne();
            emitCarry_ -= 1.0f;
        }
        // While the emitter is full the carry would keep growing and burst out once particles die;
        // the cap leaves at most one waiting.
        emitCarry_ = std::min(emitCarry_, 1.0f);
        elapsed_ += dt;
        // A negative duration never stops emission; 0 stops it after the first step.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    // Live particles move, fade and die every frame.
    if (!particles_.empty()) markChanged();
    // Particles emitted in this step are aged by the full dt as well.
    for (Particle& p : particles_) {
        p.life -= dt;
        // Velocity changes first, so the new velocity already moves the particle in this step.
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        for (int i = 0; i < 4; ++i) p.color[i] = std::clamp(p.color[i] + p.deltaColor[i] * dt, 0.0f, 1.0f);
        p.rotation += p.deltaRotation * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });
    // Must stay last: leaving the parent can release the last reference to this object. An emitter
    // that was never active passes the test too and leaves on its first update when autoRemove_ is
    // set.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

void ParticleEmitter::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    // Without a texture the particles are still simulated but not shown.
    if (!texture_ || particles_.empty()) return;
    // Particles live in the parent's space: undo this node's own placement.
    Affine parentWorld = transform * nodeToParentTransform().inverse();
    for (const Particle& p : particles_) {
        float rad = -p.rotation * std::numbers::pi_v<float> / 180.0f;  // clockwise degrees
        float cs = std::cos(rad), sn = std::sin(rad);
        // Scales the unit quad, centred on the origin, by the particle's size, turns it and moves
        // it to the particle, so size is the edge length in the parent's units.
        Affine local{cs * p.size, sn * p.size, -sn * p.size, cs * p.size, p.position.x, p.position.y};
        DrawState s{state.opacity * p.color[3], state.r * p.color[0], state.g * p.color[1],
                    state.b * p.color[2]};
        renderer.drawRect(texture_.get(), parentWorld * local, Rect(-0.5f, -0.5f, 1, 1), 0, 1, 1, 0,
                          drawColor(s), blend_);
    }
}

}  // namespace engine
