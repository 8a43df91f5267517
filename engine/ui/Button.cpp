/*
 * Shows one of three pictures according to the button's state, with an optional title above them.
 * Changes of highlight or enabled state arrive through the two hooks and lead to refreshLook,
 * which switches visibility and leaves the sprites in place. Loading pictures, setting a title or
 * setting a size leads to placePictures, which lays everything out for the current content size.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/PictureFit.h"

namespace engine::ui {

RefPtr<Button> Button::create() {
    return RefPtr<Button>::adopt(new Button());
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled) {
    auto b = create();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    // This order must match the values of Look, which are used as indexes into images_ and
    // pictures_.
    const std::string* paths[3] = {&normal, &pressed, &disabled};
    for (int i = 0; i < 3; ++i) {
        images_[i] = *paths[i];
        if (pictures_[i]) removeChild(pictures_[i]);
        pictures_[i] = images_[i].empty() ? nullptr : Sprite::create(images_[i]);
        if (pictures_[i]) addChild(pictures_[i], kWidgetPictureZ);
    }
    // Calls the base version because the override would set sizeSet_, and later pictures could
    // then no longer size the button.
    if (!sizeSet_ && pictures_[0]) Widget::setContentSize(pictures_[0]->getContentSize());
    placePictures();
    refreshLook();
}

Button::Look Button::getLook() const {
    // Disabled wins over a highlight that is still set.
    if (!isEnabled()) return Look::Disabled;
    return isHighlighted() ? Look::Pressed : Look::Normal;
}

const std::string& Button::getShownImage() const {
    int look = static_cast<int>(getLook());
    return pictures_[look] ? images_[look] : images_[0];
}

void Button::refreshLook() {
    int look = static_cast<int>(getLook());
    // With no pressed picture, a pressed button has look 1 but shown 0. getShownImage applies the
    // same fallback, so the two must change together.
    int shown = pictures_[look] ? look : 0;
    for (int i = 0; i < 3; ++i)
        if (pictures_[i]) pictures_[i]->setVisible(i == shown);
}

void Button::setTitle(const std::string& text, float fontSize, Color3B color, const std::string& font) {
    title_ = text;
    if (titleLabel_) removeChild(titleLabel_);
    titleLabel_ = nullptr;
    if (text.empty()) return;
    titleLabel_ = engine::TextLabel::create(text, font, fontSize);
    titleLabel_->setTextColor(Color4B(color, 255));
    addChild(titleLabel_, kWidgetPictureZ + 1);
    placePictures();
}

void Button::setContentSize(Size s) {
    sizeSet_ = true;
    Widget::setContentSize(s);
    placePictures();
}

void Button::placePictures() {
    Size box = getContentSize();
    for (auto& p : pictures_) fitPicture(p, box);
    if (titleLabel_) titleLabel_->setPosition(box.width * 0.5f, box.height * 0.5f);
}

}  // namespace engine::ui
