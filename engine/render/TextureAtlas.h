#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Shared pages that pictures are copied into, so that sprites of different pictures batch into one draw
// call. Pictures go onto shelves (rows of pictures of similar height); a full page opens the next one.
// Each picture is framed by copies of its own edge pixels, so that smooth filtering and nine-slice cuts
// at its border sample the picture itself and never its neighbour on the page.
//
// What a level draws over its board in one frame (pieces, effects, the top panel, the bitmap fonts of
// its counters) should come from one page: every picture that leaves it for a texture of its own costs
// two draw calls where it lies between page pictures. So a picture joins a page unless it is as big as
// a whole screen's panel: a side over half a page, or more than a sixteenth of a page's area (a
// 720 x 240 top panel joins; a 600 x 600 dialog panel and a full-screen background do not).
class TextureAtlas {
public:
    static constexpr int kPageSize = 2048;
    static constexpr int kMaxSide = kPageSize / 2;
    static constexpr int kMaxArea = kPageSize * kPageSize / 16;
    static constexpr int kEdge = 2;  // copied edge pixels on each side of a picture
    // A page starts this many rows tall and doubles as its shelves need, up to a square page: a screen's
    // pictures fill a few hundred rows, and the rows GL holds cost 8 KB each whether used or not.
    static constexpr int kFirstPageRows = 256;

    explicit TextureAtlas(int pageSize = kPageSize, int maxSide = kMaxSide, int maxArea = kMaxArea);

    // Copies the picture onto a page and tells the picture where it lies. False when it stays alone: too
    // big, a render target, already placed, or without pixels.
    bool add(Texture& picture);
    bool accepts(const Texture& picture) const;
    size_t pageCount() const { return pages_.size(); }
    Texture* page(size_t i) const { return i < pages_.size() ? pages_[i].texture.get() : nullptr; }
    // New pictures go onto new pages; pictures already placed keep their pages alive.
    void clear() { pages_.clear(); }

private:
    struct Shelf {
        int y = 0, height = 0, usedWidth = 0;
    };
    struct Page {
        RefPtr<Texture> texture;
        std::vector<Shelf> shelves;
        int usedHeight = 0;
    };
    bool place(Page& page, int cellW, int cellH, int& x, int& y) const;
    Page& openPage();
    void growToHold(Page& page) const;

    int pageSize_;
    int maxSide_;
    long maxArea_;
    std::vector<Page> pages_;
};

}  // namespace engine
