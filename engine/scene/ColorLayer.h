#pragma once

#include "engine/render/BlendFunc.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour; its opacity is the colour's alpha (cascading like any node's).
class ColorLayer : public Layer {
public:
    static RefPtr<ColorLayer> create(Color4B color, float width, float height);
    // As big as the visible size.
    static RefPtr<ColorLayer> create(Color4B color);

    void setBlendFunc(BlendFunc b) {
        blend_ = b;
        markChanged();
    }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

protected:
    ColorLayer() = default;

private:
    BlendFunc blend_;
};

}  // namespace engine
