#include "framework/tools/JsonTools.h"

#include "platform/core/JsonText.h"

#include <cmath>
#include <cstdint>

namespace framework {
namespace {

// Below 2^53 every whole double is exact as an integer; above it the library's shortest form already
// has no fraction ("1e+20").
constexpr double kExactIntegerLimit = 9007199254740992.0;

void write(const nlohmann::json& value, std::string& out) {
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) {
                out += ',';
            }
            first = false;
            out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            out += ':';
            write(item, out);
        }
        out += '}';
        break;
    }
    case nlohmann::json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            write(item, out);
        }
        out += ']';
        break;
    }
    case nlohmann::json::value_t::number_float: {
        double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < kExactIntegerLimit) {
            out += std::to_string(static_cast<std::int64_t>(number));
        } else {
            out += value.dump(); // NaN and infinities come out as null
        }
        break;
    }
    default:
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        break;
    }
}

} // namespace

void JsonTools::init() {}

std::string JsonTools::encode(const nlohmann::json& value) {
    // The writer recurses once per level; deeper values are refused before it starts.
    platform::JsonText::checkDepth(value);
    std::string out;
    write(value, out);
    return out;
}

nlohmann::json JsonTools::decode(std::string_view text) {
    return platform::JsonText::decode(text);
}

} // namespace framework
