#pragma once

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A line of glyphs cut from a sheet of equal cells. The glyph of a character is cell (c - startChar),
// counting left to right, then row by row from the top; so in a digit sheet ";" and ":" are the cells
// after "9". Characters outside the sheet are skipped (they keep their width). Anchor (0, 0).
class AtlasLabel : public Node {
public:
    static RefPtr<AtlasLabel> create(const std::string& text, const std::string& charMapPath, int itemWidth,
                                     int itemHeight, int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture* getTexture() const { return texture_.get(); }
    // The sheet cell a character uses, or -1 when the sheet has none.
    int glyphIndex(char c) const;

    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

protected:
    AtlasLabel() = default;

private:
    RefPtr<Texture> texture_;
    std::string text_;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = '0';
};

}  // namespace engine
