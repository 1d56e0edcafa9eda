/*
 * Runs tables of style text through the colour lookup and compares the 32-bit numbers that come
 * back: keywords first, then hexadecimal text, then the switch that keeps a keyword's alpha. The
 * table cases leave that switch at its default, so a keyword is expected there with a zero top
 * byte.
 */
#include "ondrel/utils/StyleUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ondrel {
namespace {

struct ColourCase {
    std::optional<std::string> text;
    std::uint32_t colour;
};

class ColourNames : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourNames, TextGivesItsColour) {
    const ColourCase& c = GetParam();
    // The view points into the parameter's own string, which outlives the call. An absent text
    // stays an empty optional, so null and "" are tested as separate inputs.
    std::optional<std::string_view> text;
    if (c.text) {
        text = *c.text;
    }
    EXPECT_EQ(StyleUtils::getColorFromName(text), c.colour) << c.text.value_or("(null)");
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, ColourNames,
    ::testing::Values(ColourCase{"red", 0xFF0000}, ColourCase{"gray", 0x808080}, ColourCase{"grey", 0x808080},
                      ColourCase{"mediumpurple", 0x9370DB}, ColourCase{"palevioletred", 0xDB7093},
                      ColourCase{"aliceblue", 0xF0F8FF}, ColourCase{"yellowgreen", 0x9ACD32},
                      ColourCase{"lightgoldenrodyellow", 0xFAFAD2}, ColourCase{"darkslategrey", 0x2F4F4F},
                      ColourCase{"lightgray", 0xD3D3D3}, ColourCase{"black", 0x000000}, ColourCase{"white", 0xFFFFFF},
                      ColourCase{"fuchsia", 0xFF00FF},
                      // A keyword in any letter case is still that keyword.
                      ColourCase{"RED", 0xFF0000}, ColourCase{"Blue", 0x0000FF}, ColourCase{"DarkOrange", 0xFF8C00}));

// Leading spaces are skipped and reading stops at the first character that is no hex digit, so
// "12abzz9" gives 0x12AB and text without digits gives 0. "-1" wraps to 0xFFFFFFFF; "1ffffffff"
// has nine digits, too many for 32 bits, and gives 0xFFFFFFFF too.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, ColourNames,
                         ::testing::Values(ColourCase{"ff8800", 0xFF8800}, ColourCase{"0xff8800", 0xFF8800},
                                           ColourCase{"0XFF8800", 0xFF8800}, ColourCase{"#ff8800", 0xFF8800},
                                           ColourCase{"#FF8800", 0xFF8800}, ColourCase{"  12ab", 0x12AB},
                                           ColourCase{"12abzz9", 0x12AB}, ColourCase{"-1", 0xFFFFFFFF},
                                           ColourCase{"1ffffffff", 0xFFFFFFFF}, ColourCase{"", 0}, ColourCase{"#", 0},
                                           ColourCase{"zzz", 0}, ColourCase{"0x", 0}, ColourCase{std::nullopt, 0}));

TEST(StyleUtilsTest, KeywordsKeepTheirAlphaOnlyWhenAsked) {
    EXPECT_EQ(StyleUtils::getColorFromName("red", true), 0xFFFF0000u);
    EXPECT_EQ(StyleUtils::getColorFromName("red", false), 0x00FF0000u);
    EXPECT_EQ(StyleUtils::getColorFromName("Black", true), 0xFF000000u);
    // Hexadecimal text is read as written.
    EXPECT_EQ(StyleUtils::getColorFromName("80ff8800", true), 0x80FF8800u);
}

} // namespace
} // namespace ondrel
