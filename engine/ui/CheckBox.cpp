/*
 * Draws a box picture with a mark above it and toggles the mark when a touch ends inside.
 * selected_ holds the state and setSelected makes the mark follow it without calling the listener;
 * onTouchEnded does that after a toggle. The size comes from the background, or from the cross
 * when there is no background, until setContentSize fixes it.
 */
#include "engine/ui/CheckBox.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/PictureFit.h"

namespace engine::ui {

RefPtr<CheckBox> CheckBox::create() {
    return RefPtr<CheckBox>::adopt(new CheckBox());
}

RefPtr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross) {
    auto c = create();
    c->loadTextures(background, cross);
    return c;
}

CheckBox::CheckBox() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross) {
    if (background_) removeChild(background_);
    if (cross_) removeChild(cross_);
    background_ = background.empty() ? nullptr : Sprite::create(background);
    cross_ = cross.empty() ? nullptr : Sprite::create(cross);
    if (background_) addChild(background_, kWidgetPictureZ);
    if (cross_) addChild(cross_, kWidgetPictureZ + 1);
    if (!sizeSet_) {
        Node* sizer = background_ ? background_.get() : cross_.get();
        if (sizer) Widget::setContentSize(sizer->getContentSize());
    }
    placePictures();
    // The new cross sprite does not know the current state yet, so it is applied again.
    setSelected(selected_);
}

void CheckBox::setSelected(bool selected) {
    selected_ = selected;
    if (cross_) cross_->setVisible(selected);
}

bool CheckBox::isMarkShown() const {
    return cross_ && cross_->isVisible();
}

void CheckBox::addEventListener(SelectedListener l) {
    selectedListener_ = std::move(l);
}

void CheckBox::setContentSize(Size s) {
    sizeSet_ = true;
    Widget::setContentSize(s);
    placePictures();
}

void CheckBox::placePictures() {
    fitPicture(background_, getContentSize());
    fitPicture(cross_, getContentSize());
}

void CheckBox::onTouchEnded(Vec2 world) {
    // Holds a reference so the box outlives this call even if a handler drops the last other one.
    RefPtr<CheckBox> keep(this);
    // Tested before the base call, so nothing that runs there can change the answer.
    bool inside = hitTest(world);
    Widget::onTouchEnded(world);
    if (!inside) return;
    setSelected(!selected_);
    // The copy keeps the running function alive if it replaces itself through addEventListener.
    SelectedListener listener = selectedListener_;
    if (listener) listener(this, selected_);
}

}  // namespace engine::ui
