#pragma once

#include "platform/reflect/Property.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {

// What the registry knows of one class: its qualified name, its base class, how to make one
// (when it may be made by name) and the properties that it declares. Lookups of properties climb
// the bases, so a class offers its own properties and those of its ancestors; a class may shadow a
// property of a base under the same name.
class ClassInfo {
public:
    using Factory = std::function<std::shared_ptr<void>()>;

    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // "package.path::ClassName", or just the class name for a class without a package.
    const std::string& name() const { return name_; }
    const ClassInfo* base() const { return base_; }
    std::type_index type() const { return type_; }
    const std::vector<const ClassInfo*>& derived() const { return derived_; }

    // True for this class and for each of its ancestors.
    bool isA(const ClassInfo& other) const;
    bool isA(std::string_view qualifiedName) const;

    bool canCreate() const { return static_cast<bool>(factory_); }
    // A new object of this class; the pointer points at it as this class. Throws Error when the class
    // cannot be made by name.
    std::shared_ptr<void> createObject() const;

    // The property of that name, declared here or by the nearest ancestor; null when there is none.
    const Property* findProperty(std::string_view name) const;
    // Declared by this class itself, in declaration order.
    const std::deque<Property>& ownProperties() const { return properties_; }
    // Every property reachable from this class, nearest declaration of each name only, sorted by name.
    std::vector<const Property*> allProperties() const;

    // `object` points at an object of this class; the answer points at it as `to` (this class or an
    // ancestor), or is null when `to` is neither.
    void* upcast(void* object, const ClassInfo& to) const;

private:
    friend class ClassRegistry;
    template <class T> friend class ClassBuilder;

    ClassInfo(std::string name, const ClassInfo* base, std::type_index type)
        : name_(std::move(name)), base_(base), type_(type) {}

    void addProperty(Property property);

    std::string name_;
    const ClassInfo* base_;
    std::type_index type_;
    // From a pointer to this class to a pointer to the base class.
    void* (*toBase_)(void*) = nullptr;
    // From a pointer to the base to one to this class when the object is one (dynamic), else null.
    void* (*fromBase_)(void*) = nullptr;
    Factory factory_;
    std::deque<Property> properties_; // a deque keeps the addresses that tweens hold
    std::map<std::string, const Property*, std::less<>> byName_;
    std::vector<const ClassInfo*> derived_;
};

} // namespace platform
