/*
 * Converts JSON values to text and back. Encoding checks the nesting depth first, then a recursive
 * writer appends the whole value to one string. The writer handles objects, arrays and
 * floating-point numbers itself and leaves the other types to the library's dump. Decoding goes
 * straight to platform::JsonText.
 */
#include "framework/tools/JsonTools.h"

#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/core/NumberText.h"

#include <cmath>
#include <cstdint>

namespace framework {
namespace {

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
            // The key is wrapped as a JSON string so that dump quotes and escapes it. With the
            // default handler, dump would throw on bytes that are not UTF-8.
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
        // As the runtime writes numbers; NaN and infinities come out as null.
        double number = value.get<double>();
        out += std::isfinite(number) ? platform::numberText(number) : std::string("null");
        break;
    }
    default:
        // Strings, integers, booleans and null; none of them nests, so dump needs no recursion
        // here.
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
