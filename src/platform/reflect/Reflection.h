#pragma once

#include "platform/reflect/ClassRegistry.h"

#include <string>
#include <string_view>
#include <typeinfo>

namespace platform {

// Readable C++ name of a type_info name (for messages about unregistered classes).
std::string demangledTypeName(const char* mangled);

// The qualified name of the object's class ("platform.display::Sprite"): its registered class, or
// the nearest registered ancestor. A class outside the registry gives its C++ name.
template <class T> std::string getQualifiedClassName(const T& object) {
    if (const ClassInfo* info = ClassRegistry::instance().classOf(object)) {
        return info->name();
    }
    return demangledTypeName(typeid(object).name());
}

// The qualified name of the base class of the object's class; empty for a root class.
template <class T> std::string getQualifiedSuperclassName(const T& object) {
    const ClassInfo* info = ClassRegistry::instance().classOf(object);
    return info != nullptr && info->base() != nullptr ? info->base()->name() : std::string();
}

// The class of that name (either form); throws Error when there is none.
const ClassInfo& getDefinitionByName(std::string_view qualifiedName);

// Whether the object's class is the class of that name or derives from it.
template <class T> bool isInstanceOf(const T& object, std::string_view qualifiedName) {
    const auto& registry = ClassRegistry::instance();
    const ClassInfo* info = registry.classOf(object);
    const ClassInfo* wanted = registry.find(qualifiedName);
    return info != nullptr && wanted != nullptr && info->isA(*wanted);
}

} // namespace platform
