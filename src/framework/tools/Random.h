#pragma once

#include <cstdint>
#include <random>

namespace framework {

// The random source of the framework's helpers: uniform numbers in [0, 1), seeded from the system at
// start; tests seed it to get the same draws on every run.
class Random final {
public:
    Random() = delete;

    static double next();
    static void seed(std::uint64_t value);
    static std::mt19937_64& engine();
};

} // namespace framework
