#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class Layer;

// The stack of named layers of the toolkit root, bottom to top, and the operations that reach
// them by name: adding and removing children, switching their pointer input, and saving and
// restoring those switches on a stack. One instance, made by the root's start-up; every static
// operation but getLayers fails without it.
class LayerManager final : public platform::Sprite {
public:
    // Makes the single instance and adds it as the last child of parent ("Cette classe ne peut être
    // instanciée qu'une seule fois" for a second one).
    static std::shared_ptr<LayerManager> create(platform::DisplayObjectContainer& parent);
    ~LayerManager() override;

    // "Vous devez instancier la classe au moins une fois avant de vous en servir." without one.
    static LayerManager& getInstance();
    // Bottom to top; empty without a manager.
    static std::vector<std::shared_ptr<Layer>> getLayers();

    static void addLayer(const std::string& name);
    static void addLayerAt(const std::string& name, unsigned index);
    static void addToLayer(std::shared_ptr<platform::DisplayObject> child, std::string_view layerName);
    static void addAtToLayer(std::shared_ptr<platform::DisplayObject> child, unsigned index,
                             std::string_view layerName);
    static void removeFromLayer(platform::DisplayObject* child, std::string_view layerName);
    static void removeAllFromLayer(std::string_view layerName);
    static void removeAtFromLayer(unsigned index, std::string_view layerName);
    // updateSize of every layer, bottom to top.
    static void invalidateAll();

    // From the bottom up to (not including) the named layer; every layer when none has that name.
    static void enableLowerLayers(std::string_view layerName, bool enabled);
    static void enableOtherLayers(std::string_view layerName, bool enabled);
    static void enableAllLayers(bool enabled);
    static void pushLayerStatus();
    // Nothing happens on an empty stack.
    static void popLayerStatus();

    std::shared_ptr<Layer> getLayerAt(int index) const;
    // Null when no layer has that name.
    std::shared_ptr<Layer> getLayerByName(std::string_view name) const;

    // Only layers go in, with a name that is neither blank nor taken.
    std::shared_ptr<platform::DisplayObject> addChild(std::shared_ptr<platform::DisplayObject> child) override;
    std::shared_ptr<platform::DisplayObject> addChildAt(std::shared_ptr<platform::DisplayObject> child,
                                                        int index) override;
    // Closed: use getLayerAt and getLayerByName.
    std::shared_ptr<platform::DisplayObject> getChildAt(int index) const override;
    std::shared_ptr<platform::DisplayObject> getChildByName(std::string_view name) const override;
    // Ignored: the manager never takes input and always passes it to the layers.
    void setMouseEnabled(bool /*on*/) override {}
    void setMouseChildren(bool /*on*/) override {}

private:
    LayerManager();
    void checkLayer(const std::shared_ptr<platform::DisplayObject>& child) const;
    static Layer& need(std::string_view layerName);
};

} // namespace ondrel
