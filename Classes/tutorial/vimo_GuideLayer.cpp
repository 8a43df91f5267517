#include "tutorial/vimo_GuideLayer.h"

#include <algorithm>

#include "board/vimo_Map.h"
#include "engine/actions/Actions.h"
#include "engine/render/BlendFunc.h"
#include "engine/runtime/Director.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "level/vimo_StarScene.h"
#include "platform/ScreenFit.h"
#include "platform/StringUtil.h"
#include "tutorial/UINameUtil.h"
#include "tutorial/vimo_TutorialManager.h"

namespace {

constexpr const char* kPanelImage = "UI/vimo_Tutorial/picture_panel.png";
constexpr const char* kCoverImage = "UI/vimo_Tutorial/cover.png";
constexpr const char* kArrowImage = "UI/vimo_Tutorial/arrow.png";
constexpr const char* kFont = "UI/font/FRADM.ttf";
constexpr float kArrowGap = 30;
// The panel picture's rim, and the room its tap cue takes at the foot.
constexpr float kTextInset = 22;
// The text's lines keep this far from the panel's sides: clear of the rim, with room to breathe.
constexpr float kTextSideRoom = 34;
constexpr float kCueRoom = 30;
constexpr float kCueFontSize = 20;
constexpr float kArrowBob = 10;
constexpr float kArrowBobSeconds = 0.5f;

// Returns null for a missing member or a value that is not an object; rapidjson's FindMember
// requires an object. The pointer refers into the JSON document and is valid only as long as that
// is.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

float numberOf(const rapidjson::Value* object, const char* name, float fallback = 0) {
    const rapidjson::Value* v = object ? member(*object, name) : nullptr;
    return v && v->IsNumber() ? v->GetFloat() : fallback;
}

// Clamping comes before the narrowing cast, so 300 becomes 255 and not 44. A missing or
// non-integer value also gives 255, so a step without a colour gets white text.
uint8_t channelOf(const rapidjson::Value* color, const char* name) {
    const rapidjson::Value* v = color ? member(*color, name) : nullptr;
    return static_cast<uint8_t>(v && v->IsInt() ? std::clamp(v->GetInt(), 0, 255) : 255);
}

// A piece's rectangle in board coordinates as it stands on the screen.
engine::Rect onScreen(engine::Rect boardRect) {
    vimo_StarScene* scene = vimo_TutorialManager::getInstance()->getgameScene();
    vimo_Map* map = scene ? scene->getMap() : nullptr;
    // Without a scene or map the rectangle comes back unconverted. Otherwise only the origin is
    // converted and the size is kept.
    if (!map) return boardRect;
    return {map->convertToWorldSpace(boardRect.origin), boardRect.size};
}

}  // namespace

engine::RefPtr<vimo_GuideLayer> vimo_GuideLayer::create() {
    engine::RefPtr<vimo_GuideLayer> layer = engine::RefPtr<vimo_GuideLayer>::adopt(new vimo_GuideLayer());
    layer->setContentSize(engine::Director::instance().getVisibleSize());
    // Every touch goes to the page first and no further: the board takes none while it is up.
    layer->setTouchEnabled(true, kTouchPriority, true);
    return layer;
}

void vimo_GuideLayer::InitTutorialData(const rapidjson::Value& step) {
    const rapidjson::Value* tap = member(step, "tapLayer");
    if (!tap || !tap->IsObject()) tap = nullptr;
    const engine::Size visible = engine::Director::instance().getVisibleSize();

    UINameUtil* texts = UINameUtil::sharedUINameUtil();
    texts->initData();
    const rapidjson::Value* keys = tap ? member(*tap, "tutorialText") : nullptr;
    if (keys && keys->IsArray())
        for (const auto& key : keys->GetArray())
            pages.push_back(key.IsString() ? texts->getUIName(key.GetString()) : "");
    pageCount = pagesLeft = static_cast<int>(pages.size());
    lastPage = pageCount <= 1;

    const rapidjson::Value* size = tap ? member(*tap, "panelSize") : nullptr;
    const rapidjson::Value* pos = tap ? member(*tap, "panelPos") : nullptr;
    engine::RefPtr<engine::NineSlice> box = engine::NineSlice::create(kPanelImage);
    // The board keeps its width on a tablet or a landscape screen, and so does the page over it.
    box->setPreferredSize({numberOf(size, "width"), numberOf(size, "height")});
    box->setAnchorPoint({0.5f, 0.5f});
    // Kept over the same rows of the board whatever the screen's height (the board is pinned to the top).
    box->setPosition(numberOf(pos, "posX") * visible.width / 720, ScreenFit::levelY(numberOf(pos, "posY")));
    box->setName("guidePanel");
    addChild(box.get(), kPanelZ);
    panel = box.get();

    const engine::Size p = box->getContentSize();
    // The text keeps inside the panel's rim and above the tap cue at its foot.
    engine::RefPtr<engine::TextLabel> text = engine::TextLabel::create(
        pages.empty() ? "" : pages.front(), kFont, numberOf(tap, "fontSize", 24),
        {std::max(0.0f, p.width - 2 * kTextSideRoom), std::max(0.0f, p.height - 2 * kTextInset - kCueRoom)});
    const rapidjson::Value* color = tap ? member(*tap, "textColor") : nullptr;
    text->setTextColor({channelOf(color, "R"), channelOf(color, "G"), channelOf(color, "B"), 255});
    text->setAnchorPoint({0.5f, 0.5f});
    text->setPosition(p.width / 2, p.height / 2 + kCueRoom / 2);
    box->addChild(text.get());
    label = text.get();
    addTapCue(box.get(), text->getTextColor());

    engine::RefPtr<engine::RenderTexture> dark =
        engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    dark->setPosition(visible.width / 2, visible.height / 2);
    addChild(dark.get(), kDarknessZ);
    darkness = dark.get();

    if (tap) addAreas(*tap);
    setHightLightRect();
}

// A small "Tap to go on" at the panel's foot, breathing, so the player knows the page waits for a tap.
void vimo_GuideLayer::addTapCue(engine::Node* box, engine::Color4B colour) {
    const engine::Size p = box->getContentSize();
    engine::RefPtr<engine::TextLabel> cue = engine::TextLabel::create("Tap to go on", kFont, kCueFontSize);
    cue->setName("tapCue");
    cue->setTextColor(colour);
    cue->setAnchorPoint({0.5f, 0.5f});
    cue->setPosition(p.width / 2, kTextInset + kCueRoom / 2 - 6);
    cue->setOpacity(200);
    box->addChild(cue.get());
    auto dim = engine::FadeTo::create(0.7f, 90);
    auto light = engine::FadeTo::create(0.7f, 220);
    cue->runAction(engine::RepeatForever::create(engine::Sequence::create({dim, light}).get()).get());
}

void vimo_GuideLayer::addAreas(const rapidjson::Value& tap) {
    const rapidjson::Value* types = member(tap, "tutorialAreaType");
    if (!types || !types->IsString()) return;
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    const rapidjson::Value* coord = member(tap, "GridCoord");
    // GridCoord must be an array of exactly two integers. Otherwise the name "Grid" falls through
    // to the last branch and is treated like an unknown name.
    const bool hasCoord =
        coord && coord->IsArray() && coord->Size() == 2 && (*coord)[0].IsInt() && (*coord)[1].IsInt();

    for (const std::string& name : StringUtil::shareStringUtil()->split(types->GetString(), ",")) {
        if (name == "Move" || name == "Target") {
            const engine::Rect r =
                name == "Move" ? tutorial->getMoveAreaRect() : tutorial->getTargetAreaRect();
            showArrow(r);
            cutOuts.push_back(r);
        } else if (name == "Time") {
            const engine::Rect r = tutorial->getTimeAreaRect();
            showArrow(r);
            cutOuts.push_back(r);
            // The same rectangle is entered twice, so the cover is erased there two times, while
            // only one arrow is shown.
            cutOuts.push_back(r);
        } else if (name == "Bomb" || name == "Clock") {
            const engine::Rect board =
                name == "Bomb" ? tutorial->getTutorialBombPos() : tutorial->getTutorialClockPos();
            // An empty rectangle means the piece was not found: it gets no arrow, and
            // setHightLightRect skips its entry.
            const bool found = board.size.width > 0 || board.size.height > 0;
            const engine::Rect r = found ? onScreen(board) : board;
            if (found) showArrow(r);
            cutOuts.push_back(r);
        } else if (name == "Grid" && hasCoord) {
            const engine::Rect board =
                tutorial->getTutorialGridPos((*coord)[0].GetInt(), (*coord)[1].GetInt());
            const engine::Rect r = board.size.width > 0 ? onScreen(board) : board;
            showArrow(r);
            // If the first name is unknown, cutOuts is still empty and nothing is added.
            cutOuts.push_back(r);
        } else if (!cutOuts.empty()) {
            // A name the page does not know points at what the previous name showed.
            cutOuts.push_back(cutOuts.back());
        }
    }
}

// The darkness is erased where the cover picture is opaque, so each area shows through clear.
void vimo_GuideLayer::setHightLightRect() {
    if (!darkness) return;
    darkness->beginWithClear(0, 0, 0, kDarkness);
    for (const engine::Rect& r : cutOuts) {
        engine::RefPtr<engine::Sprite> cover = engine::Sprite::create(kCoverImage);
        const engine::Size c = cover->getContentSize();
        // Skips empty areas and guards the division below against a cover picture without a size.
        if (c.width <= 0 || c.height <= 0 || r.size.width <= 0 || r.size.height <= 0) continue;
        cover->setAnchorPoint({0, 0});
        cover->setPosition(r.origin);
        // The cover is stretched to the area: a picture 100 wide over an area 180 wide is scaled
        // by 1.8.
        cover->setScale(r.size.width / c.width, r.size.height / c.height);
        cover->setBlendFunc(engine::BlendFunc::eraser());
        darkness->visitNode(cover.get());
    }
    darkness->end();
}

void vimo_GuideLayer::showArrow(engine::Rect rect) {
    engine::RefPtr<engine::Sprite> arrow = engine::Sprite::create(kArrowImage);
    arrow->setRotation(-90);
    arrow->setAnchorPoint({0.5f, 1});
    // Placed centrally below the area: for origin (200, 400) and width 90 the arrow stands at
    // (245, 370).
    arrow->setPosition(rect.origin.x + rect.size.width / 2, rect.origin.y - kArrowGap);
    addChild(arrow.get(), kArrowZ);
    auto up = engine::MoveBy::create(kArrowBobSeconds, {0, kArrowBob});
    auto down = engine::MoveBy::create(kArrowBobSeconds, {0, -kArrowBob});
    // The two moves cancel out, so the arrow returns to its start every second and does not drift.
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create({up, down}).get()).get());
    ++arrowCount;
}

bool vimo_GuideLayer::onTouchBegan(const engine::Touch& t) {
    (void)t;
    // With three texts pagesLeft starts at 3. The first tap makes it 2 and shows pages[1], the
    // second makes it 1, sets lastPage and shows pages[2], and the third goes past this block and
    // closes the page.
    if (!lastPage) {
        pagesLeft -= 1;
        if (pagesLeft == 1) lastPage = true;
        const int shown = pageCount - pagesLeft;
        if (label && shown >= 0 && shown < static_cast<int>(pages.size())) label->setString(pages[shown]);
        return true;
    }
    // The page leaves the scene before the next step looks for it; it must outlive this call.
    engine::RefPtr<vimo_GuideLayer> keep(this);
    vimo_TutorialManager* tutorial = vimo_TutorialManager::getInstance();
    tutorial->setTapPageShown(false);
    removeFromParent();
    tutorial->doTutorial();
    return true;
}
