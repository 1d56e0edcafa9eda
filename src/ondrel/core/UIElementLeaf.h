#pragma once

#include "ondrel/core/UIElement.h"

namespace ondrel {

// A childless widget: the toolkit's child operations refuse children ("Cet objet n'accepte pas
// d'enfant.", "Fonction interdite.") and child access answers null. The widget places its own
// parts (label, icon, hit area) through the protected pass-throughs.
class UIElementLeaf : public UIElement {
public:
    // Registers the class and its properties in the class registry, its base first; does nothing
    // once registered.
    static void registerClass(platform::ClassRegistry& registry);
    std::shared_ptr<platform::DisplayObject> addChild(std::shared_ptr<platform::DisplayObject> child) override;
    std::shared_ptr<platform::DisplayObject> addChildAt(std::shared_ptr<platform::DisplayObject> child,
                                                        int index) override;
    std::shared_ptr<platform::DisplayObject> removeChild(platform::ChildPointer child) override;
    std::shared_ptr<platform::DisplayObject> removeChildAt(int index) override;
    void removeChildren(int begin = 0, int end = std::numeric_limits<int>::max()) override;
    std::shared_ptr<platform::DisplayObject> getChildAt(int index) const override;
    std::shared_ptr<platform::DisplayObject> getChildByName(std::string_view name) const override;

protected:
    std::shared_ptr<platform::DisplayObject> _addChild(std::shared_ptr<platform::DisplayObject> child);
    std::shared_ptr<platform::DisplayObject> _addChildAt(std::shared_ptr<platform::DisplayObject> child, int index);
    std::shared_ptr<platform::DisplayObject> _removeChild(platform::DisplayObject* child);
    std::shared_ptr<platform::DisplayObject> _removeChildAt(int index);
    void _removeChildren(int begin = 0, int end = std::numeric_limits<int>::max());
    std::shared_ptr<platform::DisplayObject> _getChildAt(int index) const;
    std::shared_ptr<platform::DisplayObject> _getChildByName(std::string_view name) const;
};

} // namespace ondrel
