#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Shared pages that small pictures are copied into, so that sprites of different pictures batch into
// one draw call. Pictures go onto shelves (rows of pictures of similar height); a full page opens the next
// one. Each picture is framed by copies of its own edge pixels, so that smooth filtering and nine-slice
// cuts at its border sample the picture itself and never its neighbour on the page.
class TextureAtlas {
public:
    static constexpr int kPageSize = 2048;
    static constexpr int kMaxPicture = 256;
    static constexpr int kEdge = 2;  // copied edge pixels on each side of a picture

    explicit TextureAtlas(int pageSize = kPageSize, int maxPicture = kMaxPicture);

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

    int pageSize_;
    int maxPicture_;
    std::vector<Page> pages_;
};

}  // namespace engine
