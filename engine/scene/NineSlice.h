#pragma once

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture cut into 3 x 3 parts so that it stretches without stretching its corners: the corners keep
// their size, the edges stretch along one axis, the centre along both. Anchor (0.5, 0.5).
class NineSlice : public Node {
public:
    // capInsets: the centre part in picture pixels (top-left origin); an empty rect cuts in thirds.
    static RefPtr<NineSlice> create(const std::string& path, Rect capInsets = {});
    static RefPtr<NineSlice> createWithTexture(RefPtr<Texture> texture, Rect capInsets = {});
    // The same with the four border widths (as UI layouts give them).
    static Rect insetsFromBorders(Size picture, float left, float top, float right, float bottom);

    void setPreferredSize(Size s) { setContentSize(s); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(Rect r);
    Rect getCapInsets() const { return insets_; }
    Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

protected:
    NineSlice() = default;

private:
    RefPtr<Texture> texture_;
    Rect insets_;
};

}  // namespace engine
