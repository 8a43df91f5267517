/*
 * Turns the JSON objects of a layout file into a widget tree. build makes one widget in three
 * steps: a creator chosen by type reads that type's own members, applyCommon lays the shared
 * members over it, and addChildren calls build again for the nested objects. Values are read
 * through fields_, which supplies the defaults given here and takes the problem reports. The
 * recursion shares depth_, which is back at 0 once the outermost build returns. animations works
 * apart from this and touches no widget.
 */
#include "engine/ui/LayoutBuilder.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextLabel.h"

namespace engine::ui {

namespace {
// Matching is exact: "Left" or a misspelt name gives the centre, and no problem is reported here.
TextHAlign hAlignFrom(const std::string& s) {
    if (s == "left") return TextHAlign::Left;
    if (s == "right") return TextHAlign::Right;
    return TextHAlign::Center;
}

TextVAlign vAlignFrom(const std::string& s) {
    if (s == "top") return TextVAlign::Top;
    if (s == "bottom") return TextVAlign::Bottom;
    return TextVAlign::Center;
}

// Types not listed, unknown ones included, take touches only when the file sets "touchEnabled".
bool takesTouchesByDefault(const std::string& type) {
    return type == "Button" || type == "CheckBox" || type == "Slider";
}
}  // namespace

RefPtr<Widget> LayoutBuilder::panel(const rapidjson::Value& v) const {
    auto p = Panel::create();
    // A missing side is 0 here. When the file gives either side, applyCommon sets the size again
    // to the same numbers.
    p->setContentSize({fields_.number(v, "width", 0), fields_.number(v, "height", 0)});
    if (auto color = fields_.color4(v, "backgroundColor")) p->setBackgroundColor(*color);
    p->setBackgroundImage(fields_.text(v, "image"));
    p->setClippingEnabled(fields_.boolean(v, "clip", false));
    return p;
}

RefPtr<Widget> LayoutBuilder::imageView(const rapidjson::Value& v) const {
    auto image = ImageView::create(fields_.text(v, "image"));
    if (const rapidjson::Value* insets = fields_.array(v, "capInsets")) {
        // GetFloat is valid only on a number, so the length and the elements are checked first.
        // [8, 8, 8, "8"] is refused whole and the picture gets no insets.
        bool ok = insets->Size() == 4;
        for (const auto& n : insets->GetArray()) ok = ok && n.IsNumber();
        if (ok)
            image->setCapInsets((*insets)[0].GetFloat(), (*insets)[1].GetFloat(), (*insets)[2].GetFloat(),
                                (*insets)[3].GetFloat());
        else
            fields_.problem(
                "\"capInsets\" should be [left, top, right, bottom]; the picture is stretched whole");
    }
    return image;
}

RefPtr<Widget> LayoutBuilder::button(const rapidjson::Value& v) const {
    auto b =
        Button::create(fields_.text(v, "normal"), fields_.text(v, "pressed"), fields_.text(v, "disabled"));
    // Font size and colour are read only along with a title; without "text" they have no effect.
    if (auto title = fields_.optionalText(v, "text"))
        b->setTitle(*title, fields_.number(v, "fontSize", 24),
                    fields_.color(v, "textColor").value_or(Color3B::white()));
    return b;
}

RefPtr<Widget> LayoutBuilder::checkBox(const rapidjson::Value& v) const {
    auto c = CheckBox::create(fields_.text(v, "background"), fields_.text(v, "cross"));
    c->setSelected(fields_.boolean(v, "selected", false));
    return c;
}

RefPtr<Widget> LayoutBuilder::slider(const rapidjson::Value& v) const {
    auto s = Slider::create();
    s->loadBarTexture(fields_.text(v, "bar"));
    s->loadProgressBarTexture(fields_.text(v, "progressBar"));
    s->loadBallTexture(fields_.text(v, "ball"));
    s->setPercent(fields_.integer(v, "percent", 0));
    return s;
}

RefPtr<Widget> LayoutBuilder::textAtlas(const rapidjson::Value& v) const {
    std::string start = fields_.text(v, "startChar", "0");
    // Only the first byte of "startChar" is used; an empty one falls back to '0'.
    return TextAtlas::create(fields_.text(v, "text"), fields_.text(v, "charMap"),
                             fields_.integer(v, "itemWidth", 0), fields_.integer(v, "itemHeight", 0),
                             start.empty() ? '0' : start[0]);
}

RefPtr<Widget> LayoutBuilder::textLabel(const rapidjson::Value& v) const {
    auto t = TextLabel::create(fields_.text(v, "text"), fields_.text(v, "font", TextLabel::kDefaultFont),
                               fields_.number(v, "fontSize", 24));
    t->setAlignment(hAlignFrom(fields_.text(v, "hAlign", "center")),
                    vAlignFrom(fields_.text(v, "vAlign", "center")));
    t->setTextAreaSize({fields_.number(v, "areaWidth", 0), fields_.number(v, "areaHeight", 0)});
    if (auto c = fields_.color(v, "textColor")) t->setTextColor(*c);
    return t;
}

RefPtr<Widget> LayoutBuilder::createOfType(const std::string& type, const rapidjson::Value& v) const {
    if (type == "Panel") return panel(v);
    if (type == "ImageView") return imageView(v);
    if (type == "Button") return button(v);
    if (type == "CheckBox") return checkBox(v);
    if (type == "Slider") return slider(v);
    if (type == "TextAtlas") return textAtlas(v);
    if (type == "TextLabel") return textLabel(v);
    fields_.problem(format("widget \"%s\" has an unknown type \"%s\"; a plain widget stands in",
                           fields_.text(v, "name").c_str(), type.c_str()));
    return Widget::create();
}

void LayoutBuilder::applyCommon(Widget* w, const std::string& type, const rapidjson::Value& v) const {
    w->setName(fields_.text(v, "name"));
    w->setLayoutFile(fields_.file());
    // A size given in the file wins over the picture's; text widgets always take their text's size.
    if (type != "TextAtlas" && type != "TextLabel") {
        // Read as optionals so that one side alone can be given: a 200 x 80 picture with "width":
        // 300 becomes 300 x 80. This relies on the creator having loaded the picture already. An
        // explicit 0 counts as given.
        auto width = fields_.number(v, "width"), height = fields_.number(v, "height");
        if (width || height) {
            Size s = w->getContentSize();
            w->setContentSize({width.value_or(s.width), height.value_or(s.height)});
        }
    }
    // Without anchors in the file, a panel is placed by its lower left corner and other widgets by
    // their middle.
    float anchorDefault = type == "Panel" ? 0.0f : 0.5f;
    w->setAnchorPoint(
        {fields_.number(v, "anchorX", anchorDefault), fields_.number(v, "anchorY", anchorDefault)});
    w->setPosition(fields_.number(v, "x", 0), fields_.number(v, "y", 0));
    w->setScale(fields_.number(v, "scaleX", 1), fields_.number(v, "scaleY", 1));
    w->setRotation(fields_.number(v, "rotation", 0));
    w->setVisible(fields_.boolean(v, "visible", true));
    w->setEnabled(fields_.boolean(v, "enabled", true));
    w->setTouchEnabled(fields_.boolean(v, "touchEnabled", takesTouchesByDefault(type)));
    w->setTag(fields_.integer(v, "tag", Node::kInvalidTag));
    // Clamped before the cast, which would wrap: 300 would turn into 44, here it becomes 255.
    w->setOpacity(static_cast<uint8_t>(std::clamp(fields_.integer(v, "opacity", 255), 0, 255)));
    if (auto c = fields_.color(v, "color")) w->setColor(*c);
}

void LayoutBuilder::addChildren(Widget* w, const rapidjson::Value& v) const {
    const rapidjson::Value* children = fields_.array(v, "children");
    if (!children) return;
    // depth_ is how many levels this widget lies below the root: 0 for the root, 64 for a widget
    // whose children are dropped while it stays itself. The check stands before the increment, so
    // returning here leaves the counter balanced.
    if (depth_ >= kMaxDepth) {
        fields_.problem(format("widgets nested deeper than %d levels are left out", kMaxDepth));
        return;
    }
    ++depth_;
    for (const auto& child : children->GetArray()) {
        if (!child.IsObject()) {
            fields_.problem("a child widget is not an object");
            continue;
        }
        // The temporary RefPtr holds the child until the statement ends, so addChild gets a live
        // widget.
        w->addChild(build(child).get());
    }
    --depth_;
}

RefPtr<Widget> LayoutBuilder::build(const rapidjson::Value& v) const {
    std::string type = fields_.text(v, "type", "Panel");
    // The order matters: applyCommon starts from the size the creator gave, and its values win
    // over the creator's.
    RefPtr<Widget> w = createOfType(type, v);
    applyCommon(w, type, v);
    addChildren(w, v);
    return w;
}

std::vector<std::shared_ptr<const UIAnimationData>> LayoutBuilder::animations(
    const rapidjson::Value& doc) const {
    std::vector<std::shared_ptr<const UIAnimationData>> out;
    const rapidjson::Value* list = fields_.array(doc, "animations");
    if (!list) return out;
    for (const auto& a : list->GetArray()) {
        auto data = std::make_shared<UIAnimationData>();
        data->name = fields_.text(a, "name");
        data->file = fields_.file();
        data->duration = std::max(0.0f, fields_.number(a, "duration", 0));
        if (const rapidjson::Value* tracks = fields_.array(a, "tracks"))
            for (const auto& t : tracks->GetArray()) {
                // Entries that are not objects are skipped silently; a track left with no frames
                // is still added.
                std::vector<Keyframe> frames;
                if (const rapidjson::Value* fs = fields_.array(t, "frames"))
                    for (const auto& f : fs->GetArray())
                        if (f.IsObject()) frames.push_back(fields_.keyframe(f));
                // No base: a value the animation never sets is left as the widget has it.
                data->tracks.push_back(
                    {fields_.text(t, "widget"), KeyframeTrack(std::move(frames), std::nullopt)});
            }
        if (data->name.empty())
            fields_.problem("a UI animation without a name is left out");
        else
            out.push_back(std::move(data));
    }
    return out;
}

}  // namespace engine::ui
