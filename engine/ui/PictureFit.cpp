/*
 * Fits a widget's picture to its box; the scale is set outright, so fitting again does not
 * compound.
 */
#include "engine/ui/PictureFit.h"

namespace engine::ui {

void fitPicture(Node* picture, Size box) {
    if (!picture) return;
    picture->setPosition(box.width * 0.5f, box.height * 0.5f);
    Size own = picture->getContentSize();
    if (own.width > 0 && own.height > 0) picture->setScale(box.width / own.width, box.height / own.height);
}

}  // namespace engine::ui
