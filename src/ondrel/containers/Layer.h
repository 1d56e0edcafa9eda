#pragma once

#include "ondrel/containers/UIGroup.h"

#include <string>

namespace ondrel {

// One named full-screen layer of the toolkit root, always as large as the logical screen. Its
// name and pointer switches are fixed at construction; `enabled` switches its children's input.
class Layer final : public UIGroup {
public:
    // Registers the class and its properties in the class registry, its base first; does nothing
    // once registered.
    static void registerClass(platform::ClassRegistry& registry);

    explicit Layer(std::string name);

    // Ignored: a layer's name is set once.
    void setName(std::string /*name*/) override {}
    // Ignored: the layer never takes input itself, and `enabled` decides its children's.
    void setMouseEnabled(bool /*on*/) override {}
    void setMouseChildren(bool /*on*/) override {}

    // Takes the size of the logical screen and lays out again.
    void updateSize();

    void setEnabled(bool value) override;
};

} // namespace ondrel
