#pragma once

#include "framework/tools/MathTool.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace framework {

// A few operations on lists of decoded values.
class ArrayTool final {
public:
    ArrayTool() = delete;

    // Each item combined with the value by the operator ("+" adds, or joins texts when either side
    // is a text; "-", "*", "/"); any other operator, or a list that is no list, gives an empty list.
    static nlohmann::json adjustValues(const nlohmann::json& list, const nlohmann::json& value,
                                       std::string_view op = MathTool::MULTIPLICATION);

    // The index of the first element whose value at the property path (a list of names, or one
    // name; numbers name list indexes) equals the value, numbers and texts compared as numbers
    // ("5" equals 5); -1 when none does.
    static int getValueMatchIndex(const nlohmann::json& list, const nlohmann::json& property,
                                  const nlohmann::json& value);

    // A new list holding the same items.
    template <class T> static std::vector<T> copy(const std::vector<T>& list) { return std::vector<T>(list); }
};

} // namespace framework
