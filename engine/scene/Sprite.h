#pragma once

#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture (or a part of one). Content size is the shown part's size in points; anchor (0.5, 0.5).
// Works without GL: the picture is decoded on the CPU and uploaded when first drawn. A missing picture
// is logged once and gives a sprite of size 0 that draws nothing.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> create(const std::string& assetPath);
    // subRect in texture pixels, origin at the picture's top-left; an empty rect means the whole picture.
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture, Rect subRect = {});

    // Returns false (and shows nothing) when the picture is missing.
    bool setTexture(const std::string& assetPath);
    void setTexture(RefPtr<Texture> texture);
    Texture* getTexture() const { return texture_.get(); }
    // Shows that part of the picture (texture pixels, top-left origin) and takes its size.
    void setTextureRect(Rect rect);
    Rect getTextureRect() const { return rect_; }

    void setFlippedX(bool f);
    void setFlippedY(bool f);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Defaults to the texture's natural blend (straight alpha; premultiplied for render targets).
    void setBlendFunc(BlendFunc b);
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

protected:
    Sprite();

private:
    void adoptTextureBlend();
    // The world rectangle that holds every pixel the quad can change where the picture shows `shown`.
    Rect shownPartOnScreen(const PixelRect& shown, const Affine& transform, float left, float bottom,
                           float right, float top) const;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
    bool blendSet_ = false;
};

}  // namespace engine
