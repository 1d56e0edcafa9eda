#pragma once

#include "framework/data/ValueText.h"

#include <nlohmann/json.hpp>

#include <any>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace framework::detail {

// Whether `value` is an instance of Target, and if so the value as one: an object of a derived class
// fits a base (and a base pointer fits a derived class when the object really is one), numbers fit
// a number type only when they keep their value, a decoded JSON number or text fits the matching
// type. Nothing is converted that changes its meaning (a number never becomes a text or a flag).
template <typename Target, typename T> std::optional<Target> fitAs(const T& value) {
    if constexpr (std::is_same_v<T, Target>) {
        return value;
    } else if constexpr (IsSharedPtr<Target>::value && IsSharedPtr<T>::value) {
        using To = typename Target::element_type;
        using From = typename T::element_type;
        if constexpr (std::is_convertible_v<From*, To*>) {
            return Target(value);
        } else if constexpr (std::is_polymorphic_v<From> && std::is_polymorphic_v<To>) {
            if (auto cast = std::dynamic_pointer_cast<To>(value)) {
                return Target(std::move(cast));
            }
            return std::nullopt;
        } else {
            return std::nullopt;
        }
    } else if constexpr (std::is_arithmetic_v<Target> && std::is_arithmetic_v<T>) {
        if constexpr (std::is_same_v<Target, bool> || std::is_same_v<T, bool>) {
            return std::nullopt; // the two differ in type: flags are no numbers
        } else if constexpr (std::is_integral_v<Target> && std::is_floating_point_v<T>) {
            if (!std::isfinite(value) || value != std::trunc(value) ||
                value < static_cast<T>(std::numeric_limits<Target>::min()) ||
                value > static_cast<T>(std::numeric_limits<Target>::max())) {
                return std::nullopt;
            }
            return static_cast<Target>(value);
        } else if constexpr (std::is_integral_v<Target>) {
            if (!std::in_range<Target>(value)) {
                return std::nullopt;
            }
            return static_cast<Target>(value);
        } else {
            return static_cast<Target>(value);
        }
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        if constexpr (std::is_arithmetic_v<Target> && !std::is_same_v<Target, bool>) {
            if (value.is_number_integer()) {
                return value.is_number_unsigned() ? fitAs<Target>(value.template get<std::uint64_t>())
                                                  : fitAs<Target>(value.template get<std::int64_t>());
            }
            if (value.is_number_float()) {
                return fitAs<Target>(value.template get<double>());
            }
            return std::nullopt;
        } else if constexpr (std::is_same_v<Target, bool>) {
            return value.is_boolean() ? std::optional<Target>(value.template get<bool>()) : std::nullopt;
        } else if constexpr (std::is_same_v<Target, std::string>) {
            return value.is_string() ? std::optional<Target>(value.template get<std::string>()) : std::nullopt;
        } else {
            return std::nullopt;
        }
    } else if constexpr (std::is_arithmetic_v<T> || std::is_arithmetic_v<Target>) {
        if constexpr (std::is_same_v<Target, nlohmann::json> || std::is_same_v<Target, std::any>) {
            return Target(value);
        } else {
            return std::nullopt;
        }
    } else if constexpr (std::is_convertible_v<const T&, Target>) {
        return Target(value);
    } else {
        return std::nullopt;
    }
}

// A key fits when it is a set instance of the key type (a null object is an instance of nothing).
template <typename Target, typename T> std::optional<Target> fitKey(const T& key) {
    if constexpr (std::is_null_pointer_v<T>) {
        return std::nullopt;
    } else {
        auto fitted = fitAs<Target>(key);
        if constexpr (IsSharedPtr<Target>::value) {
            if (fitted && !*fitted) {
                return std::nullopt;
            }
        }
        return fitted;
    }
}

// A value fits when it is an instance of the value type; a null value always fits.
template <typename Target, typename T> std::optional<Target> fitValue(const T& value) {
    if constexpr (std::is_null_pointer_v<T>) {
        if constexpr (std::is_constructible_v<Target, std::nullptr_t>) {
            return Target(nullptr);
        } else if constexpr (IsOptional<Target>::value) {
            return Target(std::nullopt);
        } else {
            return std::nullopt;
        }
    } else {
        return fitAs<Target>(value);
    }
}

} // namespace framework::detail
