/*
 * Decorates the two faces of a menu button and joins them with the press handler into one menu
 * item. For a level button, the stars and the number are attached to both faces first, then the
 * item is created, and the pressed face is shrunk last. The plain button skips the decoration. The
 * helpers accept a null face and do nothing with it.
 */
#include "platform/UIUtil.h"

#include <string>

#include "engine/scene/AtlasLabel.h"

namespace {
UIUtil* g_instance = nullptr;
constexpr float kPressedScale = 0.9f;
}  // namespace

UIUtil* UIUtil::sharedUIUtil() {
    if (!g_instance) g_instance = new UIUtil();
    return g_instance;
}

// The pressed face is drawn at 90% and moved by 5% of its size, so it sits centred on the normal face.
void UIUtil::shrinkPressedFace(engine::Node* pressed) {
    if (!pressed) return;
    const engine::Size size = pressed->getContentSize();
    pressed->setScale(kPressedScale);
    // Scaling to 0.9 frees a tenth of the size, and half of that goes on either side: a face 100
    // wide is drawn 90 wide and shifted by 5.
    pressed->setPosition(size.width * 0.05f, size.height * 0.05f);
}

// Three stars in a row near the bottom of the face, the earned ones on the left.
void UIUtil::addStars(engine::Node* face, int stars, float scale) {
    // A star count outside 0..3 leaves the face without a star row, while 0 still draws three
    // missing stars.
    if (!face || stars < 0 || stars > 3) return;
    const float faceWidth = face->getContentSize().width;
    for (int i = 0; i < 3; ++i) {
        auto star = engine::Sprite::create(i < stars ? kEarnedStar : kMissingStar);
        const engine::Size s = star->getContentSize();
        star->setScale(scale);
        // Neighbouring stars are one scaled width plus 5 apart: a star 40 wide at scale 1.3 gives
        // steps of 57 to the left and right of the middle one.
        star->setPosition(faceWidth / 2 + (i - 1) * (s.width * scale + 5), s.height * scale / 2 + 20);
        face->addChild(star.get());
    }
}

void UIUtil::addLevelNumber(engine::Node* face, int level, engine::Size normalSize) {
    if (!face) return;
    auto label = engine::AtlasLabel::create(std::to_string(level), kLevelFont, 56, 80, '0');
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(0.8f);
    label->setPosition(normalSize.width / 2, normalSize.height * 0.6f);
    face->addChild(label.get());
}

engine::RefPtr<engine::MenuItem> UIUtil::createMenuItemSprite(engine::Sprite* normal, engine::Sprite* pressed,
                                                              engine::MenuItem::Callback handler, int stars,
                                                              int level) {
    // Both numbers are placed from the normal face's size, so the pressed face gets its number at
    // the same coordinates even when its own picture has another size.
    const engine::Size normalSize = normal ? normal->getContentSize() : engine::Size();
    addStars(normal, stars, 1.3f);
    addStars(pressed, stars, 0.9f);
    addLevelNumber(normal, level, normalSize);
    addLevelNumber(pressed, level, normalSize);
    auto item = engine::MenuItem::create(normal, pressed, std::move(handler));
    shrinkPressedFace(pressed);
    return item;
}

engine::RefPtr<engine::MenuItem> UIUtil::createMenuItemSpriteBySprite(engine::Sprite* normal,
                                                                      engine::Sprite* pressed,
                                                                      engine::MenuItem::Callback handler) {
    auto item = engine::MenuItem::create(normal, pressed, std::move(handler));
    shrinkPressedFace(pressed);
    return item;
}
