/*
 * Closes the child operations that callers can reach and keeps a second set, marked by a leading
 * underscore, for the widget's own code. The public adders and removers throw before anything
 * changes, while the two getters answer null. The underscored methods call Sprite's versions by
 * qualified name and hand back what those return. Registration runs UIElement's first, then
 * defines this class.
 */
#include "ondrel/core/UIElementLeaf.h"

#include "platform/core/Error.h"
#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

namespace {
constexpr const char* kNoChild = "Cet objet n'accepte pas d'enfant.";
constexpr const char* kForbidden = "Fonction interdite.";
} // namespace

std::shared_ptr<platform::DisplayObject> UIElementLeaf::addChild(std::shared_ptr<platform::DisplayObject> /*child*/) {
    throw platform::Error(kNoChild);
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::addChildAt(std::shared_ptr<platform::DisplayObject> /*child*/,
                                                                   int /*index*/) {
    throw platform::Error(kNoChild);
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::removeChild(platform::ChildPointer /*child*/) {
    throw platform::Error(kForbidden);
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::removeChildAt(int /*index*/) {
    throw platform::Error(kForbidden);
}

void UIElementLeaf::removeChildren(int /*begin*/, int /*end*/) {
    throw platform::Error(kForbidden);
}

// Null rather than a throw, whatever the index, so code that searches through children can ask a
// leaf without a catch.
std::shared_ptr<platform::DisplayObject> UIElementLeaf::getChildAt(int /*index*/) const {
    return nullptr;
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::getChildByName(std::string_view /*name*/) const {
    return nullptr;
}

// The Sprite:: prefix turns off virtual dispatch: a plain addChild here would land in the override
// above and throw. The other underscored methods need it for the same reason.
std::shared_ptr<platform::DisplayObject> UIElementLeaf::_addChild(std::shared_ptr<platform::DisplayObject> child) {
    return Sprite::addChild(std::move(child));
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::_addChildAt(std::shared_ptr<platform::DisplayObject> child,
                                                                    int index) {
    return Sprite::addChildAt(std::move(child), index);
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::_removeChild(platform::DisplayObject* child) {
    return Sprite::removeChild(child);
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::_removeChildAt(int index) {
    return Sprite::removeChildAt(index);
}

void UIElementLeaf::_removeChildren(int begin, int end) {
    Sprite::removeChildren(begin, end);
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::_getChildAt(int index) const {
    return Sprite::getChildAt(index);
}

std::shared_ptr<platform::DisplayObject> UIElementLeaf::_getChildByName(std::string_view name) const {
    return Sprite::getChildByName(name);
}

void UIElementLeaf::registerClass(platform::ClassRegistry& registry) {
    UIElement::registerClass(registry);
    // Registering a subclass such as UIElementLeafWithPadding comes through here again, so the
    // name is looked up before define runs.
    if (registry.find("ondrel.core::UIElementLeaf") == nullptr) {
        registry.define<UIElementLeaf, UIElement>("ondrel.core::UIElementLeaf").factory();
    }
}

} // namespace ondrel
