/*
 * Pins the results of StringUtils on version numbers, number formatting, accents, text clean-up,
 * joining and traces, mostly through tables of inputs and expected texts. The font tests go
 * further: they look up faces by name and style, and remove accents only where the face found
 * cannot draw them. Those lookups share a static font cache, which the fixture empties around each
 * test. The last test places a text field and checks that it lands on a whole pixel.
 */
#include "framework/tools/StringUtils.h"
#include "platform/display/Sprite.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using framework::StringUtils;

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(StringUtils, VersionCompare) {
    struct Case {
        const char* a;
        const char* b;
        int expected; // sign
    };
    // A release candidate ranks below the plain version and a patch level above it, "a" means the
    // same as "alpha", and "-", "_" and "+" separate pieces just as "." does. The twenty-digit
    // numbers exceed 64 bits and would look equal as doubles; then .1 against .9 would wrongly
    // decide.
    const Case cases[] = {
        {"1.10", "1.9", 1},
        {"1.0", "1.0.0", 0},
        {"1.0", "1.0rc1", 1},
        {"1.0", "1.0pl1", -1},
        {"1.0a", "1.0alpha", 0},
        {"1.0-beta", "1.0_beta", 0},
        {"2.0dev", "2.0alpha", -1},
        {"", "0", -1},
        {"1.0RC1", "1.0rc1", 0},
        {"1.0Beta", "1.0b", -1},   // capital B ranks as an unlisted word
        {"1.foo.2", "1.bar.1", 1}, // unlisted words are equal, the next piece decides
        // Equal numbers written differently let the next pieces decide.
        {"01.2", "1.3", -1},
        {"1.01.5", "1.1.4", 1},
        {"2.007", "2.7", 0},
        {"3.2.1", "3.2.1", 0},
        {" 4.0 ", "4", 0},
        {"1+2", "1.2", 0},
        {"99999999999999999999.1", "99999999999999999998.9", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(StringUtils::versionCompare(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, so each row also tests the reverse order and
        // equal versions must give 0 both ways.
        EXPECT_EQ(sign(StringUtils::versionCompare(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(StringUtils, ThousandsSeparationAndZeroFilling) {
    struct Case {
        int value;
        const char* separation;
        const char* expected;
    };
    // The sign is not counted as a digit, so -123456 gets no separator after the minus. The
    // smallest int is written as a subtraction because 2147483648 does not fit in an int, and code
    // that simply negates the value would overflow on it.
    const Case cases[] = {{999, " ", "999"},
                          {1000, " ", "1 000"},
                          {-1000, " ", "-1 000"},
                          {100000, ".", "100.000"},
                          {1234567, " ", "1 234 567"},
                          {-123456, " ", "-123 456"},
                          {0, " ", "0"},
                          {-2147483647 - 1, ",", "-2,147,483,648"}};
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::applyThousandsSeparation(c.value, c.separation), c.expected) << c.value;
    }
    EXPECT_EQ(StringUtils::fillWithZero(7, 3), "007");
    // The width is a minimum, so longer numbers are never cut.
    EXPECT_EQ(StringUtils::fillWithZero(1234, 3), "1234");
    EXPECT_EQ(StringUtils::fillWithZero(5, 0), "5");
    // The sign stays in front of the zeros.
    EXPECT_EQ(StringUtils::fillWithZero(-5, 3), "-05");
    // The sign counts towards the width: -5 gets one zero to reach three characters, and -123
    // already has four.
    EXPECT_EQ(StringUtils::fillWithZero(-123, 3), "-123");
}

TEST(StringUtils, AccentsCaseAndCleanUp) {
    // Not every special letter is replaced: ñ, ß and œ stay, and Æ becomes a single A.
    EXPECT_EQ(StringUtils::removeAccents("ÝýàéèêëçñßÆæœ Ğş"), "YyaeeeecñßAaœ Gs");
    // The rest of each word is lowered, the double blank is kept, and accented letters change case
    // too.
    EXPECT_EQ(StringUtils::upperCaseWords("hELLO  wORLD éTé"), "Hello  World Été");
    EXPECT_EQ(StringUtils::ucFirst("élan"), "Élan");
    EXPECT_EQ(StringUtils::lcFirst("BoosterPack"), "boosterPack");
    EXPECT_EQ(StringUtils::trim("\t\n  café \u00a0"), "café");
    // The cast gives the null pointer a definite type for the call. Null counts as an empty text.
    EXPECT_EQ(StringUtils::trim(static_cast<const char*>(nullptr)), "");
    // Only the first white-space character and the first run change.
    EXPECT_EQ(StringUtils::simplified("  a\tb   c   d "), "a b c   d");
    // Runs of blanks shrink before punctuation goes, so the blanks around a removed "!" stay two.
    EXPECT_EQ(StringUtils::formatString("  Zoé l'Été,  d'Ar-mor ! 42 "), "ZOE L'ETE D'AR-MOR  42");
    EXPECT_EQ(StringUtils::formatString("Zoé!", false), "Zoe");
    // Unlike ú and ü, the ñ keeps its mark here and is only put in upper case.
    EXPECT_EQ(StringUtils::formatStringMultilingue("  ñandú   über ", true), "ÑANDU UBER");
    // Accented Latin letters do not count as non-ASCII here, although they lie outside ASCII.
    // Greek and Chinese characters do.
    EXPECT_FALSE(StringUtils::isNonASCIIString("élève"));
    EXPECT_TRUE(StringUtils::isNonASCIIString("Ωmega"));
    EXPECT_TRUE(StringUtils::isNonASCIIString("卡"));
    EXPECT_FALSE(StringUtils::isNonASCIIString(static_cast<const char*>(nullptr)));
}

TEST(StringUtils, NumbersFromTexts) {
    // The digits are simply joined, so the decimals count as well: "1 299,00" gives 129900, the
    // amount in hundredths. A text without digits gives 0.
    EXPECT_EQ(StringUtils::parseRealInt("1 299,00 €"), 129900);
    EXPECT_EQ(StringUtils::parseRealInt("gratuit"), 0);
    struct Case {
        nlohmann::json element;
        int expected;
    };
    // Fractions are cut towards zero, so "-3.9" gives -3 and not -4. "4294967297" is 2^32 + 1 and
    // wraps to 1. Hexadecimal and exponent forms are understood, and texts without a number give
    // 0.
    const Case cases[] = {{"12", 12},   {" 7 ", 7},        {"3.9", 3}, {"-3.9", -3}, {"abc", 0},   {"", 0},
                          {"0x1A", 26}, {"4294967297", 1}, {12.7, 12}, {true, 1},    {nullptr, 0}, {"1e3", 1000}};
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::stringToIntArrayMapper(c.element), c.expected) << c.element.dump();
    }
}

TEST(StringUtils, JoinAndLineBreaks) {
    std::vector<std::string> abc{"a", "b", "c"};
    // The third argument replaces the first separator, and the fourth goes in front of the last
    // item, after the normal separator. With only two items the special first separator is not
    // used.
    EXPECT_EQ(StringUtils::joinEx(abc, ", ", std::nullopt, std::string("and ")), "a, b, and c");
    EXPECT_EQ(StringUtils::joinEx(abc, ", ", std::string(": ")), "a: b, c");
    EXPECT_EQ(StringUtils::joinEx(std::vector<std::string>{"a", "b"}, ", ", std::string(": ")), "a, b");
    EXPECT_EQ(StringUtils::joinEx(std::nullopt, ", "), "");
    // A lone "\n" becomes a blank, the two "\r\n" in a row end up as one "\n", a lone "\r" stays,
    // and "#;#" turns into a line break.
    EXPECT_EQ(StringUtils::convertLineBreaksToUnix("one\ntwo\r\n\r\nthree\rfour#;#five"), "one two\nthree\rfour\nfive");
}

TEST(StringUtils, TracesOfValuesMaskCredentials) {
    nlohmann::json record = {{"name", "Zoé"},
                             {"level", 3},
                             {"ratio", 0.5},
                             {"ok", true},
                             {"list", {1, "x", nullptr}},
                             {"token", "secret-token"},
                             {"password", "hunter2"},
                             {"skip", 1}};
    std::string dump = StringUtils::traceObject(record, {"skip"});
    // nlohmann::json keeps object keys sorted, so the order differs from the one written above.
    // The mask is eight stars whatever the length of the value, so the trace does not reveal it.
    EXPECT_EQ(dump,
              "{level:3,list:[1,\"x\",null],name:\"Zoé\",ok:true,password:\"********\",ratio:0.5,token:\"********\"}");
    EXPECT_EQ(StringUtils::traceVariable(nlohmann::json(5.0)), "5");
    platform::Sprite sprite;
    sprite.setName("panel");
    EXPECT_EQ(StringUtils::traceVariable(sprite), "[object Sprite] - panel");
}

// Accents stay where the font can draw them. The app's typeface names are played by faces with
// accented letters; the machine's "Linux Libertine Initials O" (decorated capitals) has none.
class FontAccents : public testing::Test {
protected:
    // The cache is static and outlives a test, so entries left by another test would upset the
    // counts and lookups below.
    void SetUp() override { StringUtils::fontCache.clear(); }
    void TearDown() override { StringUtils::fontCache.clear(); }
};

TEST_F(FontAccents, EnumeratedFonts) {
    auto embedded = platform::Font::enumerateFonts(false);
    auto find = [](const auto& list, const std::string& name, const std::string& style, const std::string& type) {
        for (const auto& font : list) {
            if (font->fontName() == name && font->fontStyle() == style && font->fontType() == type) {
                return font;
            }
        }
        // The lambda's return type is deduced, so this empty pointer must have the same type as
        // the list's elements. It tests as false.
        return std::shared_ptr<const platform::Font>();
    };
    for (const char* name : {"Lady Copra", "FISTINGAWAY2", "Morris Roman", "Tandelle", "Trebuchet MS", "Impact"}) {
        for (const char* type : {platform::Font::EMBEDDED, platform::Font::EMBEDDED_CFF}) {
            auto font = find(embedded, name, "boldItalic", type);
            ASSERT_TRUE(font) << name;
            EXPECT_TRUE(font->hasGlyphs("Été à la plage")) << name;
        }
    }
    // Without the flag the list leaves out device fonts, so the same search succeeds only in the
    // second list.
    EXPECT_FALSE(find(embedded, "Linux Libertine Initials O", "regular", platform::Font::DEVICE));
    auto all = platform::Font::enumerateFonts(true);
    auto initials = find(all, "Linux Libertine Initials O", "regular", platform::Font::DEVICE);
    ASSERT_TRUE(initials);
    EXPECT_FALSE(initials->hasGlyphs("é"));
    auto dejaVu = find(all, "DejaVu Sans", "regular", platform::Font::DEVICE);
    ASSERT_TRUE(dejaVu);
    EXPECT_TRUE(dejaVu->hasGlyphs("Ωéêà"));
    // One character without a glyph is enough for false, even though the face has the other two.
    EXPECT_FALSE(dejaVu->hasGlyphs("Ωé卡"));
}

TEST_F(FontAccents, RemovedOnlyForFontsWithoutTheLetters) {
    EXPECT_EQ(StringUtils::removeAccentsForFont("Été", nullptr), "Été");
    EXPECT_EQ(StringUtils::removeAccentsForFontNameAndStyle("Été à Noël", "Lady Copra", "regular"), "Été à Noël");
    EXPECT_EQ(StringUtils::fontCache.count("Lady Copra|regular"), 1u);
    EXPECT_EQ(StringUtils::fontCache.at("Lady Copra|regular")->fontType(), platform::Font::EMBEDDED_CFF);
    // A device face is found only when device fonts are asked for; not found, nothing is cached.
    EXPECT_EQ(StringUtils::removeAccentsForFontNameAndStyle("Été", "Linux Libertine Initials O", "regular", false),
              "Été");
    // If the miss were cached, the next call could not find the device face under the same key.
    EXPECT_EQ(StringUtils::fontCache.count("Linux Libertine Initials O|regular"), 0u);
    EXPECT_EQ(StringUtils::removeAccentsForFontNameAndStyle("Été à Noël", "Linux Libertine Initials O", "regular",
                                                            false, true),
              "Ete a Noel");
    EXPECT_EQ(StringUtils::fontCache.count("Linux Libertine Initials O|regular"), 1u);

    platform::TextField field;
    field.setDefaultTextFormat(platform::TextFormat("Linux Libertine Initials O"));
    // The field has not been told to use embedded fonts, so the device face is found and the
    // accents go.
    EXPECT_EQ(StringUtils::removeAccentsForTextField("Çà", field), "Ca");
    field.setEmbedFonts(true);
    // The key holds only name and style. The device face cached by the call above would otherwise
    // be found again and the accents removed, although the field now asks for embedded fonts.
    StringUtils::fontCache.clear();
    EXPECT_EQ(StringUtils::removeAccentsForTextField("Çà", field), "Çà");
    field.setDefaultTextFormat(platform::TextFormat("Trebuchet MS", 12, std::nullopt, true, true));
    EXPECT_EQ(StringUtils::removeAccentsForTextField("Çà", field), "Çà");
    // The field's bold and italic flags make up the style part of the key. The lookup for a field
    // gives the EMBEDDED face, where the lookup by name above gave EMBEDDED_CFF.
    EXPECT_EQ(StringUtils::fontCache.at("Trebuchet MS|boldItalic")->fontType(), platform::Font::EMBEDDED);
}

TEST(StringUtilsTextField, VerticalCenter) {
    platform::TextField field;
    field.setDefaultTextFormat(platform::TextFormat("Trebuchet MS", 20));
    field.setText("Centre");
    field.setHeight(100);
    field.setY(10);
    // Half the free height is rounded to a whole pixel, with halves going up. If the text were 23
    // high, (100 - 23) / 2 = 38.5 would become 39 and y would be 49.
    double expected = 10 + std::floor((100 - field.textHeight()) / 2 + 0.5);
    StringUtils::textFieldVerticalCenter(field);
    EXPECT_DOUBLE_EQ(field.y(), expected);
    EXPECT_GT(field.y(), 10);
    EXPECT_EQ(field.y(), std::round(field.y()));
}

} // namespace
