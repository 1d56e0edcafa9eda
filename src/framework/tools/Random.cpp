#include "framework/tools/Random.h"

namespace framework {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

// 53 random bits: every result is exact and below 1.
double Random::next() {
    return static_cast<double>(engine()() >> 11) * 0x1p-53;
}

void Random::seed(std::uint64_t value) {
    engine().seed(value);
}

} // namespace framework
