#include "board/vimo_Juice.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr const char* kSpark = "vimo_object/common/sparkle.png";
constexpr float kShakePoints = 3.0f;  // per unit of strength
constexpr float kShakeStep = 0.04f;
constexpr int kShakeSteps = 6;
constexpr int kSparksPerStrength = 7;
constexpr float kSparkSeconds = 0.45f;
constexpr float kSparkReach = 70.0f;
constexpr float kPi = 3.14159265f;
}  // namespace

void vimo_Juice::fire(Node* board, Vec2 at, float strength) {
    shake(board, strength);
    burst(board, at, strength);
}

void vimo_Juice::shake(Node* board, float strength) {
    // One shake at a time: a blast during a shake adds sparks, and the board keeps its rest place.
    if (!board || board->getActionByTag(kShakeTag)) return;
    const Vec2 rest = board->getPosition();
    const float amplitude = kShakePoints * std::min(strength, 3.0f);
    std::vector<RefPtr<FiniteTimeAction>> steps;
    for (int i = 0; i < kShakeSteps; ++i) {
        // alternating, dying away, a little across as well as up and down
        const float fade = 1.0f - static_cast<float>(i) / kShakeSteps;
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * amplitude * fade;
        steps.push_back(MoveTo::create(kShakeStep, rest + Vec2(side, side * 0.5f * ((i / 2) % 2 ? -1 : 1))));
    }
    steps.push_back(MoveTo::create(kShakeStep, rest));
    auto sequence = Sequence::create(steps);
    sequence->setTag(kShakeTag);
    board->runAction(sequence.get());
}

void vimo_Juice::burst(Node* board, Vec2 at, float strength) {
    if (!board) return;
    const int sparks = static_cast<int>(std::lround(kSparksPerStrength * strength));
    const float reach = kSparkReach * std::sqrt(strength);
    for (int i = 0; i < sparks; ++i) {
        // evenly round the blast, each a little further than the last so the ring is uneven
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(sparks) + 0.4f * (i % 3);
        const float distance = reach * (0.7f + 0.15f * static_cast<float>(i % 3));
        auto spark = Sprite::create(kSpark);
        spark->setPosition(at);
        spark->setScale(0.6f + 0.2f * static_cast<float>(i % 2));
        board->addChild(spark.get(), kSparkZ);
        const Vec2 to = at + Vec2(std::cos(angle), std::sin(angle)) * distance;
        auto flight = MoveTo::create(kSparkSeconds, to);
        spark->runAction(
            Sequence::create(
                {Spawn::create({EaseSineOut::create(flight.get()), FadeOut::create(kSparkSeconds),
                                ScaleTo::create(kSparkSeconds, 0.2f), RotateBy::create(kSparkSeconds, 180)}),
                 RemoveSelf::create()})
                .get());
    }
}
