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

} // namespace framework
