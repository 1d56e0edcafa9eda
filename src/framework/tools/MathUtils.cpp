/*
 * Rounds, draws and converts doubles with explicit results for NaN, infinities and values outside
 * the 32-bit range.
 */
#include "framework/tools/MathUtils.h"

#include "framework/tools/Random.h"

#include <algorithm>
#include <cmath>

namespace framework {

double MathUtils::rand(double min, double max) {
    if (min == max) {
        return min;
    }
    return std::min(min, max) + std::floor(Random::next() * std::fabs(max - min) + 0.5);
}

double MathUtils::roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

double MathUtils::ZeroIfNaN(double n) {
    return std::isnan(n) ? 0 : n;
}

std::int32_t MathUtils::toInt32(double n) {
    if (!std::isfinite(n)) {
        return 0;
    }
    // fmod keeps the sign, so negatives are moved up by 2^32 before the cast: -1 becomes
    // 4294967295, whose bits read as -1 again.
    double wrapped = std::fmod(std::trunc(n), 4294967296.0);
    if (wrapped < 0) {
        wrapped += 4294967296.0;
    }
    auto bits = static_cast<std::uint32_t>(wrapped);
    return static_cast<std::int32_t>(bits);
}

std::uint32_t MathUtils::toUint32Clamped(double n) {
    // Written as a negation so that NaN, which fails every comparison, also ends here.
    if (!(n > 0)) {
        return 0;
    }
    if (n >= 4294967295.0) {
        return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(n);
}

} // namespace framework
