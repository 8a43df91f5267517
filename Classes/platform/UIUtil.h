/*
 * Turns a pair of sprites and a press handler into a menu item, with or without level decoration.
 * Handlers come either as a ready callback or as an object with a member function. The second form
 * is wrapped by bind and passed on to the first, so both forms build the same button.
 */
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

// Builds the shared menu buttons: the level button of the level map (number and stars on both faces)
// and the plain button whose pressed face is a smaller copy centred on the normal face.
class UIUtil {
public:
    // Created on the first call and kept from then on; the constructor is private, so this is the
    // way to get an instance.
    static UIUtil* sharedUIUtil();

    // Changes the sprites passed in: children are added to both and the pressed one is scaled, so
    // give each button its own pair.
    engine::RefPtr<engine::MenuItem> createMenuItemSprite(engine::Sprite* normal, engine::Sprite* pressed,
                                                          engine::MenuItem::Callback handler, int stars,
                                                          int level);
    // The member function receives the pressed item, which lets one handler serve many buttons.
    template <class T>
    engine::RefPtr<engine::MenuItem> createMenuItemSprite(engine::Sprite* normal, engine::Sprite* pressed,
                                                          T* target, void (T::*handler)(engine::MenuItem*),
                                                          int stars, int level) {
        return createMenuItemSprite(normal, pressed, bind(target, handler), stars, level);
    }

    // Scales and moves the pressed sprite as well, so it must not be the same object as the normal
    // one.
    engine::RefPtr<engine::MenuItem> createMenuItemSpriteBySprite(engine::Sprite* normal,
                                                                  engine::Sprite* pressed,
                                                                  engine::MenuItem::Callback handler);
    template <class T>
    engine::RefPtr<engine::MenuItem> createMenuItemSpriteBySprite(engine::Sprite* normal,
                                                                  engine::Sprite* pressed, T* target,
                                                                  void (T::*handler)(engine::MenuItem*)) {
        return createMenuItemSpriteBySprite(normal, pressed, bind(target, handler));
    }

    static constexpr const char* kEarnedStar = "vimo_Assets/game_star0.png";
    static constexpr const char* kMissingStar = "vimo_Assets/game_star1.png";
    static constexpr const char* kLevelFont = "UI/font/font_leve.png";

private:
    UIUtil() = default;
    template <class T>
    static engine::MenuItem::Callback bind(T* target, void (T::*handler)(engine::MenuItem*)) {
        // The target is captured as a plain pointer and is not kept alive by the callback, so it
        // must outlive the last press of the item.
        return [target, handler](engine::MenuItem* item) { (target->*handler)(item); };
    }
    static void addStars(engine::Node* face, int stars, float scale);
    static void addLevelNumber(engine::Node* face, int level, engine::Size normalSize);
    static void shrinkPressedFace(engine::Node* pressed);
};
