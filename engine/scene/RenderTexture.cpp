/*
 * Draws nodes into an offscreen texture and shows that texture through an inner sprite. A drawing
 * runs from begin through clear and visitNode to end; visitNode is ignored outside that span,
 * while clear opens a short one of its own. Each step is also recorded in a recipe given to the
 * texture, from which replay can rebuild the picture.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"

namespace engine {

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    auto rt = RefPtr<RenderTexture>::adopt(new RenderTexture());
    rt->texture_ = Texture::createRenderTarget(width, height);
    rt->sprite_ = Sprite::createWithTexture(rt->texture_);
    // The framebuffer holds the picture bottom row first; flipping shows it upright.
    rt->sprite_->setFlippedY(true);
    Size size = rt->texture_->getContentSize();
    rt->sprite_->setPosition(size.width * 0.5f, size.height * 0.5f);
    rt->setContentSize(size);
    rt->setAnchorPoint({0.5f, 0.5f});
    return rt;
}

void RenderTexture::begin() {
    if (drawing_) return;
    renderer_ = Director::instance().getRenderer();
    // On failure drawing_ stays false, so visitNode and end do nothing.
    if (!renderer_ || !renderer_->pushRenderTarget(texture_.get())) {
        renderer_ = nullptr;
        return;
    }
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    Step step;
    step.clears = true;
    step.r = r, step.g = g, step.b = b, step.a = a;
    // Recorded even when no renderer is available, so a later replay still has this step.
    record(std::move(step));
    // After a fully transparent clear only what is drawn next can show, so its bounds can be
    // tracked. Any other clear fills the whole texture, and end then sets no limit.
    shownKnown_ = a == 0;
    shown_ = {};
    if (drawing_) {
        renderer_->clear(r, g, b, a);
        return;
    }
    markChanged();
    begin();
    if (!drawing_) return;
    renderer_->clear(r, g, b, a);
    end();
}

void RenderTexture::visitNode(Node* node) {
    if (!drawing_ || !node) return;
    Step step;
    step.node = node;
    record(std::move(step));
    // The identity transform and default state leave out the node's ancestors: its own position
    // counts from the texture's origin.
    node->visit(*renderer_, Affine::identity(), DrawState{});
}

// A clear replaces everything drawn before it, so the recipe starts again from there.
void RenderTexture::record(Step step) {
    if (step.clears) recipe_.clear();
    recipe_.push_back(std::move(step));
    // The callback holds a copy of the recipe and not this object, so it does not depend on the
    // object's lifetime but must be set again after each step.
    texture_->setRedraw([recipe = recipe_](Texture& target) { replay(target, recipe); });
}

void RenderTexture::replay(Texture& target, const Recipe& recipe) {
    Renderer* renderer = Director::instance().getRenderer();
    if (!renderer || !renderer->pushRenderTarget(&target)) return;
    for (const Step& step : recipe) {
        if (step.clears)
            renderer->clear(step.r, step.g, step.b, step.a);
        else
            step.node->visit(*renderer, Affine::identity(), DrawState{});
    }
    renderer->popRenderTarget();
}

int RenderTexture::redrawAll() {
    return Texture::redrawRenderTargets();
}

void RenderTexture::end() {
    if (!drawing_) return;
    markChanged();
    // The bounds are read while this texture is still the renderer's target, before the pop.
    noteShown(renderer_->drawnBounds());
    renderer_->popRenderTarget();
    if (shownKnown_) texture_->limitShownPart(shown_);
    renderer_ = nullptr;
    drawing_ = false;
}

void RenderTexture::noteShown(const Rect& drawn) {
    // Written as negated comparisons so that a NaN size is turned away too.
    if (!(drawn.size.width > 0) || !(drawn.size.height > 0)) return;
    // Whole pixels around every shape: a pixel is filled where its centre falls inside a shape.
    PixelRect part{int(std::floor(drawn.minX())) - 1, int(std::floor(drawn.minY())) - 1,
                   int(std::ceil(drawn.maxX())) + 1, int(std::ceil(drawn.maxY())) + 1};
    // Bounds from 10.2 to 20.5 become 9 to 22. Later drawings widen the area until the next clear
    // empties it.
    if (shown_.empty()) {
        shown_ = part;
        return;
    }
    shown_ = {std::min(shown_.x0, part.x0), std::min(shown_.y0, part.y0), std::max(shown_.x1, part.x1),
              std::max(shown_.y1, part.y1)};
}

void RenderTexture::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    // A texture cannot be drawn into itself.
    if (drawing_) return;
    // The sprite is not a child, so it is visited here, with this node's transform and state as
    // its parent's.
    sprite_->visit(renderer, transform, state);
}

}  // namespace engine
