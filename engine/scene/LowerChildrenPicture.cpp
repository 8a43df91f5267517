#include "engine/scene/LowerChildrenPicture.h"

#include <algorithm>

#include "engine/render/Renderer.h"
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

namespace {

bool isEmpty(const Rect& r) {
    return !(r.size.width > 0) || !(r.size.height > 0);
}

void addTo(Rect& area, const Rect& r) {
    if (isEmpty(r)) return;
    if (isEmpty(area)) {
        area = r;
        return;
    }
    float x0 = std::min(area.minX(), r.minX()), y0 = std::min(area.minY(), r.minY());
    float x1 = std::max(area.maxX(), r.maxX()), y1 = std::max(area.maxY(), r.maxY());
    area = Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

bool LowerChildrenPicture::redraw(const std::vector<RefPtr<Node>>& children, size_t count, Renderer& renderer,
                                  const Affine& transform, const DrawState& state) {
    // A backdrop without its ground would be laid as an opaque hole.
    if (ground_ && count == 0) {
        tracked_ = false;
        return false;
    }
    size_t first = ground_ ? 1 : 0;
    newBounds_.assign(count, Rect());
    bool drawn = picture_.redraw(renderer, transform, state, [&] {
        for (size_t k = first; k < count; ++k) {
            renderer.startDrawnPart();
            children[k]->visit(renderer, transform, state);
            newBounds_[k] = renderer.drawnPartBounds();
        }
    });
    if (!drawn || !ground_) {
        tracked_ = false;
        return drawn;
    }
    auto compose = [&] {
        children[0]->visit(renderer, transform, state);
        picture_.draw(renderer);
    };
    // A cell cleared or a ground layer washed away changes a few cells' worth of the backdrop: only
    // that part is composed again, and the frame redraws only where it shows.
    Rect part;
    bool inPart = tracked_ && changedPart(children, count, part);
    if (inPart) {
        addTo(part, sinceComposed_);
        inPart = ground_->redrawPart(renderer, transform, state, part, compose);
    }
    if (!inPart) drawn = ground_->redraw(renderer, transform, state, compose);
    bounds_.swap(newBounds_);
    tracked_ = drawn;
    sinceComposed_ = Rect();
    // The backdrop holds all it shows; the next change draws the cells afresh anyway, so their own
    // picture need not keep a frame's worth of memory meanwhile.
    picture_.drop();
    return drawn;
}

bool LowerChildrenPicture::changedPart(const std::vector<RefPtr<Node>>& children, size_t count,
                                       Rect& part) const {
    if (drawn_.empty() || bounds_.size() != drawn_.size() || drawn_[0] != children[0].get() ||
        children[0]->subtreeChanged())
        return false;
    part = Rect();
    // The children that stayed keep their order; those between them in the old order left.
    size_t old = 1;
    for (size_t k = 1; k < count; ++k) {
        const Node* child = children[k].get();
        size_t at = old;
        while (at < drawn_.size() && drawn_[at] != child) ++at;
        if (at == drawn_.size()) {
            // Not ahead: new, unless it was drawn before one that stayed (the order changed).
            if (std::find(drawn_.begin(), drawn_.begin() + long(old), child) != drawn_.begin() + long(old))
                return false;
            addTo(part, newBounds_[k]);
            continue;
        }
        for (; old < at; ++old) addTo(part, bounds_[old]);
        if (child->subtreeChanged()) {
            addTo(part, bounds_[at]);
            addTo(part, newBounds_[k]);
        }
        old = at + 1;
    }
    for (; old < drawn_.size(); ++old) addTo(part, bounds_[old]);
    // A pixel more around it: a shape's edge pixels are rounded out.
    if (!isEmpty(part))
        part = Rect(part.minX() - 1, part.minY() - 1, part.size.width + 2, part.size.height + 2);
    return true;
}

void LowerChildrenPicture::drawDirectlyTracking(const std::vector<RefPtr<Node>>& children, size_t count,
                                                Renderer& renderer, const Affine& transform,
                                                const DrawState& state) {
    newBounds_.assign(count, Rect());
    for (size_t k = 0; k < count; ++k) {
        renderer.startDrawnPart();
        children[k]->visit(renderer, transform, state);
        newBounds_[k] = renderer.drawnPartBounds();
    }
    // Cells falling or fading frame after frame: what they swept since the backdrop was composed is
    // what it must compose again once they settle.
    Rect part;
    tracked_ = tracked_ && count > 0 && changedPart(children, count, part);
    addTo(sinceComposed_, part);
    bounds_.swap(newBounds_);
}

void LowerChildrenPicture::lay(Renderer& renderer, const Affine& transform, const DrawState& state) const {
    if (ground_)
        ground_->draw(renderer, coverTiles(renderer, transform, state));
    else
        picture_.draw(renderer);
}

const PictureTiles* LowerChildrenPicture::coverTiles(Renderer& renderer, const Affine& transform,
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
        if (ground_)
            drawDirectlyTracking(children, count, renderer, transform, state);
        else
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
