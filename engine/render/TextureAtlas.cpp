#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

TextureAtlas::TextureAtlas(int pageSize, int maxSide, int maxArea)
    : pageSize_(std::max(1, pageSize)),
      maxSide_(std::min(maxSide, pageSize_ - 2 * kEdge)),
      maxArea_(maxArea) {}

bool TextureAtlas::accepts(const Texture& picture) const {
    return !picture.isRenderTarget() && !picture.atlasPage() && !picture.isAtlasPage() &&
           !picture.pixels().empty() && picture.pixelsWide() <= maxSide_ &&
           picture.pixelsHigh() <= maxSide_ && long(picture.pixelsWide()) * picture.pixelsHigh() <= maxArea_;
}

bool TextureAtlas::add(Texture& picture) {
    if (!accepts(picture)) return false;
    int cellW = picture.pixelsWide() + 2 * kEdge, cellH = picture.pixelsHigh() + 2 * kEdge;
    int x = 0, y = 0;
    Page* target = nullptr;
    for (Page& p : pages_) {
        if (place(p, cellW, cellH, x, y)) {
            target = &p;
            break;
        }
    }
    if (!target) {
        target = &openPage();
        if (!place(*target, cellW, cellH, x, y)) return false;
    }
    growToHold(*target);
    target->texture->putOnPage(picture, x, y, kEdge);
    picture.placeOnPage(target->texture, x + kEdge, y + kEdge);
    // It draws from the page now; drawn with nearest filtering it would need its pixels again, and
    // decodes them from its file then.
    if (picture.isSmooth()) picture.dropPixels();
    return true;
}

// The lowest shelf that is tall enough and has room wastes the least height; otherwise a new shelf starts
// under the others.
bool TextureAtlas::place(Page& page, int cellW, int cellH, int& x, int& y) const {
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves) {
        if (s.height < cellH || s.usedWidth + cellW > pageSize_) continue;
        if (!best || s.height < best->height) best = &s;
    }
    if (!best) {
        if (page.usedHeight + cellH > pageSize_ || cellW > pageSize_) return false;
        // The first picture fixes the shelf's height for good; later ones may be lower but not
        // taller.
        page.shelves.push_back({page.usedHeight, cellH, 0});
        page.usedHeight += cellH;
        best = &page.shelves.back();
    }
    x = best->usedWidth;
    y = best->y;
    best->usedWidth += cellW;
    return true;
}

void TextureAtlas::growToHold(Page& page) const {
    int rows = page.texture->pixelsHigh();
    while (rows < page.usedHeight) rows = std::min(pageSize_, rows * 2);
    page.texture->growPage(rows);
}

TextureAtlas::Page& TextureAtlas::openPage() {
    Page p;
    p.texture = Texture::createAtlasPage(pageSize_, std::min(pageSize_, kFirstPageRows));
    pages_.push_back(std::move(p));
    return pages_.back();
}

}  // namespace engine
