/*
 * Shows text through an AtlasLabel child and keeps the widget as big as that label. The label
 * exists only after setProperty; before that, setString just stores the text and getString returns
 * it. Each later change of text or sheet refits the widget.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/scene/AtlasLabel.h"
#include "engine/ui/PictureFit.h"

namespace engine::ui {

RefPtr<TextAtlas> TextAtlas::create() {
    return RefPtr<TextAtlas>::adopt(new TextAtlas());
}

RefPtr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMap, int itemWidth,
                                    int itemHeight, char startChar) {
    auto t = create();
    t->setProperty(text, charMap, itemWidth, itemHeight, startChar);
    return t;
}

TextAtlas::TextAtlas() {
    setAnchorPoint({0.5f, 0.5f});
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMap, int itemWidth,
                            int itemHeight, char startChar) {
    if (label_) removeChild(label_);
    // The cast keeps a char above 127 positive where char is signed: byte 0xE0 becomes 224, not
    // -32.
    label_ = AtlasLabel::create(text, charMap, itemWidth, itemHeight, static_cast<unsigned char>(startChar));
    addChild(label_, kWidgetPictureZ);
    // The text argument replaces a stored one, which is not used.
    pending_.clear();
    fitToLabel();
}

void TextAtlas::setString(const std::string& text) {
    if (!label_) {
        pending_ = text;
        return;
    }
    label_->setString(text);
    fitToLabel();
}

const std::string& TextAtlas::getString() const {
    return label_ ? label_->getString() : pending_;
}

void TextAtlas::fitToLabel() {
    label_->setAnchorPoint({0, 0});
    label_->setPosition(0, 0);
    setContentSize(label_->getContentSize());
}

}  // namespace engine::ui
