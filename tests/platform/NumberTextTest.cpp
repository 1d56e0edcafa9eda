/*
 * Checks numberText against a table of doubles and their expected text, from signed zero to the
 * limits of the type.
 */
#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
    double value;
    const char* text;
};

TEST(NumberText, WritesNumbersAsTheRuntimeDoes) {
    // Plain decimals reach from 1e-6 up to, but not including, 1e21; outside that range the
    // exponent form takes over. The digits are the shortest that read back as the same double,
    // hence the long tail of 0.1 + 0.2.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-42, "-42"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.5, "1.5"},
        {123456789.125, "123456789.125"},
        {1e-6, "0.000001"},
        {1.5e-6, "0.0000015"},
        {1e-7, "1e-7"},
        {-2.5e-7, "-2.5e-7"},
        {1e20, "100000000000000000000"},
        {123e18, "123000000000000000000"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::numberText(c.value), c.text) << c.text;
    }
}

} // namespace
