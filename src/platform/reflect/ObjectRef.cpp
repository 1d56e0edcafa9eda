/*
 * Reaches an object's properties by name: slot() finds the property and the pointer its accessor
 * needs, then get() and set() pin the object before calling through.
 */
#include "platform/reflect/ObjectRef.h"

#include "platform/reflect/Reflection.h"

namespace platform {

void ObjectRef::unresolved(const char* typeName) {
    throw Error("the class " + demangledTypeName(typeName) + " is not registered");
}

ObjectRef::Slot ObjectRef::slot(std::string_view name) const {
    if (classInfo_ == nullptr) {
        throw Error("no object given");
    }
    const Property* property = classInfo_->findProperty(name);
    if (property == nullptr) {
        throw Error("class " + classInfo_->name() + " has no property '" + std::string(name) + "'");
    }
    // An inherited property's accessor casts to its declaring class, whose part may lie at another
    // address than the object itself.
    return {property, classInfo_->upcast(object_, property->owner())};
}

nlohmann::json ObjectRef::get(std::string_view name) const {
    Slot s = slot(name);
    // Held until the accessor returns, so the object cannot be destroyed halfway through.
    auto keep = lock();
    if (!keep) {
        throw Error("the " + classInfo_->name() + " is gone");
    }
    return s.property->get(s.object);
}

void ObjectRef::set(std::string_view name, const nlohmann::json& value) const {
    Slot s = slot(name);
    auto keep = lock();
    if (!keep) {
        throw Error("the " + classInfo_->name() + " is gone");
    }
    s.property->set(s.object, value, classInfo_->name());
}

} // namespace platform
