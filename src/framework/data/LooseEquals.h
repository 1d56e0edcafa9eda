#pragma once

#include <nlohmann/json.hpp>

namespace framework {

// Loose equality of decoded values, as the server's answers need it: a number equals a text that
// holds it (10 == "10", " 10 " and "10.0"), a flag counts as 1 or 0 against a number or text, null
// equals only null; records and lists compare by content. NaN equals nothing.
bool looseEquals(const nlohmann::json& a, const nlohmann::json& b);

} // namespace framework
