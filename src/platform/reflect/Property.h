#pragma once

#include "platform/core/Error.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {

class ClassInfo;

enum class PropertyType { Number, Integer, Boolean, String };

const char* propertyTypeName(PropertyType type);

// One property of a registered class, reachable by name: tweens read and write numeric ones, and
// widgets built from JSON get their values through it. The accessors take a pointer to an object of
// the class that declared the property (the registry adjusts pointers of derived classes).
class Property {
public:
    const std::string& name() const { return name_; }
    PropertyType type() const { return type_; }
    bool numeric() const { return type_ == PropertyType::Number || type_ == PropertyType::Integer; }
    bool writable() const { return static_cast<bool>(setJson_); }
    // The class that declared it.
    const ClassInfo& owner() const { return *owner_; }

    nlohmann::json get(const void* object) const { return getJson_(object); }
    // Refuses (platform::Error) a read-only property and a value of another type or out of range;
    // nothing is written then. `className` names the object's class in the error (default: the owner).
    void set(void* object, const nlohmann::json& value, std::string_view className = {}) const;

    // Numeric properties only. An integer property takes the value truncated and clamped to its
    // range; a value that is not a number is ignored.
    double getNumber(const void* object) const { return getNumber_(object); }
    void setNumber(void* object, double value) const { setNumber_(object, value); }

    // `get` is called with a `const T&`, `set` with a `T&` and the value; member function pointers and
    // lambdas both do. The value type of the getter decides the property type.
    template <class T, class Get, class Set>
    static Property make(const ClassInfo& owner, std::string name, Get get, Set set);
    template <class T, class Get> static Property makeReadOnly(const ClassInfo& owner, std::string name, Get get);

private:
    template <class T, class V, class Get, class Set>
    static Property build(const ClassInfo& owner, std::string name, Get get, Set set, bool writable);

    // Checked conversions of JSON values; each throws Error with `what` as the opening of its text.
    static double numberFrom(const nlohmann::json& value, const std::string& what);
    static std::int64_t signedFrom(const nlohmann::json& value, const std::string& what, std::int64_t min,
                                   std::int64_t max);
    static std::uint64_t unsignedFrom(const nlohmann::json& value, const std::string& what, std::uint64_t max);
    static bool booleanFrom(const nlohmann::json& value, const std::string& what);
    static std::string stringFrom(const nlohmann::json& value, const std::string& what);
    template <class V> static bool clampedInteger(double value, V& out);

    std::string name_;
    PropertyType type_ = PropertyType::Number;
    const ClassInfo* owner_ = nullptr;
    std::function<nlohmann::json(const void*)> getJson_;
    std::function<void(void*, const nlohmann::json&, const std::string&)> setJson_;
    std::function<double(const void*)> getNumber_;
    std::function<void(void*, double)> setNumber_;
};

template <class V> bool Property::clampedInteger(double value, V& out) {
    if (std::isnan(value)) {
        return false;
    }
    double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<V>::min())) {
        out = std::numeric_limits<V>::min();
    } else if (t >= static_cast<double>(std::numeric_limits<V>::max())) {
        out = std::numeric_limits<V>::max();
    } else {
        out = static_cast<V>(t);
    }
    return true;
}

template <class T, class V, class Get, class Set>
Property Property::build(const ClassInfo& owner, std::string name, Get get, Set set, bool writable) {
    Property p;
    p.name_ = std::move(name);
    p.owner_ = &owner;
    auto read = [get](const void* object) -> V {
        return static_cast<V>(std::invoke(get, *static_cast<const T*>(object)));
    };
    if constexpr (std::is_same_v<V, bool>) {
        p.type_ = PropertyType::Boolean;
        p.getJson_ = [read](const void* object) { return nlohmann::json(read(object)); };
        if (writable) {
            p.setJson_ = [set](void* object, const nlohmann::json& value, const std::string& what) {
                bool v = booleanFrom(value, what);
                std::invoke(set, *static_cast<T*>(object), v);
            };
        }
    } else if constexpr (std::is_integral_v<V>) {
        p.type_ = PropertyType::Integer;
        p.getJson_ = [read](const void* object) { return nlohmann::json(read(object)); };
        p.getNumber_ = [read](const void* object) { return static_cast<double>(read(object)); };
        if (writable) {
            p.setJson_ = [set](void* object, const nlohmann::json& value, const std::string& what) {
                V v;
                if constexpr (std::is_signed_v<V>) {
                    v = static_cast<V>(
                        signedFrom(value, what, std::numeric_limits<V>::min(), std::numeric_limits<V>::max()));
                } else {
                    v = static_cast<V>(unsignedFrom(value, what, std::numeric_limits<V>::max()));
                }
                std::invoke(set, *static_cast<T*>(object), v);
            };
            p.setNumber_ = [set](void* object, double value) {
                V v;
                if (clampedInteger(value, v)) {
                    std::invoke(set, *static_cast<T*>(object), v);
                }
            };
        }
    } else if constexpr (std::is_floating_point_v<V>) {
        p.type_ = PropertyType::Number;
        p.getJson_ = [read](const void* object) { return nlohmann::json(static_cast<double>(read(object))); };
        p.getNumber_ = [read](const void* object) { return static_cast<double>(read(object)); };
        if (writable) {
            p.setJson_ = [set](void* object, const nlohmann::json& value, const std::string& what) {
                std::invoke(set, *static_cast<T*>(object), static_cast<V>(numberFrom(value, what)));
            };
            p.setNumber_ = [set](void* object, double value) {
                std::invoke(set, *static_cast<T*>(object), static_cast<V>(value));
            };
        }
    } else {
        static_assert(std::is_same_v<V, std::string>, "a property holds a number, an integer, a Boolean or a text");
        p.type_ = PropertyType::String;
        p.getJson_ = [read](const void* object) { return nlohmann::json(read(object)); };
        if (writable) {
            p.setJson_ = [set](void* object, const nlohmann::json& value, const std::string& what) {
                std::invoke(set, *static_cast<T*>(object), stringFrom(value, what));
            };
        }
    }
    return p;
}

namespace detail {
template <class T, class Get>
using PropertyValue = std::conditional_t<std::is_convertible_v<std::invoke_result_t<Get, const T&>, std::string_view> &&
                                             !std::is_arithmetic_v<std::decay_t<std::invoke_result_t<Get, const T&>>>,
                                         std::string, std::decay_t<std::invoke_result_t<Get, const T&>>>;
} // namespace detail

template <class T, class Get, class Set>
Property Property::make(const ClassInfo& owner, std::string name, Get get, Set set) {
    return build<T, detail::PropertyValue<T, Get>>(owner, std::move(name), std::move(get), std::move(set), true);
}

template <class T, class Get> Property Property::makeReadOnly(const ClassInfo& owner, std::string name, Get get) {
    auto none = [](T&, const detail::PropertyValue<T, Get>&) {};
    return build<T, detail::PropertyValue<T, Get>>(owner, std::move(name), std::move(get), none, false);
}

} // namespace platform
