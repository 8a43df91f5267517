/*
 * Draws a slider from up to three sprites and turns touches into a percent. Loading a part,
 * resizing and setting the percent all end in placeParts, which lays out the parts from percent_
 * and the widget's size. Touches go through dragTo, which maps the point to a percent, moves the
 * parts and then calls the listener.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/ui/PictureFit.h"

namespace engine::ui {

RefPtr<Slider> Slider::create() {
    return RefPtr<Slider>::adopt(new Slider());
}

Slider::Slider() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

void Slider::loadBarTexture(const std::string& path) {
    if (bar_) removeChild(bar_);
    bar_ = path.empty() ? nullptr : Sprite::create(path);
    if (bar_) addChild(bar_, kWidgetPictureZ);
    // The bar alone gives the slider its size, and only while none was set; the base call leaves
    // sizeSet_ false.
    if (!sizeSet_ && bar_) Widget::setContentSize(bar_->getContentSize());
    placeParts();
}

void Slider::loadProgressBarTexture(const std::string& path) {
    if (progress_) removeChild(progress_);
    progress_ = path.empty() ? nullptr : Sprite::create(path);
    if (progress_) {
        progress_->setAnchorPoint({0, 0.5f});
        addChild(progress_, kWidgetPictureZ + 1);
    }
    placeParts();
}

void Slider::loadBallTexture(const std::string& path) {
    if (ball_) removeChild(ball_);
    ball_ = path.empty() ? nullptr : Sprite::create(path);
    if (ball_) addChild(ball_, kWidgetPictureZ + 2);
    placeParts();
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    placeParts();
}

void Slider::addEventListener(PercentListener l) {
    percentListener_ = std::move(l);
}

void Slider::setContentSize(Size s) {
    sizeSet_ = true;
    Widget::setContentSize(s);
    placeParts();
}

// The bar fills the widget; the progress bar shows its left part up to the ball.
void Slider::placeParts() {
    Size box = getContentSize();
    fitPicture(bar_, box);
    if (progress_) {
        Texture* tex = progress_->getTexture();
        Size full = tex ? tex->getContentSize() : Size();
        if (full.width > 0 && full.height > 0) {
            // Cut in texture pixels but scaled by the full width, so the cut ends at the ball: a
            // 200 wide texture in a 400 wide box at 25 percent shows 50 pixels at scale 2, which
            // is 100, the ball's x.
            progress_->setTextureRect(Rect(0, 0, full.width * percent_ / 100.0f, full.height));
            progress_->setScale(box.width / full.width, box.height / full.height);
        }
        progress_->setPosition(0, box.height * 0.5f);
    }
    if (ball_) ball_->setPosition(box.width * percent_ / 100.0f, box.height * 0.5f);
}

int Slider::percentAt(Vec2 world) const {
    float width = getContentSize().width;
    // Without a width the percent stays as it is, so dragTo does nothing.
    if (width <= 0) return percent_;
    float x = convertToNodeSpace(world).x;
    // At x 150 of 400 this is 37.5, which rounds to 38.
    return std::clamp(static_cast<int>(std::lround(x / width * 100.0f)), 0, 100);
}

bool Slider::hitTest(Vec2 world) const {
    if (Widget::hitTest(world)) return true;
    // The ball can stick out of the widget's rectangle, so it is tested in its own space.
    if (!ball_ || !ball_->isVisible()) return false;
    Size s = ball_->getContentSize();
    return Rect(0, 0, s.width, s.height).contains(ball_->convertToNodeSpace(world));
}

void Slider::dragTo(Vec2 world) {
    int p = percentAt(world);
    if (p == percent_) return;
    setPercent(p);
    // A copy, so a listener that replaces itself does not destroy the function while it runs.
    PercentListener listener = percentListener_;
    if (listener) listener(this, percent_);
}

bool Slider::onTouchBegan(Vec2 world) {
    // A listener may drop the last other reference to the slider, and dragTo still needs it
    // afterwards.
    RefPtr<Slider> keep(this);
    if (!Widget::onTouchBegan(world)) return false;
    dragTo(world);
    return true;
}

void Slider::onTouchMoved(Vec2 world) {
    RefPtr<Slider> keep(this);
    Widget::onTouchMoved(world);
    dragTo(world);
}

}  // namespace engine::ui
