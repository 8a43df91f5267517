/*
 * Builds a scene whose pictures are computed pixel by pixel as white shapes with varying alpha, so
 * that one texture can be tinted differently by each sprite that shares it. create() constructs
 * the scene and runs build() once, which lays out the nodes and attaches the actions and scheduled
 * callbacks that move them from then on. The pieces are also kept in pieces_, through which the
 * button's callback recolours them later.
 */
#include "SdlDemoScene.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

constexpr Color3B kPieceColours[5] = {
    {230, 60, 60}, {60, 170, 240}, {250, 210, 60}, {90, 200, 90}, {180, 90, 220}};

// A white picture whose alpha is shape(x, y) for x, y in 0..1 from the centre's point of view.
template <typename Shape>
RefPtr<Texture> whitePicture(int size, Shape shape) {
    // Filling with 255 makes each pixel opaque white; the loop then rewrites only the alpha byte.
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, mapped to -1..1: with size 68, x = 0 gives about -0.985.
            float fx = (float(x) + 0.5f) / float(size) * 2 - 1, fy = (float(y) + 0.5f) / float(size) * 2 - 1;
            // The clamp lets shapes return values far outside 0..1, so a steep slope becomes a
            // narrow soft edge.
            px[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] =
                uint8_t(std::clamp(shape(fx, fy), 0.0f, 1.0f) * 255);
        }
    }
    return Texture::createFromPixels(size, size, std::move(px));
}

RefPtr<Texture> roundedSquare(int size) {
    return whitePicture(size, [](float x, float y) {
        // The sixth-power distance rounds only the corners: (0.9, 0) gives 0.9 and is opaque,
        // while (0.9, 0.9) gives about 1.01 and is clear. Alpha falls from 1 to 0 between 0.95 and
        // 1.
        float d = std::pow(std::pow(std::fabs(x), 6.0f) + std::pow(std::fabs(y), 6.0f), 1 / 6.0f);
        return (1.0f - d) * 20.0f;
    });
}

RefPtr<Texture> disc(int size) {
    return whitePicture(size, [](float x, float y) { return (0.85f - std::hypot(x, y)) * 12.0f; });
}

RefPtr<Texture> glow(int size) {
    // Without the max, the corners would light up again, since squaring a negative value makes it
    // positive: at distance 1.4, (-0.4)² is 0.16.
    return whitePicture(
        size, [](float x, float y) { return std::pow(std::max(0.0f, 1 - std::hypot(x, y)), 2.0f); });
}

}  // namespace

RefPtr<SdlDemoScene> SdlDemoScene::create() {
    auto s = RefPtr<SdlDemoScene>::adopt(new SdlDemoScene());
    s->build();
    return s;
}

void SdlDemoScene::build() {
    // The layout is worked out once from this size; nothing here follows a later change.
    Size v = Director::instance().getVisibleSize();
    addChild(ColorLayer::create({34, 38, 62, 255}, v.width, v.height).get());

    const float cell = 72;
    // The position of cell (0, 0), not the board's corner. At width 720 the board takes 648, so x
    // is 36 + 36 = 72; row 4 lies at 42% of the height.
    Vec2 origin{(v.width - 9 * cell) / 2 + cell / 2, v.height * 0.42f - 4 * cell};
    RefPtr<Texture> cellPicture = roundedSquare(68), piecePicture = disc(64);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            Vec2 at = origin + Vec2{float(c) * cell, float(r) * cell};
            RefPtr<Sprite> cellSprite = Sprite::createWithTexture(cellPicture);
            cellSprite->setColor((r + c) % 2 ? Color3B{70, 80, 130} : Color3B{88, 98, 150});
            cellSprite->setPosition(at);
            addChild(cellSprite, 0);
            RefPtr<Sprite> piece = Sprite::createWithTexture(piecePicture);
            piece->setPosition(at);
            // A step right adds 3 and a step up a row adds 7, neither a multiple of 5, so
            // side-by-side pieces differ in colour.
            piece->setColor(kPieceColours[(r * 7 + c * 3) % 5]);
            // The phase, 0 to 0.5 s, delays the start and is taken off the closing pause, so each
            // loop lasts 1.8 s and the pieces keep their offsets.
            float phase = float((r + c) % 6) * 0.1f;
            piece->runAction(
                RepeatForever::create(
                    Sequence::create({DelayTime::create(phase),
                                      EaseSineInOut::create(ScaleTo::create(0.6f, 1.08f, 0.92f).get()),
                                      EaseSineInOut::create(ScaleTo::create(0.6f, 1.0f, 1.0f).get()),
                                      DelayTime::create(0.6f - phase)})
                        .get())
                    .get());
            addChild(piece, 1);
            pieces_.push_back(piece);
        }
    }

    RefPtr<ProgressTimer> timer = ProgressTimer::create(Sprite::createWithTexture(disc(120)).get());
    timer->getSprite()->setColor({250, 210, 60});
    timer->setPosition(v.width * 0.2f, v.height * 0.86f);
    addChild(timer, 2);
    // The callback belongs to the timer itself, so it holds a plain pointer; a RefPtr would have
    // the timer keep itself alive. A full sweep takes 4 s, and fmod carries the excess into the
    // next one.
    timer->schedule("sweep", [t = timer.get()](float dt) {
        t->setPercentage(std::fmod(t->getPercentage() + dt * 25.0f, 100.0f));
    });

    // The fountain's config names its picture by this key, so the picture is cached before the
    // emitter is made.
    TextureCache::instance().addTexture("demo/glow", glow(32));
    ParticleConfig fountain;
    fountain.maxParticles = 120;
    fountain.lifespan = 1.6f;
    fountain.lifespanVariance = 0.4f;
    fountain.angleVariance = 25;
    fountain.speed = 260;
    fountain.speedVariance = 60;
    fountain.gravity = {0, -240};
    fountain.startSize = 28;
    fountain.finishSize = 6;
    fountain.startColor[0] = 1, fountain.startColor[1] = 0.6f, fountain.startColor[2] = 0.2f;
    fountain.finishColor[0] = 0.9f, fountain.finishColor[1] = 0.2f, fountain.finishColor[2] = 0.6f;
    fountain.textureFileName = "demo/glow";
    fountain.blendAdditive = true;
    RefPtr<ParticleEmitter> emitter = ParticleEmitter::createWithConfig(fountain);
    emitter->setPosition(v.width * 0.8f, v.height * 0.8f);
    addChild(emitter, 3);

    RefPtr<MotionStreak> streak = MotionStreak::create(0.6f, 4, 18, {120, 220, 255}, "");
    streak->setBlendFunc(BlendFunc::additive());
    addChild(streak, 4);
    Vec2 centre = origin + Vec2{4 * cell, 4 * cell};
    // The scheduler calls a copy of the callback, so the angle lives beside it, not in it.
    auto angle = std::make_shared<float>(0.0f);
    streak->schedule("orbit", [s = streak.get(), centre, angle](float dt) {
        *angle += dt * 1.5f;
        // The radius is 4.9 cells, just beyond the board's sides at 4.5. The 72 repeats cell and
        // must change with it.
        s->setPosition(centre + Vec2{std::cos(*angle), std::sin(*angle)} * (4.9f * 72.0f));
    });

    RefPtr<Sprite> normal = Sprite::createWithTexture(roundedSquare(96));
    normal->setColor({240, 120, 60});
    normal->setScale(2.2f, 0.9f);
    RefPtr<Sprite> pressed = Sprite::createWithTexture(roundedSquare(96));
    pressed->setColor({255, 190, 120});
    pressed->setScale(2.2f, 0.9f);
    RefPtr<MenuItem> button = MenuItem::create(normal, pressed, [this](MenuItem*) { shuffleColours(); });
    // Repeats the scale given to both pictures, so the three must change together.
    button->setContentSize({96 * 2.2f, 96 * 0.9f});
    button->setPosition(v.width * 0.5f, v.height * 0.06f);
    RefPtr<Menu> menu = Menu::create();
    menu->addItem(button);
    addChild(menu, 5);

    // The game's font when the assets hold it.
    if (Files::instance().exists("UI/font/FRADM.ttf")) {
        // Without the font there is no title, so the frame depends on the asset root set when
        // build() runs.
        RefPtr<TextLabel> title = TextLabel::create("Vimo", "UI/font/FRADM.ttf", 96);
        title->setPosition(v.width * 0.5f, v.height * 0.9f);
        addChild(title, 6);
    }
}

// Pieces are numbered row by row, as build() stored them. Each further press moves every colour
// index on by 3, so a layout returns after five presses; on the first, piece 1 gets (7 + 3) % 5 =
// 0.
void SdlDemoScene::shuffleColours() {
    ++shuffles_;
    for (size_t i = 0; i < pieces_.size(); ++i)
        pieces_[i]->setColor(kPieceColours[(i * 7 + shuffles_ * 3) % 5]);
}

}  // namespace engine
