#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// A box with a mark. A touch that ends on it flips the mark: its touch listener hears Ended first, then
// the selected listener hears the new state. setSelected from code tells no listener. Touch-enabled
// from the start.
class CheckBox : public Widget {
public:
    static RefPtr<CheckBox> create();
    static RefPtr<CheckBox> create(const std::string& background, const std::string& cross);

    void loadTextures(const std::string& background, const std::string& cross);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Whether the mark picture is on show.
    bool isMarkShown() const;

    using SelectedListener = std::function<void(CheckBox* sender, bool selected)>;
    // The one selected-changed listener (a second call replaces the first).
    void addEventListener(SelectedListener l);

    void setContentSize(Size s) override;
    void onTouchEnded(Vec2 world) override;

protected:
    CheckBox();

private:
    void placePictures();
    RefPtr<Sprite> background_;
    RefPtr<Sprite> cross_;
    bool selected_ = false;
    bool sizeSet_ = false;
    SelectedListener selectedListener_;
};

}  // namespace engine::ui
