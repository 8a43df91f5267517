/*
 * Shows one picture in a widget, either as a plain sprite or as a nine-slice, never both. Asking
 * for cap insets swaps the sprite for a nine-slice for good; loading, resizing and setting insets
 * all end by fitting the picture to the widget's size again. Until a size is set from outside,
 * each load takes over the new picture's size.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PictureFit.h"

namespace engine::ui {

RefPtr<ImageView> ImageView::create() {
    return RefPtr<ImageView>::adopt(new ImageView());
}

RefPtr<ImageView> ImageView::create(const std::string& image) {
    auto v = create();
    v->loadTexture(image);
    return v;
}

ImageView::ImageView() {
    setAnchorPoint({0.5f, 0.5f});
}

Node* ImageView::getPicture() const {
    return nineSlice_ ? static_cast<Node*>(nineSlice_.get()) : static_cast<Node*>(sprite_.get());
}

void ImageView::loadTexture(const std::string& path) {
    image_ = path;
    if (sprite_) removeChild(sprite_);
    sprite_ = nullptr;
    if (nineSlice_) {
        // A nine-slice keeps its borders; only its picture changes.
        removeChild(nineSlice_);
        // The old nine-slice is still held here, so its insets are read before the new one
        // replaces it.
        nineSlice_ = NineSlice::create(path, nineSlice_->getCapInsets());
        addChild(nineSlice_, kWidgetPictureZ);
    } else if (!path.empty()) {
        sprite_ = Sprite::create(path);
        addChild(sprite_, kWidgetPictureZ);
    }
    if (!sizeSet_) {
        Node* pic = getPicture();
        // Calls the base version, because the override would mark the size as set and later
        // pictures could no longer change it.
        Widget::setContentSize(pic ? pic->getContentSize() : Size());
    }
    placePicture();
}

void ImageView::setCapInsets(float left, float top, float right, float bottom) {
    if (!nineSlice_) {
        if (sprite_) removeChild(sprite_);
        sprite_ = nullptr;
        nineSlice_ = NineSlice::create(image_);
        addChild(nineSlice_, kWidgetPictureZ);
    }
    Size picture = nineSlice_->getTexture() ? nineSlice_->getTexture()->getContentSize() : Size();
    nineSlice_->setCapInsets(NineSlice::insetsFromBorders(picture, left, top, right, bottom));
    placePicture();
}

void ImageView::setContentSize(Size s) {
    sizeSet_ = true;
    Widget::setContentSize(s);
    placePicture();
}

void ImageView::placePicture() {
    Size box = getContentSize();
    if (nineSlice_) {
        nineSlice_->setPreferredSize(box);
        nineSlice_->setPosition(box.width * 0.5f, box.height * 0.5f);
    } else {
        fitPicture(sprite_, box);
    }
}

}  // namespace engine::ui
