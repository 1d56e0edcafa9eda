#pragma once

#include <string>

namespace platform {

// The text of a number as the runtime writes it (ECMAScript Number::toString): the shortest
// digits that read back to the same double, plain notation from 1e-6 up to below 1e21 and
// exponent notation outside ("1e-7", "1.5e+21"), "NaN", "Infinity", "-Infinity", and -0 as "0".
std::string numberText(double value);

} // namespace platform
