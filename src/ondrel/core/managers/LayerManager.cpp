/*
 * Keeps a single container whose children are uniquely named layers, and lets callers work on them
 * by name through static functions. New layers pass checkLayer on both adding paths, then go to
 * Sprite's own methods. Operations on a layer's content find it through need(), which throws for
 * an unknown name. The enabling functions walk the layers in child order, and their states can be
 * saved and restored through a stack shared at file level. A manager must exist before use, except
 * for getLayers, which then answers an empty list.
 */
#include "ondrel/core/managers/LayerManager.h"

#include "ondrel/containers/Layer.h"

#include "platform/core/Error.h"
#include "platform/core/Text.h"

#include <fmt/format.h>

#include <utility>

namespace ondrel {

namespace {

LayerManager* singleInstance = nullptr;

// Each entry: the layers' enabled states at one push.
std::vector<std::vector<std::pair<std::weak_ptr<Layer>, bool>>> layerStatusStack;

} // namespace

std::shared_ptr<LayerManager> LayerManager::create(platform::DisplayObjectContainer& parent) {
    // The manager must already be owned by a shared_ptr when the parent receives it, which is why
    // this step cannot sit in the constructor.
    std::shared_ptr<LayerManager> manager(new LayerManager());
    parent.addChild(manager);
    return manager;
}

LayerManager::LayerManager() {
    if (singleInstance != nullptr) {
        throw platform::Error("Cette classe ne peut être instanciée qu'une seule fois");
    }
    InteractiveObject::setMouseEnabled(false);
    DisplayObjectContainer::setMouseChildren(true);
    singleInstance = this;
}

LayerManager::~LayerManager() {
    if (singleInstance == this) {
        singleInstance = nullptr;
        // The stack outlives the object, so without this a later manager could pop states saved
        // under this one.
        layerStatusStack.clear();
    }
}

LayerManager& LayerManager::getInstance() {
    if (singleInstance == nullptr) {
        throw platform::Error("Vous devez instancier la classe au moins une fois avant de vous en servir.");
    }
    return *singleInstance;
}

std::vector<std::shared_ptr<Layer>> LayerManager::getLayers() {
    std::vector<std::shared_ptr<Layer>> layers;
    if (singleInstance != nullptr) {
        for (const auto& child : singleInstance->children()) {
            if (auto layer = std::dynamic_pointer_cast<Layer>(child)) {
                layers.push_back(std::move(layer));
            }
        }
    }
    return layers;
}

void LayerManager::checkLayer(const std::shared_ptr<platform::DisplayObject>& child) const {
    // A null child gives a null cast too and gets the same error as a child of another type.
    auto* layer = dynamic_cast<Layer*>(child.get());
    if (layer == nullptr) {
        throw platform::Error("Le paramètre child doit être une instance de zumrak.containers.Layer");
    }
    std::string name(platform::trim(layer->name()));
    // A name made only of spaces is trimmed to nothing and refused like a missing one.
    if (name.empty()) {
        throw platform::Error("Le paramètre child doit être nommé (grâce à la propriété 'name')");
    }
    if (getLayerByName(name)) {
        throw platform::Error(fmt::format("Un calque portant le nom '{}' existe déjà.", name));
    }
}

std::shared_ptr<platform::DisplayObject> LayerManager::addChild(std::shared_ptr<platform::DisplayObject> child) {
    checkLayer(child);
    return Sprite::addChild(std::move(child));
}

std::shared_ptr<platform::DisplayObject> LayerManager::addChildAt(std::shared_ptr<platform::DisplayObject> child,
                                                                  int index) {
    checkLayer(child);
    return Sprite::addChildAt(std::move(child), index);
}

std::shared_ptr<platform::DisplayObject> LayerManager::getChildAt(int /*index*/) const {
    throw platform::Error("Fonction protégée. Utilisez LayerManager.getLayerAt().");
}

std::shared_ptr<platform::DisplayObject> LayerManager::getChildByName(std::string_view /*name*/) const {
    throw platform::Error("Fonction protégée. Utilisez LayerManager.getLayerByName().");
}

std::shared_ptr<Layer> LayerManager::getLayerAt(int index) const {
    // Sprite's version is named because this class's own getChildAt throws. A child that is not a
    // Layer comes back as null.
    return std::dynamic_pointer_cast<Layer>(Sprite::getChildAt(index));
}

std::shared_ptr<Layer> LayerManager::getLayerByName(std::string_view name) const {
    for (const auto& child : children()) {
        // The match is exact, case and spaces included; a child of that name that is not a Layer
        // is passed over and the search goes on.
        if (child->name() == name) {
            if (auto layer = std::dynamic_pointer_cast<Layer>(child)) {
                return layer;
            }
        }
    }
    return nullptr;
}

// The reference does not keep the layer alive, so use it at once rather than storing it.
Layer& LayerManager::need(std::string_view layerName) {
    auto layer = getInstance().getLayerByName(layerName);
    if (!layer) {
        throw platform::Error(fmt::format("Le calque '{}' n'existe pas.", layerName));
    }
    return *layer;
}

void LayerManager::addLayer(const std::string& name) {
    // The current child count is the index just past the last one: with three layers the new one
    // goes in at 3, above the others.
    addLayerAt(name, static_cast<unsigned>(getInstance().numChildren()));
}

void LayerManager::addLayerAt(const std::string& name, unsigned index) {
    LayerManager& self = getInstance();
    self.addChildAt(std::make_shared<Layer>(name), static_cast<int>(index));
}

void LayerManager::addToLayer(std::shared_ptr<platform::DisplayObject> child, std::string_view layerName) {
    need(layerName).addChild(std::move(child));
}

void LayerManager::addAtToLayer(std::shared_ptr<platform::DisplayObject> child, unsigned index,
                                std::string_view layerName) {
    need(layerName).addChildAt(std::move(child), static_cast<int>(index));
}

void LayerManager::removeFromLayer(platform::DisplayObject* child, std::string_view layerName) {
    need(layerName).removeChild(child);
}

void LayerManager::removeAllFromLayer(std::string_view layerName) {
    Layer& layer = need(layerName);
    // Going down keeps the remaining indexes valid: three children go as 2, 1, 0, whereas going up
    // would shift the rest after each removal and miss some.
    for (int i = layer.numChildren() - 1; i >= 0; --i) {
        layer.removeChildAt(i);
    }
}

void LayerManager::removeAtFromLayer(unsigned index, std::string_view layerName) {
    need(layerName).removeChildAt(static_cast<int>(index));
}

void LayerManager::invalidateAll() {
    // Called for its throw alone, since getLayers would quietly give an empty list without a
    // manager.
    getInstance();
    for (const auto& layer : getLayers()) {
        layer->updateSize();
    }
}

void LayerManager::enableLowerLayers(std::string_view layerName, bool enabled) {
    getInstance();
    for (const auto& layer : getLayers()) {
        // With layers a, b, c in child order, naming c changes a and b and leaves c as it is. A
        // name that matches none changes them all.
        if (layer->name() == layerName) {
            break;
        }
        layer->setEnabled(enabled);
    }
}

void LayerManager::enableOtherLayers(std::string_view layerName, bool enabled) {
    getInstance();
    for (const auto& layer : getLayers()) {
        if (layer->name() != layerName) {
            layer->setEnabled(enabled);
        }
    }
}

void LayerManager::enableAllLayers(bool enabled) {
    enableOtherLayers("", enabled);
}

void LayerManager::pushLayerStatus() {
    getInstance();
    std::vector<std::pair<std::weak_ptr<Layer>, bool>> status;
    for (const auto& layer : getLayers()) {
        // Held weakly, so a saved state does not keep a removed layer alive.
        status.emplace_back(layer, layer->enabled());
    }
    layerStatusStack.push_back(std::move(status));
}

void LayerManager::popLayerStatus() {
    getInstance();
    if (layerStatusStack.empty()) {
        return;
    }
    // The entry leaves the stack before any layer is touched, so a push or pop set off by
    // setEnabled works on the shorter stack. Layers added since the push are not in the entry and
    // keep their current state.
    auto status = std::move(layerStatusStack.back());
    layerStatusStack.pop_back();
    for (const auto& [weak, enabled] : status) {
        if (auto layer = weak.lock()) {
            layer->setEnabled(enabled);
        }
    }
}

} // namespace ondrel
