#pragma once

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// Text in a TrueType font (UTF-8). The text is laid out and rasterised on the CPU when it changes, so
// the content size is known without GL. With a box, lines wrap at spaces (or inside a word longer than
// the box) and the text is aligned inside the box, which is the content size; without a box (0 x 0) the
// content size is the text's size. A missing font logs once and gives an empty label. Anchor (0.5, 0.5).
class TextLabel : public Node {
public:
    static RefPtr<TextLabel> create(const std::string& text, const std::string& fontPath, float fontSize,
                                    Size box = {0, 0}, TextHAlign hAlign = TextHAlign::Center,
                                    TextVAlign vAlign = TextVAlign::Center);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size box);
    Size getDimensions() const { return box_; }
    void setHorizontalAlignment(TextHAlign a);
    void setVerticalAlignment(TextVAlign a);
    // Colour of the glyphs (multiplies the node's colour and opacity).
    void setTextColor(Color4B c) {
        textColor_ = c;
        markChanged();
    }
    Color4B getTextColor() const { return textColor_; }
    // Lines after wrapping (for tests and layout).
    int lineCount() const { return lines_; }
    Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;

protected:
    TextLabel() = default;

private:
    void rebuild();
    std::string text_;
    std::string fontPath_;
    float fontSize_ = 24;
    Size box_;
    TextHAlign hAlign_ = TextHAlign::Center;
    TextVAlign vAlign_ = TextVAlign::Center;
    Color4B textColor_{255, 255, 255, 255};
    RefPtr<Texture> texture_;
    int lines_ = 0;
};

}  // namespace engine
