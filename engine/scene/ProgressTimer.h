#pragma once

#include <vector>

#include "engine/render/Vertex.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Shows a part of a sprite by a percentage. Radial: a sector from 12 o'clock, clockwise (counter-clockwise
// when reversed). Bar: grows from the midpoint along the change rate (default: left to right).
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static RefPtr<ProgressTimer> create(Sprite* sprite);

    void setType(Type t) {
        type_ = t;
        markChanged();
    }
    Type getType() const { return type_; }
    void setReverseDirection(bool r) {
        reverse_ = r;
        markChanged();
    }
    bool isReverseDirection() const { return reverse_; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    // Bar: where the bar starts (0..1 of the size) and which axes it grows along (0 or 1 each).
    void setMidpoint(Vec2 m) {
        midpoint_ = m;
        markChanged();
    }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) {
        barChangeRate_ = r;
        markChanged();
    }
    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);

    // The shape drawn, in this node's space: a triangle fan (radial, first vertex the centre) or a quad.
    std::vector<Vec2> shapePoints() const;

    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

protected:
    ProgressTimer() = default;

private:
    Vertex vertexAt(Vec2 local, const Affine& transform, Color4B color) const;
    std::vector<Vec2> radialPoints() const;
    std::vector<Vec2> barPoints() const;
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    bool reverse_ = false;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 0};
};

}  // namespace engine
