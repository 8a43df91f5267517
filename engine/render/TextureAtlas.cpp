/*
 * Packs small pictures into shared page textures. add() filters through accepts(), tries the open
 * pages from oldest to newest, opens another when none has room, then copies the pixels with their
 * frame and tells the picture its position. Cells are claimed by advancing shelf widths and page
 * heights, so space comes back only when whole pages go.
 */
#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

// The cap leaves room for the frame: a 64 pixel page takes pictures up to 60, since 60 + 2 * 2
// fills it exactly.
TextureAtlas::TextureAtlas(int pageSize, int maxPicture)
    : pageSize_(std::max(1, pageSize)), maxPicture_(std::min(maxPicture, pageSize_ - 2 * kEdge)) {}

bool TextureAtlas::accepts(const Texture& picture) const {
    return !picture.isRenderTarget() && !picture.atlasPage() && !picture.isAtlasPage() &&
           !picture.pixels().empty() && picture.pixelsWide() <= maxPicture_ &&
           picture.pixelsHigh() <= maxPicture_;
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
    copyWithEdges(*target->texture, picture, x, y);
    picture.placeOnPage(target->texture, x + kEdge, y + kEdge);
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

TextureAtlas::Page& TextureAtlas::openPage() {
    Page p;
    p.texture = Texture::createAtlasPage(pageSize_, pageSize_);
    pages_.push_back(std::move(p));
    return pages_.back();
}

void TextureAtlas::copyWithEdges(Texture& page, const Texture& picture, int cellX, int cellY) {
    int w = picture.pixelsWide(), h = picture.pixelsHigh(), pw = page.pixelsWide();
    const uint8_t* src = picture.pixels().data();
    uint8_t* dst = page.mutablePagePixels();
    for (int ry = -kEdge; ry < h + kEdge; ++ry) {
        // Rows outside the picture repeat the nearest real row: -2 and -1 read row 0, h and h + 1
        // read row h - 1.
        int sy = std::clamp(ry, 0, h - 1);
        const uint8_t* srcRow = src + size_t(sy) * size_t(w) * 4;
        // ry starts at -kEdge, so the sum is at least cellY and cannot go negative before the cast
        // to size_t.
        uint8_t* dstRow = dst + (size_t(cellY + kEdge + ry) * size_t(pw) + size_t(cellX)) * 4;
        for (int e = 0; e < kEdge; ++e) {
            std::memcpy(dstRow + size_t(e) * 4, srcRow, 4);
            std::memcpy(dstRow + size_t(kEdge + w + e) * 4, srcRow + size_t(w - 1) * 4, 4);
        }
        std::memcpy(dstRow + size_t(kEdge) * 4, srcRow, size_t(w) * 4);
    }
    page.markPageRowsChanged(cellY, cellY + h + 2 * kEdge);
}

}  // namespace engine
