#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class AtlasLabel;
}

namespace engine::ui {

// A line of digits (or other glyphs) cut from a sheet of equal cells; its size follows the text.
class TextAtlas : public Widget {
public:
    static RefPtr<TextAtlas> create();
    static RefPtr<TextAtlas> create(const std::string& text, const std::string& charMap, int itemWidth,
                                    int itemHeight, char startChar);

    void setProperty(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                     char startChar);
    void setString(const std::string& text);
    const std::string& getString() const;
    engine::AtlasLabel* getLabel() const { return label_.get(); }

protected:
    TextAtlas();

private:
    void fitToLabel();
    RefPtr<engine::AtlasLabel> label_;
    std::string pending_;  // the text while no sheet is set
};

}  // namespace engine::ui
