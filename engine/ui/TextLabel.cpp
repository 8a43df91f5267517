/*
 * Wraps an engine::TextLabel as a widget whose size follows its text. create builds the inner
 * label, which the other methods use unchecked, so an object must come from create. Changes of
 * text, font, size or area end in fitToLabel. Colour, area and alignment are also kept in members,
 * because setFont builds a new label and has to give them back.
 */
#include "engine/ui/TextLabel.h"

#include "engine/ui/PictureFit.h"

namespace engine::ui {

RefPtr<TextLabel> TextLabel::create() {
    return create("", kDefaultFont, 24);
}

RefPtr<TextLabel> TextLabel::create(const std::string& text, const std::string& font, float fontSize) {
    auto t = RefPtr<TextLabel>::adopt(new TextLabel());
    t->font_ = font;
    t->label_ = engine::TextLabel::create(text, font, fontSize);
    t->addChild(t->label_, kWidgetPictureZ);
    t->fitToLabel();
    return t;
}

TextLabel::TextLabel() {
    setAnchorPoint({0.5f, 0.5f});
}

void TextLabel::setText(const std::string& text) {
    label_->setString(text);
    fitToLabel();
}

const std::string& TextLabel::getText() const {
    return label_->getString();
}

void TextLabel::setFont(const std::string& font, float fontSize) {
    // The engine label takes its font when built: rebuild it with the same text and looks.
    std::string text = label_->getString();
    // text is a copy because the string belongs to the label being dropped here.
    removeChild(label_);
    font_ = font;
    label_ = engine::TextLabel::create(text, font, fontSize, box_, hAlign_, vAlign_);
    // Colour is not among the create arguments, so it is set separately.
    label_->setTextColor(Color4B(color_, 255));
    addChild(label_, kWidgetPictureZ);
    fitToLabel();
}

void TextLabel::setFontSize(float size) {
    label_->setFontSize(size);
    fitToLabel();
}

float TextLabel::getFontSize() const {
    return label_->getFontSize();
}

void TextLabel::setTextColor(Color3B color) {
    color_ = color;
    label_->setTextColor(Color4B(color, 255));
}

void TextLabel::setTextAreaSize(Size box) {
    box_ = box;
    label_->setDimensions(box);
    fitToLabel();
}

void TextLabel::setAlignment(TextHAlign h, TextVAlign v) {
    hAlign_ = h;
    vAlign_ = v;
    label_->setHorizontalAlignment(h);
    label_->setVerticalAlignment(v);
}

void TextLabel::fitToLabel() {
    Size s = label_->getContentSize();
    setContentSize(s);
    label_->setPosition(s.width * 0.5f, s.height * 0.5f);
}

}  // namespace engine::ui
