#include "engine/scene/LowerChildrenPicture.h"

#include "engine/scene/Node.h"

namespace engine {

LowerChildrenPicture::LowerChildrenPicture(const Node& owner, int belowZ, Kind kind, RefPtr<Node> cover,
                                           std::function<void()> lost)
    : owner_(owner),
      belowZ_(belowZ),
      cover_(std::move(cover)),
      picture_(FramePicture::Tiles::ByBounds, lost) {
    if (kind == Kind::Backdrop)
        ground_ = std::make_unique<FramePicture>(FramePicture::Tiles::Opaque, std::move(lost));
}

size_t LowerChildrenPicture::countLower(const std::vector<RefPtr<Node>>& children) const {
    size_t count = 0;
    while (count < children.size() && children[count]->getZOrder() < belowZ_) ++count;
    return count;
}

bool LowerChildrenPicture::changedSinceDrawn(const std::vector<RefPtr<Node>>& children, size_t count) const {
    if (count != drawn_.size()) return true;
    for (size_t k = 0; k < count; ++k)
        if (children[k]->subtreeChanged() || drawn_[k] != children[k].get()) return true;
    return false;
}

void LowerChildrenPicture::remember(const std::vector<RefPtr<Node>>& children, size_t count) {
    drawn_.clear();
    for (size_t k = 0; k < count; ++k) {
        drawn_.push_back(children[k].get());
        children[k]->forgetSubtreeChanges();
    }
}

bool LowerChildrenPicture::redraw(const std::vector<RefPtr<Node>>& children, size_t count, Renderer& renderer,
                                  const Affine& transform, const DrawState& state) {
    // A backdrop without its ground would be laid as an opaque hole.
    if (ground_ && count == 0) return false;
    size_t first = ground_ ? 1 : 0;
    bool drawn = picture_.redraw(renderer, transform, state, [&] {
        for (size_t k = first; k < count; ++k) children[k]->visit(renderer, transform, state);
    });
    if (!drawn || !ground_) return drawn;
    drawn = ground_->redraw(renderer, transform, state, [&] {
        children[0]->visit(renderer, transform, state);
        picture_.draw(renderer);
    });
    // The backdrop holds all it shows; the next change draws the cells afresh anyway, so their own
    // picture need not keep a frame's worth of memory meanwhile.
    picture_.drop();
    return drawn;
}

void LowerChildrenPicture::lay(Renderer& renderer, const Affine& transform, const DrawState& state) const {
    if (ground_)
        ground_->draw(renderer, coverTiles(renderer, transform, state));
    else
        picture_.draw(renderer);
}

const PictureTiles* LowerChildrenPicture::coverTiles(const Renderer& renderer, const Affine& transform,
                                                     const DrawState& state) const {
    // A cover that left the node lays nothing over its children any more.
    if (!cover_ || cover_->getParent() != &owner_) return nullptr;
    return cover_->opaqueTilesWhenDrawn(renderer, transform, state);
}

size_t LowerChildrenPicture::visit(const std::vector<RefPtr<Node>>& children, Renderer& renderer,
                                   const Affine& transform, const DrawState& state) {
    size_t count = countLower(children);
    bool changed = changedSinceDrawn(children, count);
    auto drawDirectly = [&] {
        for (size_t k = 0; k < count; ++k) children[k]->visit(renderer, transform, state);
    };
    bool stillMoving = changed && changedLastFrame_;
    changedLastFrame_ = changed;
    if (stillMoving) {
        drawDirectly();
        remember(children, count);
        current_ = false;
        return count;
    }
    bool stale =
        ground_ ? ground_->isStale(renderer, transform, state) : picture_.isStale(renderer, transform, state);
    if (changed || !current_ || stale) {
        current_ = redraw(children, count, renderer, transform, state);
        // Drawn directly, or into the picture: either way what they show now is what was drawn.
        if (!current_) drawDirectly();
        remember(children, count);
        if (!current_) return count;
    }
    lay(renderer, transform, state);
    return count;
}

}  // namespace engine
