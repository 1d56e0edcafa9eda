/*
 * Checks which family each requested typeface name resolves to and how wide and tall text set in
 * it comes out. Measurements go through lineOf, which wraps one run of text in a block and takes a
 * single line from it. That line is compared with stored numbers, with a TextField showing the
 * same text, and with lines of other sizes or shorter pieces of the text.
 */
#include "platform/text/ElementFormat.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextElement.h"
#include "platform/text/TextField.h"
#include "platform/text/TextLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace platform;

const char* const kPangram = "The quick brown fox jumps over the lazy dog";

// The block is local and gone on return, so the returned line has to keep its metrics without it.
// The maximum width keeps the text on one line; a wrapped pangram would report only the width of
// its first part.
std::shared_ptr<TextLine> lineOf(const std::string& font, double size, const std::string& text = kPangram) {
    auto fd = std::make_shared<FontDescription>(font, FontWeight::Normal, FontPosture::Normal, FontLookup::EmbeddedCFF);
    TextBlock block(std::make_shared<TextElement>(text, std::make_shared<ElementFormat>(fd, size)));
    return block.createTextLine(nullptr, TextBlock::kMaxLineWidth);
}

struct Typeface {
    const char* name;
    const char* family;
};

class RegisteredTypeface : public testing::TestWithParam<Typeface> {};

TEST_P(RegisteredTypeface, IsPlayedByItsSubstituteAmongEmbeddedFontsOnly) {
    auto& fonts = FontLibrary::instance();
    EXPECT_EQ(fonts.resolveFamily(GetParam().name, false, false, true), GetParam().family);
    // Flipping the two middle flags must not change the family: the substitute follows from the
    // name alone.
    EXPECT_EQ(fonts.resolveFamily(GetParam().name, true, true, true), GetParam().family);
    // front() needs a non-empty name, so no parameter below may be empty. Names such as "_sans"
    // are left out of the fallback check.
    if (std::string(GetParam().name).front() != '_') {
        // The machine's own fonts know no such name and fall back to the sans-serif face.
        EXPECT_EQ(fonts.resolveFamily(GetParam().name, false, false, false), "DejaVu Sans");
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, RegisteredTypeface,
                         testing::Values(Typeface{"Lady Copra", "Lobster Two"},
                                         Typeface{"FISTINGAWAY2", "League Spartan"},
                                         Typeface{"Morris Roman", "Linux Libertine Display O"},
                                         Typeface{"Tandelle", "Bebas Neue"}, Typeface{"Trebuchet MS", "Cabin"},
                                         Typeface{"Impact", "DejaVu Sans"}, Typeface{"Tahoma", "DejaVu Sans"},
                                         Typeface{"Times New Roman", "Liberation Serif"},
                                         Typeface{"_sans", "Liberation Sans"}, Typeface{"_serif", "Liberation Serif"},
                                         Typeface{"_typewriter", "Liberation Mono"}));

TEST(Fonts, UnknownNamesFallBackToTheSansSerifFace) {
    EXPECT_EQ(FontLibrary::instance().resolveFamily("No Such Typeface", false, false, true), "DejaVu Sans");
    EXPECT_EQ(FontLibrary::instance().resolveFamily("", false, false, true), "Liberation Sans");
}

// The numbers were measured once with the Debian 12 font packages; unhinted metrics keep them exact
// in every run (Pango units are 1/1024 px).
TEST(Fonts, ALineMeasuresTheStoredWidthInEveryRun) {
    struct Stored {
        const char* font;
        double width;
        double ascent;
        double descent;
    };
    for (const Stored& s :
         {Stored{"Trebuchet MS", 374.420898, 19.299805, 5.0}, Stored{"Lady Copra", 342.415039, 20.0, 5.0},
          Stored{"Times New Roman", 365.468750, 17.822266, 4.326172}}) {
        auto line = lineOf(s.font, 20);
        // Stops here on a null line, which the next checks would dereference.
        ASSERT_TRUE(line) << s.font;
        // The tolerance lies far below one Pango unit (about 0.00098), so a shift of a single unit
        // fails, while the rounding of the stored decimals passes: 19.299805 stands for
        // 19763/1024.
        EXPECT_NEAR(line->textWidth(), s.width, 1e-5) << s.font;
        EXPECT_NEAR(line->ascent(), s.ascent, 1e-5) << s.font;
        EXPECT_NEAR(line->descent(), s.descent, 1e-5) << s.font;

        // The classic field measures the same text the same way.
        TextField field;
        // Matches the EmbeddedCFF lookup in lineOf. Among the machine's own fonts "Trebuchet MS"
        // resolves to DejaVu Sans instead of Cabin, and the two widths would differ.
        field.setEmbedFonts(true);
        field.setDefaultTextFormat(TextFormat(s.font, 20));
        field.setText(kPangram);
        EXPECT_DOUBLE_EQ(field.textWidth(), line->textWidth()) << s.font;
        // The text height is bare ascent plus descent, about 24.3 for "Trebuchet MS", with no
        // margin or leading added.
        EXPECT_DOUBLE_EQ(field.textHeight(), line->ascent() + line->descent()) << s.font;
    }
}

TEST(Fonts, WidthsScaleWithTheSizeWithoutHintingSteps) {
    // Unhinted, a text is exactly twice as wide at twice the size, and halves add up.
    double w10 = lineOf("Trebuchet MS", 10)->textWidth();
    double w20 = lineOf("Trebuchet MS", 20)->textWidth();
    EXPECT_NEAR(w20, 2 * w10, 0.01);
    double left = lineOf("Trebuchet MS", 20, "The quick brown fox")->textWidth();
    double right = lineOf("Trebuchet MS", 20, "jumps over the lazy dog")->textWidth();
    // The space is measured between two letters, whose widths are then taken off, so the result
    // does not depend on how a space at the end of a line counts.
    double space = lineOf("Trebuchet MS", 20, "x x")->textWidth() - 2 * lineOf("Trebuchet MS", 20, "x")->textWidth();
    EXPECT_NEAR(left + space + right, w20, 0.5); // kerning across the cut aside
}

} // namespace
