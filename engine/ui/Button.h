#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
class TextLabel;
}  // namespace engine

namespace engine::ui {

// A button with a normal, a pressed and a disabled picture (a missing one shows the normal picture).
// The pressed picture shows while a touch that began on it is held inside it; the disabled picture shows
// while it is disabled. Its size is the normal picture's until a size is set; the pictures stretch to it.
// Touch-enabled from the start.
class Button : public Widget {
public:
    enum class Look { Normal, Pressed, Disabled };

    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                                 const std::string& disabled = "");

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    const std::string& getNormalImage() const { return images_[0]; }
    const std::string& getPressedImage() const { return images_[1]; }
    const std::string& getDisabledImage() const { return images_[2]; }
    Look getLook() const;
    // The picture on show: the one of the look, or the normal one when the look has none.
    const std::string& getShownImage() const;

    // An optional title in the layout's font, centred on the button.
    void setTitle(const std::string& text, float fontSize, Color3B color,
                  const std::string& font = "UI/font/FRADM.ttf");
    const std::string& getTitleText() const { return title_; }

    void setContentSize(Size s) override;

protected:
    Button();
    void onHighlightChanged() override { refreshLook(); }
    void onEnabledChanged() override { refreshLook(); }

private:
    void refreshLook();
    void placePictures();
    std::string images_[3];
    RefPtr<Sprite> pictures_[3];
    RefPtr<engine::TextLabel> titleLabel_;
    std::string title_;
    bool sizeSet_ = false;
};

}  // namespace engine::ui
