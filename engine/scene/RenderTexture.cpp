#include "engine/scene/RenderTexture.h"

#include "engine/render/Renderer.h"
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
    node->visit(*renderer_, Affine::identity(), DrawState{});
}

void RenderTexture::end() {
    if (!drawing_) return;
    markChanged();
    renderer_->popRenderTarget();
    renderer_ = nullptr;
    drawing_ = false;
}

void RenderTexture::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    // A texture cannot be drawn into itself.
    if (drawing_) return;
    sprite_->visit(renderer, transform, state);
}

}  // namespace engine
