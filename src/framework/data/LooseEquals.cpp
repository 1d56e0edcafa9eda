/*
 * Compares two JSON values by a fixed sequence of cases, where the first that applies decides.
 * Nulls, text pairs, integer pairs and structured values are settled directly; what remains is
 * turned into doubles by primitiveNumber, with textNumber reading the texts. The text case must
 * stay ahead of the numeric path, which would make the two texts "1" and "1.0" equal.
 */
#include "framework/data/LooseEquals.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace framework {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The number a text holds: blanks around it are ignored, an empty text is 0, anything else that is
// not one decimal number is NaN.
double textNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return 0;
    }
    // from_chars accepts a leading minus but no plus, so "+5" is read as "5".
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters count as failure too, so "12px" is NaN rather than 12.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nan("");
    }
    return value;
}

std::optional<double> primitiveNumber(const nlohmann::json& v) {
    if (v.is_number()) {
        return v.get<double>();
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? 1.0 : 0.0;
    }
    if (v.is_string()) {
        return textNumber(v.get_ref<const std::string&>());
    }
    return std::nullopt;
}

} // namespace

bool looseEquals(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_null() || b.is_null()) {
        return a.is_null() && b.is_null();
    }
    if (a.is_string() && b.is_string()) {
        return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    }
    if (a.is_number_integer() && b.is_number_integer()) {
        return a == b; // exact, also beyond 2^53
    }
    // [1] against 1 ends here as unequal instead of reaching the numeric path.
    if (a.is_structured() || b.is_structured()) {
        return a == b;
    }
    auto x = primitiveNumber(a);
    auto y = primitiveNumber(b);
    return x && y && *x == *y;
}

} // namespace framework
