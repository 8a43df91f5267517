/*
 * Draws a widget with an optional colour layer and picture behind its children, and can cut the
 * drawing to its bounds. Both backgrounds are child nodes made on demand and resized with the
 * panel. With clipping on, visit brackets the normal drawing with a scissor rectangle, so the
 * backgrounds are cut as well.
 */
#include "engine/ui/Panel.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PictureFit.h"

namespace engine::ui {

RefPtr<Panel> Panel::create() {
    return RefPtr<Panel>::adopt(new Panel());
}

Panel::Panel() = default;

void Panel::setBackgroundImage(const std::string& path) {
    image_ = path;
    if (picture_) removeChild(picture_);
    picture_ = nullptr;
    if (path.empty()) return;
    picture_ = Sprite::create(path);
    addChild(picture_, kWidgetPictureZ);
    fitPicture(picture_, getContentSize());
}

void Panel::setBackgroundColor(Color4B color) {
    Size s = getContentSize();
    // The layer is made once and recoloured afterwards; alpha goes in as its opacity, apart from
    // the RGB.
    if (!colorLayer_) {
        colorLayer_ = ColorLayer::create(color, s.width, s.height);
        // Beneath the picture: a coloured panel with a picture shows the picture.
        addChild(colorLayer_, kWidgetPictureZ - 1);
        return;
    }
    colorLayer_->setColor({color.r, color.g, color.b});
    colorLayer_->setOpacity(color.a);
}

void Panel::setContentSize(Size s) {
    Widget::setContentSize(s);
    fitPicture(picture_, s);
    if (colorLayer_) colorLayer_->setContentSize(s);
}

void Panel::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
    if (!clip_ || !isVisible()) {
        Widget::visit(renderer, parentTransform, parentState);
        return;
    }
    // The scissor is upright, so a turned panel clips to the box around its four corners: 100 x
    // 100 at 45 degrees gives about 141 x 141. Taking min and max also keeps the size positive
    // under a negative scale.
    Affine t = parentTransform * nodeToParentTransform();
    Size s = getContentSize();
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                       t.apply({s.width, s.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (Vec2 p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    renderer.pushScissor(Rect(minX, minY, maxX - minX, maxY - minY));
    Widget::visit(renderer, parentTransform, parentState);
    renderer.popScissor();
}

}  // namespace engine::ui
