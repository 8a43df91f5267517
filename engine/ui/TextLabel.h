#pragma once

#include <string>

#include "engine/scene/TextLabel.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Text in a TrueType font (UTF-8), optionally wrapped and aligned in a box; its size is the box, or the
// text's own size without one.
class TextLabel : public Widget {
public:
    static constexpr const char* kDefaultFont = "UI/font/FRADM.ttf";

    static RefPtr<TextLabel> create();
    static RefPtr<TextLabel> create(const std::string& text, const std::string& font, float fontSize);

    void setText(const std::string& text);
    const std::string& getText() const;
    void setFont(const std::string& font, float fontSize);
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(Color3B color);
    // 0 x 0 for no box.
    void setTextAreaSize(Size box);
    void setAlignment(TextHAlign h, TextVAlign v);
    engine::TextLabel* getLabel() const { return label_.get(); }

protected:
    TextLabel();

private:
    void fitToLabel();
    RefPtr<engine::TextLabel> label_;
    std::string font_ = kDefaultFont;
    Color3B color_;
    Size box_;
    TextHAlign hAlign_ = TextHAlign::Center;
    TextVAlign vAlign_ = TextVAlign::Center;
};

}  // namespace engine::ui
