#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class ColorLayer;
class Sprite;
}  // namespace engine

namespace engine::ui {

// A rectangle that holds other widgets, optionally over a stretched picture or a plain colour. With
// clipping on, its children are drawn and touched only inside it.
class Panel : public Widget {
public:
    static RefPtr<Panel> create();

    void setBackgroundImage(const std::string& path);
    const std::string& getBackgroundImage() const { return image_; }
    void setBackgroundColor(Color4B color);
    void setClippingEnabled(bool clip) { clip_ = clip; }
    bool isClippingEnabled() const { return clip_; }
    bool clipsChildren() const override { return clip_; }

    void setContentSize(Size s) override;
    void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;

protected:
    Panel();

private:
    std::string image_;
    RefPtr<Sprite> picture_;
    RefPtr<ColorLayer> colorLayer_;
    bool clip_ = false;
};

}  // namespace engine::ui
