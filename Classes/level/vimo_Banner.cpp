/*
 * Shows a line of text on a plate that pops in, holds, fades and then removes itself from its
 * parent. show() builds the banner and hands it to the parent, and one action sequence runs its
 * whole life.
 */
#include "level/vimo_Banner.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/TextLabel.h"

using namespace engine;

namespace {
constexpr const char* kPlate = "UI/vimo_Tutorial/picture_panel.png";
constexpr const char* kFont = "UI/font/FRADM.ttf";
constexpr float kFontSize = 40;
constexpr float kPadding = 44;
constexpr float kHeight = 100;
constexpr float kPopSeconds = 0.15f;
constexpr float kSettleSeconds = 0.1f;
constexpr float kFadeSeconds = 0.3f;
}  // namespace

vimo_Banner* vimo_Banner::show(Node* parent, const std::string& text, Vec2 at, int z) {
    if (!parent) return nullptr;
    auto banner = RefPtr<vimo_Banner>::adopt(new vimo_Banner());
    banner->build(text);
    banner->setPosition(at);
    parent->addChild(banner.get(), z);
    // The parent holds the reference, so this pointer is good only until the banner removes
    // itself.
    return banner.get();
}

void vimo_Banner::build(const std::string& text) {
    text_ = text;
    setName("banner");
    auto label = TextLabel::create(text, kFont, kFontSize);
    label->setTextColor({255, 246, 220, 255});
    const Size t = label->getContentSize();
    // Text 300 wide gives a plate of 388; text 100 wide would give 188 and is raised to 260.
    const Size size(std::max(260.0f, t.width + 2 * kPadding), kHeight);
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    auto plate = NineSlice::create(kPlate);
    plate->setPreferredSize(size);
    plate->setAnchorPoint({0, 0});
    plate->setPosition(0, 0);
    addChild(plate.get());
    label->setPosition(size.width / 2, size.height / 2);
    addChild(label.get(), 1);

    setScale(0.2f);
    // What is left of kShowSeconds after the 0.55 seconds of pop, settle and fade.
    const float hold = kShowSeconds - kPopSeconds - kSettleSeconds - kFadeSeconds;
    auto pop = ScaleTo::create(kPopSeconds, 1.1f);
    runAction(Sequence::create({EaseSineOut::create(pop.get()), ScaleTo::create(kSettleSeconds, 1.0f),
                                DelayTime::create(hold), FadeOut::create(kFadeSeconds), RemoveSelf::create()})
                  .get());
}
