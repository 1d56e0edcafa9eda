#pragma once

#include <cstdint>

namespace framework {

// Numeric helpers.
class MathUtils final {
public:
    MathUtils() = delete;

    // An integer from the smaller to the larger bound, both included: the smaller plus the nearest
    // integer to r * |max - min| (r uniform in [0, 1), halves going up), so each end comes half as
    // often as each value between them. min when both are equal.
    static double rand(double min, double max);

    // The nearest integer, halves going up (towards plus infinity), as the runtime rounds.
    static double roundHalfUp(double v);

    // 0 for NaN, else n.
    static double ZeroIfNaN(double n);

    // The runtime's conversion to a signed 32-bit integer: the fraction cut toward zero, the rest
    // wrapped modulo 2^32; NaN and infinities give 0.
    static std::int32_t toInt32(double n);
    // An unsigned 32-bit whole number: the fraction cut, NaN and negatives 0, too large ones the
    // largest.
    static std::uint32_t toUint32Clamped(double n);
};

} // namespace framework
