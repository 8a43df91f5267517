#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class NineSlice;
class Sprite;
}  // namespace engine

namespace engine::ui {

// A picture. Its size is the picture's until a size is set; then the picture is stretched to it, or,
// as a nine-slice, stretched without stretching its borders.
class ImageView : public Widget {
public:
    static RefPtr<ImageView> create();
    static RefPtr<ImageView> create(const std::string& image);

    void loadTexture(const std::string& path);
    const std::string& getImage() const { return image_; }
    // Borders in picture pixels that keep their size when the picture stretches.
    void setCapInsets(float left, float top, float right, float bottom);
    bool isNineSlice() const { return nineSlice_ != nullptr; }
    Node* getPicture() const;

    void setContentSize(Size s) override;

protected:
    ImageView();

private:
    void placePicture();
    std::string image_;
    RefPtr<Sprite> sprite_;
    RefPtr<NineSlice> nineSlice_;
    bool sizeSet_ = false;
};

}  // namespace engine::ui
