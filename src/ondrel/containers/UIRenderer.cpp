#include "ondrel/containers/UIRenderer.h"
#include "platform/reflect/ClassRegistry.h"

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

void UIRenderer::registerClass(platform::ClassRegistry& registry) {
    UIGroup::registerClass(registry);
    if (registry.find("ondrel.containers::UIRenderer") != nullptr) {
        return;
    }
    // No factory: a row or list needs its sizes and row class, so data cannot build one.
    registry.define<UIRenderer, UIGroup>("ondrel.containers::UIRenderer");
}

} // namespace ondrel
