#include "ondrel/containers/UIRenderer.h"

namespace ondrel {

UIRenderer::UIRenderer(double width, double height) : UIGroup(width, height) {}

void UIRenderer::setData(Item value) {
    data_ = std::move(value);
    onDataChange();
}

void UIRenderer::onDestroy() {
    parentDocument.reset();
    UIGroup::onDestroy();
}

} // namespace ondrel
