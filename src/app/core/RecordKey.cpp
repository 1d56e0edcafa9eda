/*
 * Reads ids, integers and flags from loosely typed JSON, where a number may arrive as an integer,
 * a float or text. of and intField both rely on integerOf to decide what counts as a whole number.
 * isSet and truthy judge flags by different rules and are not interchangeable.
 */
#include "app/core/RecordKey.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace app {

// Text is kept as it stands and only numbers are normalised: 7 and 7.0 both give "7", while "007"
// stays "007". Empty text, null, booleans and fractions give no key.
std::optional<std::string> RecordKey::of(const nlohmann::json& id) {
    if (id.is_string()) {
        const auto& text = id.get_ref<const std::string&>();
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    }
    if (std::optional<long long> whole = integerOf(id)) {
        return std::to_string(*whole);
    }
    return std::nullopt;
}

int RecordKey::intField(const nlohmann::json& record, const char* key, int fallback) {
    if (!record.is_object()) {
        return fallback;
    }
    auto it = record.find(key);
    if (it == record.end()) {
        return fallback;
    }
    const std::optional<long long> value = integerOf(*it);
    // The text "12" gives 12; 3000000000 does not fit an int and gives the fallback instead of a
    // wrapped number.
    return value && *value >= INT_MIN && *value <= INT_MAX ? static_cast<int>(*value) : fallback;
}

std::optional<long long> RecordKey::integerOf(const nlohmann::json& id) {
    if (id.is_number_integer()) {
        // is_number_integer also holds for unsigned values, and one above LLONG_MAX would not
        // survive the conversion.
        return id.is_number_unsigned() && id.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)
                   ? std::nullopt
                   : std::optional<long long>(id.get<long long>());
    }
    if (id.is_number_float()) {
        double value = id.get<double>();
        // Only values that a long long holds exactly in both directions.
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18) {
            return static_cast<long long>(value);
        }
        return std::nullopt;
    }
    if (id.is_string()) {
        const auto& text = id.get_ref<const std::string&>();
        long long value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be the number: "-5" passes, "5.0" and "+5" do not, and a number too
        // large for long long sets the error.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
            return value;
        }
    }
    return std::nullopt;
}

bool RecordKey::isSet(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        double number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // Text counts by its numeric value: "1" is set; "0", "0.0" and "abc" are not.
        return error == std::errc() && end == text.data() + text.size() && !text.empty() && number != 0;
    }
    return false;
}

// The entries point into source, which must outlive them unchanged. For [{"id": 5}, 7] the ids are
// 5 and null; an object's ids are its keys as text.
std::vector<RecordKey::Entry> RecordKey::entries(const nlohmann::json& source) {
    std::vector<Entry> out;
    if (source.is_object()) {
        out.reserve(source.size());
        for (auto it = source.begin(); it != source.end(); ++it) {
            out.push_back({nlohmann::json(it.key()), &it.value()});
        }
    } else if (source.is_array()) {
        out.reserve(source.size());
        for (const auto& element : source) {
            auto id = element.is_object() ? element.find("id") : element.end();
            out.push_back({element.is_object() && id != element.end() ? *id : nlohmann::json(), &element});
        }
    }
    return out;
}

bool RecordKey::truthy(const nlohmann::json& value) {
    using json = nlohmann::json;
    switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
        return false;
    case json::value_t::boolean:
        return value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: {
        double number = value.get<double>();
        return number != 0 && !std::isnan(number);
    }
    case json::value_t::string:
        // Only emptiness counts, so "0" is true here although isSet calls it false.
        return !value.get_ref<const std::string&>().empty();
    default:
        // Arrays and objects are true even when empty.
        return true;
    }
}

} // namespace app
