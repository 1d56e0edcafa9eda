#pragma once

#include "platform/core/Error.h"
#include "platform/events/EventDispatcher.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/ClassInfo.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform {

// The classes that code and data may name: qualified names ("package.path::ClassName"; the dotted
// form "package.path.ClassName" names the same class), base classes, factories and property tables.
//
// The class of an object is its registered dynamic class or, for a class nobody registered, the
// nearest registered ancestor. That search starts from the static type the caller holds, which must
// be registered itself or derive from EventDispatcher (the root of every runtime object).
class ClassRegistry {
public:
    // The registry of the running program, with the platform's display classes already in it.
    static ClassRegistry& instance();

    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // Registers T under `qualifiedName` with `Base` (void: none) as its base class. Base must be
    // registered first; a name or a type registered twice is refused with Error.
    template <class T, class Base = void> ClassBuilder<T> define(std::string_view qualifiedName);

    // Null when no class has that name.
    const ClassInfo* find(std::string_view qualifiedName) const;
    // Throws Error when no class has that name.
    const ClassInfo& get(std::string_view qualifiedName) const;
    template <class T> const ClassInfo* classOfType() const { return findType(typeid(T)); }

    struct Resolved {
        const ClassInfo* classInfo = nullptr;
        void* object = nullptr; // points at the object as `classInfo`
    };
    // The class of `object` and a pointer to it as that class; empty when it cannot be told.
    template <class T> Resolved resolve(T& object) const;
    template <class T> const ClassInfo* classOf(const T& object) const {
        return resolve(const_cast<T&>(object)).classInfo;
    }

    // A new object of the class named, as a U (which must be that class or one of its ancestors).
    // Throws Error when the name is unknown, the class is not a U or cannot be made by name.
    template <class U> std::shared_ptr<U> create(std::string_view qualifiedName) const;

    // "a.b.C" and "a.b::C" both give "a.b::C"; a name without a package stays as it is.
    static std::string normalizeName(std::string_view name);

private:
    ClassInfo& add(std::string_view qualifiedName, const ClassInfo* base, std::type_index type);
    const ClassInfo* findType(std::type_index type) const;
    // From `start` (the class of `object`), down to the deepest registered class the object is.
    Resolved refine(const ClassInfo* start, void* object, std::type_index dynamicType) const;

    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::map<std::string, ClassInfo*, std::less<>> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    // Dynamic types that are not registered, with the deepest registered class each one is.
    mutable std::unordered_map<std::type_index, const ClassInfo*> nearest_;
};

template <class T, class Base> ClassBuilder<T> ClassRegistry::define(std::string_view qualifiedName) {
    static_assert(std::is_class_v<T>, "only classes are registered");
    const ClassInfo* base = nullptr;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
        base = findType(typeid(Base));
        if (base == nullptr) {
            throw Error("cannot register " + std::string(qualifiedName) + ": its base class is not registered");
        }
    }
    ClassInfo& info = add(qualifiedName, base, typeid(T));
    if constexpr (!std::is_void_v<Base>) {
        info.toBase_ = [](void* object) -> void* { return static_cast<Base*>(static_cast<T*>(object)); };
        if constexpr (std::is_polymorphic_v<Base>) {
            info.fromBase_ = [](void* object) -> void* { return dynamic_cast<T*>(static_cast<Base*>(object)); };
        }
    }
    return ClassBuilder<T>(info);
}

template <class T> ClassRegistry::Resolved ClassRegistry::resolve(T& object) const {
    using U = std::remove_cv_t<T>;
    void* pointer = const_cast<U*>(&object);
    if constexpr (std::is_polymorphic_v<U>) {
        std::type_index dynamicType(typeid(object));
        if (const ClassInfo* exact = findType(dynamicType)) {
            // The complete object is of the registered class itself.
            return {exact, const_cast<void*>(dynamic_cast<const void*>(&object))};
        }
        if (const ClassInfo* start = findType(typeid(U))) {
            return refine(start, pointer, dynamicType);
        }
        if constexpr (std::is_base_of_v<EventDispatcher, U>) {
            if (const ClassInfo* root = findType(typeid(EventDispatcher))) {
                return refine(root, static_cast<EventDispatcher*>(const_cast<U*>(&object)), dynamicType);
            }
        }
        return {};
    } else {
        const ClassInfo* info = findType(typeid(U));
        return info != nullptr ? Resolved{info, pointer} : Resolved{};
    }
}

template <class U> std::shared_ptr<U> ClassRegistry::create(std::string_view qualifiedName) const {
    const ClassInfo& info = get(qualifiedName);
    const ClassInfo* wanted = findType(typeid(U));
    if (wanted == nullptr || !info.isA(*wanted)) {
        throw Error("class " + info.name() + " is not a " + (wanted ? wanted->name() : std::string(typeid(U).name())));
    }
    std::shared_ptr<void> made = info.createObject();
    return std::shared_ptr<U>(made, static_cast<U*>(info.upcast(made.get(), *wanted)));
}

} // namespace platform
