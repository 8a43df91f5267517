#include "platform/ScreenFit.h"

#include <cmath>

#include "engine/runtime/Director.h"

using namespace engine;

namespace {
constexpr float kDesignWidth = 720;
constexpr float kDesignHeight = 1280;
// A part at least this wide spans the canvas.
constexpr float kFullWidth = kDesignWidth - 1;

Rect boxOf(const Node* part) {
    const Size s = part->getContentSize();
    const float w = s.width * std::abs(part->getScaleX());
    const float h = s.height * std::abs(part->getScaleY());
    const Vec2 a = part->getAnchorPoint();
    return Rect(part->getPositionX() - a.x * w, part->getPositionY() - a.y * h, w, h);
}

// A part as wide as the canvas: its own size widens to the screen and its children keep to its middle.
void widen(Node* part, float extra) {
    const Size s = part->getContentSize();
    const float scale = std::abs(part->getScaleX());
    if (scale <= 0) return;
    part->setContentSize({s.width + extra / scale, s.height});
    for (const auto& child : part->getChildren()) {
        if (!dynamic_cast<ui::Widget*>(child.get())) continue;  // the part's own picture
        child->setPositionX(child->getPositionX() + extra / scale * 0.5f);
    }
}
}  // namespace

Size ScreenFit::visible() {
    return Director::instance().getVisibleSize();
}

float ScreenFit::scaleX() {
    return visible().width / kDesignWidth;
}

float ScreenFit::scaleY() {
    return visible().height / kDesignHeight;
}

Vec2 ScreenFit::scaled(Vec2 design) {
    return {design.x * scaleX(), design.y * scaleY()};
}

Vec2 ScreenFit::offsetOf(const Rect& box) {
    const Size vs = visible();
    const float left = box.origin.x, right = box.origin.x + box.size.width;
    const float bottom = box.origin.y, top = box.origin.y + box.size.height;
    const Vec2 centre(left + box.size.width * 0.5f, bottom + box.size.height * 0.5f);
    const bool nearLeft = left <= kEdgeBand, nearRight = right >= kDesignWidth - kEdgeBand;
    const bool nearBottom = bottom <= kEdgeBand, nearTop = top >= kDesignHeight - kEdgeBand;
    Vec2 moved = scaled(centre);
    if (box.size.width >= kFullWidth) {
        moved.x = centre.x + (vs.width - kDesignWidth) * 0.5f;
    } else if (nearLeft && !nearRight) {
        moved.x = centre.x;
    } else if (nearRight && !nearLeft) {
        moved.x = centre.x + vs.width - kDesignWidth;
    }
    if (nearTop && !nearBottom) {
        moved.y = centre.y + vs.height - kDesignHeight;
    } else if (nearBottom && !nearTop) {
        moved.y = centre.y;
    }
    return moved - centre;
}

float ScreenFit::levelY(float y) {
    // the board's square: its top 300 points under the screen's top, its side the room down to the
    // props bar (208 + 140 points up) or the screen's width when that is narrower
    constexpr float kTopRoom = 300;
    constexpr float kBottomRoom = 208 + 140;
    const Size vs = visible();
    const float designTop = kDesignHeight - kTopRoom;
    const float designSide = designTop - kBottomRoom;
    const float available = vs.height - kTopRoom - kBottomRoom;
    const float side = vs.width >= available ? available : vs.width;
    const float top = vs.height - kTopRoom;
    const float bottom = top - side;
    if (y >= designTop) return y + vs.height - kDesignHeight;
    if (y >= kBottomRoom) return bottom + (y - kBottomRoom) * side / designSide;
    return y * bottom / kBottomRoom;
}

void ScreenFit::fitLayout(ui::Widget* root) {
    if (!root) return;
    const Size vs = visible();
    root->setContentSize(vs);
    for (const auto& child : root->getChildren()) {
        Node* part = child.get();
        if (!dynamic_cast<ui::Widget*>(part)) continue;
        const Rect box = boxOf(part);
        const Vec2 offset = offsetOf(box);
        if (box.size.width >= kFullWidth) {
            // the canvas-wide part keeps its edges on the screen's edges
            part->setPositionX(part->getPositionX() + part->getAnchorPoint().x * (vs.width - kDesignWidth));
            widen(part, vs.width - kDesignWidth);
            part->setPositionY(part->getPositionY() + offset.y);
            continue;
        }
        part->setPosition(part->getPosition() + offset);
    }
}
