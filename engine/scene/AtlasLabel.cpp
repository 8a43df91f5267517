/*
 * Draws a text as a row of quads cut from a texture of equal cells. Cell size and first character
 * must be set before setString, which computes the content size from them. draw asks glyphIndex
 * for each byte's cell and leaves a gap where there is none.
 */
#include "engine/scene/AtlasLabel.h"

#include "engine/render/DrawColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<AtlasLabel> AtlasLabel::create(const std::string& text, const std::string& charMapPath, int itemWidth,
                                      int itemHeight, int startChar) {
    auto label = RefPtr<AtlasLabel>::adopt(new AtlasLabel());
    label->texture_ = TextureCache::instance().addImage(charMapPath);
    label->itemWidth_ = std::max(0, itemWidth);
    label->itemHeight_ = std::max(0, itemHeight);
    label->startChar_ = startChar;
    label->setString(text);
    return label;
}

void AtlasLabel::setString(const std::string& text) {
    if (text != text_) markChanged();
    text_ = text;
    // Runs for an unchanged text too: create with an empty text still needs the cell height.
    setContentSize({float(itemWidth_) * float(text_.size()), float(itemHeight_)});
}

int AtlasLabel::glyphIndex(char c) const {
    if (!texture_ || itemWidth_ <= 0 || itemHeight_ <= 0) return -1;
    int columns = texture_->pixelsWide() / itemWidth_;
    int rows = texture_->pixelsHigh() / itemHeight_;
    // The cast keeps bytes above 127 from turning negative where char is signed; with startChar
    // 48, ':' (58) gives 10.
    int index = int(static_cast<unsigned char>(c)) - startChar_;
    if (columns <= 0 || index < 0 || index >= columns * rows) return -1;
    return index;
}

void AtlasLabel::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    if (!texture_ || itemWidth_ <= 0) return;
    int columns = texture_->pixelsWide() / itemWidth_;
    float tw = float(texture_->pixelsWide()), th = float(texture_->pixelsHigh());
    Color4B color = drawColor(state);
    for (size_t i = 0; i < text_.size(); ++i) {
        int index = glyphIndex(text_[i]);
        if (index < 0) continue;
        // columns cannot be 0 once glyphIndex accepted the character. With 4 columns of 16 by 20
        // cells, index 6 is column 2, row 1: cellX 32, cellY 20.
        float cellX = float(index % columns * itemWidth_), cellY = float(index / columns * itemHeight_);
        Rect local(float(i) * float(itemWidth_), 0, float(itemWidth_), float(itemHeight_));
        renderer.drawRect(texture_.get(), transform, local, cellX / tw, (cellY + float(itemHeight_)) / th,
                          (cellX + float(itemWidth_)) / tw, cellY / th, color, BlendFunc::alphaBlend());
    }
}

}  // namespace engine
