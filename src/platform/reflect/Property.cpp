/*
 * Turns JSON values into the C++ types that property setters take, or throws before the setter
 * runs. Property::set builds the opening of the error text and passes it with the value to the
 * stored setJson_ closure, which calls the matching conversion here and then the setter. A value
 * of the wrong kind ends in refuse(), a number that does not fit in outOfRange().
 */
#include "platform/reflect/Property.h"

#include "platform/core/NumberText.h"
#include "platform/reflect/ClassInfo.h"

#include <utility>

namespace platform {

namespace {

const char* jsonTypeName(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a Boolean";
    case nlohmann::json::value_t::string:
        return "a text";
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "an integer";
    case nlohmann::json::value_t::number_float:
        return "a number";
    default:
        return "an unknown value";
    }
}

// Does not return, so callers may treat the value as checked afterwards. For a numeric property
// given true, the text ends "takes a number, not a Boolean".
[[noreturn]] void refuse(const std::string& what, const char* wanted, const nlohmann::json& value) {
    throw Error(what + " takes " + wanted + ", not " + jsonTypeName(value));
}

[[noreturn]] void outOfRange(const std::string& what, const nlohmann::json& value) {
    // Only numbers get here, so the value's text is short.
    throw Error(what + " cannot hold " + (value.is_number_float() ? numberText(value.get<double>()) : value.dump()));
}

} // namespace

const char* propertyTypeName(PropertyType type) {
    switch (type) {
    case PropertyType::Number:
        return "number";
    case PropertyType::Integer:
        return "integer";
    case PropertyType::Boolean:
        return "Boolean";
    case PropertyType::String:
        return "text";
    }
    return "?";
}

void Property::set(void* object, const nlohmann::json& value, std::string_view className) const {
    std::string what = "property '" + name_ + "' of " + (className.empty() ? owner_->name() : std::string(className));
    // An empty setJson_ is what marks a property read-only: build() leaves it unset in that case.
    if (!setJson_) {
        throw Error(what + " is read-only");
    }
    setJson_(object, value, what);
}

double Property::numberFrom(const nlohmann::json& value, const std::string& what) {
    if (!value.is_number()) {
        refuse(what, "a number", value);
    }
    double v = value.get<double>();
    // JSON text has no infinity or NaN, but a json value built in code can hold one.
    if (!std::isfinite(v)) {
        outOfRange(what, value);
    }
    return v;
}

std::int64_t Property::signedFrom(const nlohmann::json& value, const std::string& what, std::int64_t min,
                                  std::int64_t max) {
    std::int64_t v = 0;
    // Must come first: is_number_integer() is also true for unsigned values, and that branch would
    // read 2^63 as a negative number.
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (!std::in_range<std::int64_t>(u)) {
            outOfRange(what, value);
        }
        v = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        v = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        // A float is taken only when it is a whole number (3.0 is 3; 3.5 is refused).
        double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) {
            refuse(what, "an integer", value);
        }
        // Checked before the cast, since casting a double outside the int64 range is undefined.
        // The bounds sit just inside 2^63, about 9.223e18.
        if (d < -9.2e18 || d > 9.2e18) {
            outOfRange(what, value);
        }
        v = static_cast<std::int64_t>(d);
    } else {
        refuse(what, "an integer", value);
    }
    // The range of the setter's own type: for a signed 8-bit property, 200 passes the checks above
    // and is refused here because it exceeds 127.
    if (v < min || v > max) {
        outOfRange(what, value);
    }
    return v;
}

std::uint64_t Property::unsignedFrom(const nlohmann::json& value, const std::string& what, std::uint64_t max) {
    std::uint64_t v = 0;
    if (value.is_number_unsigned()) {
        v = value.get<std::uint64_t>();
    } else if (value.is_number_integer()) {
        auto i = value.get<std::int64_t>();
        // Without this check -1 would wrap to the largest 64-bit value.
        if (i < 0) {
            outOfRange(what, value);
        }
        v = static_cast<std::uint64_t>(i);
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) {
            refuse(what, "an integer", value);
        }
        // Just below 2^64, about 1.845e19, to keep the cast defined. A value of -0.0 passes and
        // becomes 0.
        if (d < 0 || d > 1.8e19) {
            outOfRange(what, value);
        }
        v = static_cast<std::uint64_t>(d);
    } else {
        refuse(what, "an integer", value);
    }
    if (v > max) {
        outOfRange(what, value);
    }
    return v;
}

bool Property::booleanFrom(const nlohmann::json& value, const std::string& what) {
    // Nothing is coerced: 1 and the text "true" are both refused.
    if (!value.is_boolean()) {
        refuse(what, "a Boolean", value);
    }
    return value.get<bool>();
}

std::string Property::stringFrom(const nlohmann::json& value, const std::string& what) {
    if (!value.is_string()) {
        refuse(what, "a text", value);
    }
    return value.get<std::string>();
}

} // namespace platform
