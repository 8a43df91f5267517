#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "engine/armature/JsonFields.h"
#include "engine/ui/UIAnimationData.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Builds widgets from the objects of a layout file and reads its UI animations. Bad members are logged
// (once, naming the file) and take their defaults; a widget of an unknown type becomes a plain widget
// so that its children are still found.
class LayoutBuilder {
public:
    explicit LayoutBuilder(const std::string& file) : fields_(file) {}

    RefPtr<Widget> build(const rapidjson::Value& widget) const;
    std::vector<std::shared_ptr<const UIAnimationData>> animations(const rapidjson::Value& document) const;

private:
    RefPtr<Widget> createOfType(const std::string& type, const rapidjson::Value& v) const;
    RefPtr<Widget> panel(const rapidjson::Value& v) const;
    RefPtr<Widget> imageView(const rapidjson::Value& v) const;
    RefPtr<Widget> button(const rapidjson::Value& v) const;
    RefPtr<Widget> checkBox(const rapidjson::Value& v) const;
    RefPtr<Widget> slider(const rapidjson::Value& v) const;
    RefPtr<Widget> textAtlas(const rapidjson::Value& v) const;
    RefPtr<Widget> textLabel(const rapidjson::Value& v) const;
    void applyCommon(Widget* w, const std::string& type, const rapidjson::Value& v) const;
    void addChildren(Widget* w, const rapidjson::Value& v) const;

    // Screens nest a handful of panels; a file nested deeper than this is broken or hostile, and
    // building it would only exhaust the stack.
    static constexpr int kMaxDepth = 64;
    JsonFields fields_;
    mutable int depth_ = 0;
};

}  // namespace engine::ui
