/*
 * Draws one prop button and keeps its badge in step with the stored count. Creation builds the
 * picture, badge, digits and plus sign once; after that a change of count goes to Settings first
 * and then to the label and the signs. The count is not cached in the button, so each query reads
 * Settings again. The parts are kept as plain pointers and live through the node tree they are
 * added to.
 */
#include "level/vimo_CreateSkill.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"

namespace {

constexpr const char* kBadge = "UI/vimo_Props/item_number.png";
constexpr const char* kPlusSign = "UI/vimo_Props/item_add.png";
constexpr const char* kBackground = "UI/vimo_Props/prop_bg.png";
constexpr const char* kDigits = "UI/font/font_score&buy.png";

std::string countKey(int type) {
    return "PRO_" + std::to_string(type) + "_CONT";
}

}  // namespace

const char* vimo_CreateSkill::pictureOf(PropsSpriteType type) {
    switch (type) {
        case PropsSpriteType::Danxiao:
            return "UI/vimo_Props/item_a.png";
        case PropsSpriteType::Fanwei:
            return "UI/vimo_Props/item_b.png";
        case PropsSpriteType::Shuxiao:
            return "UI/vimo_Props/item_c.png";
        case PropsSpriteType::Tongsexiao:
            return "UI/vimo_Props/item_d.png";
    }
    return "";
}

engine::RefPtr<vimo_CreateSkill> vimo_CreateSkill::create(PropsSpriteType kind) {
    auto self = engine::RefPtr<vimo_CreateSkill>::adopt(new vimo_CreateSkill());
    self->Init(kind);
    return self;
}

int vimo_CreateSkill::getCount() const {
    if (storedType == 0) return 0;
    return engine::Settings::instance().getInt(countKey(storedType), 0);
}

bool vimo_CreateSkill::Init(PropsSpriteType kind) {
    type = kind;
    const int value = static_cast<int>(kind);
    // An unknown kind becomes 0, which makes getCount() return 0 and updatePropCnt() do nothing,
    // so a stray key such as PRO_7_CONT is never written.
    storedType = (value >= 1 && value <= 4) ? value : 0;

    auto pictureSprite = engine::Sprite::create(pictureOf(kind));
    picture = pictureSprite.get();
    picture->setScale(1.0f);
    const engine::Size pictureSize = picture->getContentSize();

    auto badgeSprite = engine::Sprite::create(kBadge);
    badge = badgeSprite.get();
    const engine::Size badgeSize = badge->getContentSize();
    // The badge straddles the picture's right edge. With a picture 100 wide and a badge 40 wide
    // and 30 high, x is 100 - 10 + 10 = 100 and y is 10.
    badge->setPosition(pictureSize.width - badgeSize.width * 0.25f + 10, badgeSize.height / 3);
    badge->setScale(0.7f);
    picture->addChild(badge);

    // storedType must be set before this line, because getCount() builds its key from it.
    auto label = engine::AtlasLabel::create(std::to_string(getCount()), kDigits, 37, 53, '0');
    countLabel = label.get();
    countLabel->setScale(0.6f);
    countLabel->setAnchorPoint({0.5f, 0.5f});
    countLabel->setPosition(badgeSize.width * 0.5f, badgeSize.height * 0.5f);
    badge->addChild(countLabel);

    auto plusSprite = engine::Sprite::create(kPlusSign);
    plusSign = plusSprite.get();
    plusSign->setPosition(pictureSize.width - plusSign->getContentSize().width * 0.25f + 10,
                          badgeSize.height / 3);
    plusSign->setScale(0.7f);
    picture->addChild(plusSign);

    refreshBadge();

    // The background is centred on the button's origin, so the button's position is its centre.
    auto background = engine::Sprite::create(kBackground);
    background->setPosition(0, 0);
    const engine::Size backgroundSize = background->getContentSize();
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(backgroundSize.width * 0.5f, backgroundSize.height * 0.5f);
    background->addChild(picture);
    addChild(background.get());
    setContentSize(backgroundSize);
    return true;
}

// Exactly one of the two signs shows: the badge from a count of 1 upwards, the plus sign
// otherwise. Both nodes must exist before the first call.
void vimo_CreateSkill::refreshBadge() {
    const int count = getCount();
    badge->setVisible(count >= 1);
    plusSign->setVisible(count < 1);
}

// A positive delta adds props and a negative one uses them up: from a count of 1, a delta of -1
// stores 0 and swaps the badge for the plus sign.
void vimo_CreateSkill::updatePropCnt(int delta) {
    if (storedType == 0) return;
    const int count = getCount();
    LOG_DEBUG("buff:%d", count);
    // Written at once (or with the purchase that is under way): a prop used is gone even when the
    // game stops right after.
    engine::Settings::instance().setInt(countKey(storedType), count + delta);
    engine::Settings::instance().flush();
    countLabel->setString(std::to_string(count + delta));
    refreshBadge();
}

void vimo_CreateSkill::SelectMe() {
    picture->setOpacity(100);
}

void vimo_CreateSkill::UnSelectMe() {
    picture->setOpacity(255);
}
