#pragma once

#include "platform/core/Error.h"
#include "platform/reflect/ClassRegistry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// A weak reference to an object of a registered class, for reaching its properties by name. It
// never keeps the object alive: every access checks that the object still lives and refuses
// (platform::Error) once it is gone.
class ObjectRef {
public:
    ObjectRef() = default;

    // Throws Error for a null pointer or an object whose class the registry cannot tell.
    template <class T>
    static ObjectRef of(const std::shared_ptr<T>& object, const ClassRegistry& registry = ClassRegistry::instance());
    // For objects that know their own shared pointer (every EventDispatcher); throws Error when no
    // shared pointer holds the object.
    template <class T>
    requires requires(T& t) { t.weak_from_this(); }
    static ObjectRef of(T& object, const ClassRegistry& registry = ClassRegistry::instance());

    // What two references to one object share, whatever static type each was made from.
    template <class T> static const void* identityOf(const T& object) {
        if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<const void*>(&object);
        } else {
            return &object;
        }
    }

    bool empty() const { return classInfo_ == nullptr; }
    const ClassInfo* classInfo() const { return classInfo_; }
    const void* identity() const { return identity_; }
    bool alive() const { return classInfo_ != nullptr && !life_.expired(); }
    // Keeps the object alive while the caller uses `object()`; empty once the object is gone.
    std::shared_ptr<void> lock() const { return life_.lock(); }
    // The object as its class; only valid while a lock() is held.
    void* object() const { return object_; }

    struct Slot {
        const Property* property = nullptr;
        void* object = nullptr; // the object as the property's declaring class
    };
    // Throws Error when the class has no property of that name.
    Slot slot(std::string_view name) const;
    bool has(std::string_view name) const { return classInfo_ != nullptr && classInfo_->findProperty(name); }

    // Named access; both throw Error when the object is gone or the property is unknown, and `set`
    // also for a read-only property or a value of the wrong type.
    nlohmann::json get(std::string_view name) const;
    void set(std::string_view name, const nlohmann::json& value) const;

private:
    ObjectRef(std::weak_ptr<void> life, ClassRegistry::Resolved resolved, const void* identity)
        : life_(std::move(life)), object_(resolved.object), classInfo_(resolved.classInfo), identity_(identity) {}

    static void unresolved(const char* typeName);

    std::weak_ptr<void> life_;
    void* object_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    const void* identity_ = nullptr;
};

template <class T> ObjectRef ObjectRef::of(const std::shared_ptr<T>& object, const ClassRegistry& registry) {
    if (!object) {
        throw Error("no object given");
    }
    auto resolved = registry.resolve(*object);
    if (resolved.classInfo == nullptr) {
        unresolved(typeid(*object).name());
    }
    return ObjectRef(std::weak_ptr<void>(std::const_pointer_cast<std::remove_cv_t<T>>(object)), resolved,
                     identityOf(*object));
}

template <class T>
requires requires(T& t) {
    t.weak_from_this();
}
ObjectRef ObjectRef::of(T& object, const ClassRegistry& registry) {
    auto life = object.weak_from_this();
    if (life.expired()) {
        throw Error("the object is not held by a shared pointer");
    }
    auto resolved = registry.resolve(object);
    if (resolved.classInfo == nullptr) {
        unresolved(typeid(object).name());
    }
    using Held = std::remove_cv_t<typename decltype(life)::element_type>;
    return ObjectRef(std::weak_ptr<void>(std::const_pointer_cast<Held>(life.lock())), resolved, identityOf(object));
}

} // namespace platform
