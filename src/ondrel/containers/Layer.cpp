#include "ondrel/containers/Layer.h"

#include "ondrel/core/Application.h"
#include "ondrel/core/InvalidationTypes.h"

#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

Layer::Layer(std::string name) {
    InteractiveObject::setMouseEnabled(false);
    // A layer is enabled from the start (an element starts disabled).
    setEnabled(true);
    DisplayObject::setName(std::move(name));
    updateSize();
}

void Layer::updateSize() {
    if (Application* app = Application::instance()) {
        if (auto bounds = app->boundsScaled()) {
            setWidth(bounds->width);
            setHeight(bounds->height);
        }
    }
    invalidate(InvalidationTypes::SIZE | InvalidationTypes::LAYOUT);
}

void Layer::setEnabled(bool value) {
    DisplayObjectContainer::setMouseChildren(value);
    UIGroup::setEnabled(value);
}

void Layer::registerClass(platform::ClassRegistry& registry) {
    UIGroup::registerClass(registry);
    if (registry.find("ondrel.containers::Layer") == nullptr) {
        registry.define<Layer, UIGroup>("ondrel.containers::Layer");
    }
}

} // namespace ondrel
