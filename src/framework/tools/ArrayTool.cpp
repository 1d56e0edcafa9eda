/*
 * Does loose arithmetic and lookups on lists of decoded JSON values, where numbers, numeric texts,
 * booleans and null can stand in for each other. Small helpers hold the conversion rules: reading
 * a value as a number or a text, comparing two values, and stepping to a named member. Both public
 * methods build on them, keep no state and leave their arguments unchanged. A value that cannot be
 * read as a number becomes NaN and raises no error.
 */
#include "framework/tools/ArrayTool.h"

#include "platform/core/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace framework {

namespace {

// The value as a number, the way loose equality and arithmetic read it.
double toNumber(const nlohmann::json& v) {
    if (v.is_number()) {
        return v.get<double>();
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? 1 : 0;
    }
    if (v.is_null()) {
        return 0;
    }
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        std::size_t begin = text.find_first_not_of(" \t\r\n\f\v");
        // An empty or blank text counts as 0, so it loosely equals 0 and false.
        if (begin == std::string::npos) {
            return 0;
        }
        std::size_t end = text.find_last_not_of(" \t\r\n\f\v") + 1;
        std::string trimmed = text.substr(begin, end - begin);
        char* stop = nullptr;
        double number = std::strtod(trimmed.c_str(), &stop);
        // strtod also reads hexadecimal floats and "nan": only plain decimals count here.
        bool plain = trimmed.find_first_of("xXpPnN") == std::string::npos || trimmed == "Infinity" ||
                     trimmed == "-Infinity" || trimmed == "+Infinity";
        // The whole trimmed text has to be used up: " 12 " gives 12, while "12kg" gives NaN.
        if (stop == trimmed.c_str() + trimmed.size() && plain) {
            return number;
        }
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::string toText(const nlohmann::json& v) {
    if (v.is_string()) {
        return v.get<std::string>();
    }
    if (v.is_number()) {
        return platform::numberText(v.get<double>());
    }
    if (v.is_null()) {
        return "null";
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? "true" : "false";
    }
    return v.dump();
}

bool looselyEqual(const nlohmann::json& a, const nlohmann::json& b) {
    // Null equals only null, so it does not match 0 although toNumber reads it as 0.
    if (a.is_null() || b.is_null()) {
        return a.is_null() && b.is_null();
    }
    // Two texts are compared as they stand, so "5" and "5.0" differ, while "5.0" against the
    // number 5 is equal. An unreadable text becomes NaN below and matches no number.
    if (a.is_string() && b.is_string()) {
        return a == b;
    }
    if (a.is_structured() || b.is_structured()) {
        return a == b;
    }
    return toNumber(a) == toNumber(b);
}

nlohmann::json numberValue(double v) {
    // Whole results below 2^53 in size become integers, so 2.5 * 2 is stored as 5, not 5.0. The
    // limits also keep the cast in range.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) {
        return static_cast<std::int64_t>(v);
    }
    return v;
}

// The member of `node` named `name`, or nothing when it has none.
const nlohmann::json* member(const nlohmann::json& node, const std::string& name) {
    if (node.is_object()) {
        auto it = node.find(name);
        return it != node.end() ? &*it : nullptr;
    }
    // At most nine digits are taken as a list index, so stoul cannot overflow; "-1" finds nothing.
    if (node.is_array() && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos &&
        name.size() < 10) {
        std::size_t index = std::stoul(name);
        return index < node.size() ? &node[index] : nullptr;
    }
    return nullptr;
}

} // namespace

nlohmann::json ArrayTool::adjustValues(const nlohmann::json& list, const nlohmann::json& value, std::string_view op) {
    nlohmann::json out = nlohmann::json::array();
    const bool known =
        op == MathTool::PLUS || op == MathTool::MINUS || op == MathTool::MULTIPLICATION || op == MathTool::DIVISION;
    if (!known || !list.is_array()) {
        return out;
    }
    for (const auto& item : list) {
        if (op == MathTool::PLUS) {
            if (item.is_string() || value.is_string()) {
                out.push_back(toText(item) + toText(value));
            } else {
                out.push_back(numberValue(toNumber(item) + toNumber(value)));
            }
        } else if (op == MathTool::MINUS) {
            // Texts are read as numbers here: ["5", true] minus 2 gives [3, -1].
            out.push_back(numberValue(toNumber(item) - toNumber(value)));
        } else if (op == MathTool::MULTIPLICATION) {
            out.push_back(numberValue(toNumber(item) * toNumber(value)));
        } else {
            out.push_back(numberValue(toNumber(item) / toNumber(value)));
        }
    }
    return out;
}

int ArrayTool::getValueMatchIndex(const nlohmann::json& list, const nlohmann::json& property,
                                  const nlohmann::json& value) {
    if (!list.is_array()) {
        return -1;
    }
    std::vector<std::string> path;
    if (property.is_array()) {
        for (const auto& name : property) {
            path.push_back(toText(name));
        }
    } else {
        path.push_back(toText(property));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json* node = &list[i];
        std::size_t step = 0;
        while (step < path.size() && node != nullptr && !node->is_null()) {
            node = member(*node, path[step]);
            ++step;
        }
        // For {"a": {"b": "5"}}, path ["a", "b"] and value 5, the walk ends on "5", which matches.
        // A missing last member leaves a null pointer and does not match a null value; a member
        // that holds null does.
        if (step == path.size() && node != nullptr && looselyEqual(*node, value)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace framework
