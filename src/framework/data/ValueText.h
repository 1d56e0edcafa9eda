/*
 * Turns keys and values of many types into display text through one compile-time chain, valueText,
 * in which the first matching branch wins. The traits ahead of it recognise shared pointers and
 * optionals, and the fitting templates in ValueFit.h rely on them too. Narrow cases must be tested
 * before general ones, because a later branch would accept some of the same types.
 */
#pragma once

#include "framework/tools/JsonTools.h"

#include "platform/core/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace framework::detail {

// These traits match the exact type only: a const or reference-qualified shared_ptr counts as
// false.
template <typename T> struct IsSharedPtr : std::false_type {};
template <typename T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

// A number as the containers write it: whole numbers without a fraction.
inline std::string numberText(double n) {
    return platform::numberText(n);
}

// The text of a key or value in the containers' toString and in key-to-text conversions.
template <typename T> std::string valueText(const T& value) {
    // bool is an arithmetic type as well, so it has to be caught before the number branch.
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return numberText(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        // Texts are returned bare, without the quotes they would carry as JSON.
        if (value.is_string()) {
            return value.template get<std::string>();
        }
        // A decoded 3.0 takes the same way as a native double and reads "3".
        if (value.is_number_float()) {
            return numberText(value.template get<double>());
        }
        return JsonTools::encode(value);
    } else if constexpr (IsOptional<T>::value) {
        // The held value runs through the whole chain again, so an optional bool gives "true",
        // "false" or "undefined".
        return value ? valueText(*value) : std::string("undefined");
    } else if constexpr (requires {
                             { value.toString() } -> std::convertible_to<std::string>;
                         }) {
        return value.toString();
    } else if constexpr (IsSharedPtr<T>::value) {
        if (!value) {
            return "null";
        }
        if constexpr (requires {
                          { value->toString() } -> std::convertible_to<std::string>;
                      }) {
            return value->toString();
        } else {
            return "[object]";
        }
    } else if constexpr (std::is_constructible_v<bool, const T&>) {
        // Functions and other handles: only whether they are set can be told.
        return static_cast<bool>(value) ? "[object]" : "null";
    } else {
        return "[object]";
    }
}

} // namespace framework::detail
