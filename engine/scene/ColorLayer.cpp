/*
 * Fills the layer's rectangle with its colour, splitting the given colour into node colour and
 * opacity so that draw can take both from the combined state.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/render/DrawColor.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace engine {

RefPtr<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
    auto layer = RefPtr<ColorLayer>::adopt(new ColorLayer());
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->setContentSize({width, height});
    return layer;
}

RefPtr<ColorLayer> ColorLayer::create(Color4B color) {
    // Read once, at creation; nothing in this class follows a later change of the visible size.
    Size v = Director::instance().getVisibleSize();
    return create(color, v.width, v.height);
}

void ColorLayer::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    Size s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    renderer.drawRect(nullptr, transform, Rect({0, 0}, s), 0, 0, 1, 1, drawColor(state), blend_);
}

}  // namespace engine
