/*
 * Builds labels on a test stage, runs frames, and checks the lines, sizes and positions that
 * UIFTEText produces. A setter puts a label in the renderer's queue, the next frame builds a
 * paragraph and breaks it into lines, and the tests then read those lines through probe subclasses
 * that also count paragraph builds. Line objects are compared by identity to tell a label that was
 * laid out again from one whose lines were only moved. First-line ratios, forced fonts,
 * replacement options and the device profile are shared between labels, so a test that changes one
 * puts it back before the next test runs.
 */
#include "ondrel/controls/UIFTEText.h"

#include "ToolkitFixture.h"

#include "framework/tools/system/SWFTools.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Sprite.h"
#include "platform/filters/BlurFilter.h"
#include "platform/text/ElementFormat.h"
#include "platform/text/FontDescription.h"
#include "platform/text/GroupElement.h"
#include "platform/text/SpaceJustifier.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextElement.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/text/TextLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

constexpr const char* kFont = "Trebuchet MS";

// A label that exposes its lines and counts paragraph builds.
class ProbeText : public UIFTEText {
public:
    using UIFTEText::UIFTEText;
    // Brings the lines up to date first, so a test may call this without waiting for a frame. The
    // result is a reference into the label: a test that compares lines before and after a change
    // has to copy the vector, as a reference would show the new lines on both sides.
    const std::vector<std::shared_ptr<platform::TextLine>>& lines() const {
        ensureLines();
        return textLines;
    }
    bool queued() const { return UIElementRenderer::isQueued(*this); }
    std::shared_ptr<platform::DisplayObject> shown(int index) const { return _getChildAt(index); }
    // Names the base version explicitly, so the call skips the counting override and leaves
    // tokenized as it was.
    std::shared_ptr<platform::TextBlock> paragraph() const { return UIFTEText::tokenize(); }
    // Mutable because tokenize() is const and still has to count.
    mutable int tokenized = 0;

protected:
    std::shared_ptr<platform::TextBlock> tokenize() const override {
        ++tokenized;
        return UIFTEText::tokenize();
    }
};

// Two runs of different sizes, so that the line holding the second one is taller.
class MixedSizes : public ProbeText {
public:
    using ProbeText::ProbeText;
    std::string tall = "BIG";

protected:
    std::shared_ptr<platform::TextBlock> tokenize() const override {
        // This override replaces the counting one instead of calling it, so it counts for itself;
        // otherwise the check for a single build would read 0.
        ++tokenized;
        // The size is changed on a clone because the first run uses the label's own format;
        // doubling that one would enlarge both runs and leave no taller line to test.
        auto big = getElementFormat()->clone();
        big->setFontSize(fontSize() * 2);
        // The runs are joined with nothing between them. A text that ends in a line break
        // therefore puts the tall run alone on the last line: "small\nsmall again\n" gives two
        // small lines and then "BIG".
        auto group = std::make_shared<platform::GroupElement>(std::vector<std::shared_ptr<platform::ContentElement>>{
            std::make_shared<platform::TextElement>(text().value_or(""), getElementFormat()),
            std::make_shared<platform::TextElement>(tall, big)});
        return std::make_shared<platform::TextBlock>(group);
    }
};

class Label : public Toolkit {
protected:
    // Returns a label that is on the stage and has been through one frame, so its lines exist and
    // later changes can be observed on their own. NaN as maximum width stands for no limit.
    std::shared_ptr<ProbeText> make(const std::string& text, double maxWidth = UIElement::NaN) {
        auto label = std::make_shared<ProbeText>();
        label->setFont(kFont);
        label->setMaxWidth(maxWidth);
        label->setText(text);
        stage().addChild(label);
        frame();
        return label;
    }
    // Cuts out of the source the characters a line covers, including the line break that ends it.
    // The line's indexes count from the start of the paragraph, so this holds only when the
    // paragraph contains exactly the given text.
    static std::string textOf(const std::string& all, const platform::TextLine& line) {
        return all.substr(static_cast<std::size_t>(line.textBlockBeginIndex()),
                          static_cast<std::size_t>(line.rawTextLength()));
    }
};

TEST_F(Label, BaseSkinDefaults) {
    UIFTEText label;
    EXPECT_EQ(label.font(), "_sans");
    EXPECT_EQ(label.fontSize(), 12u);
    EXPECT_EQ(label.fontColor(), 0u);
    EXPECT_FALSE(label.fontBold());
    EXPECT_FALSE(label.fontItalic());
    EXPECT_TRUE(label.useEmbedFonts());
    EXPECT_EQ(label.interline(), 5);
    EXPECT_FALSE(label.alignment().has_value());
    EXPECT_TRUE(label.cacheAsBitmap());
    // With no text the measured size is 0, not the 4 px of margin that a label with text adds
    // around its lines.
    EXPECT_EQ(label.measuredWidth(), 0);
    EXPECT_EQ(label.measuredHeight(), 0);
    EXPECT_EQ(label.textWidth(), 0);
}

TEST_F(Label, WithoutMaxWidthOnlyMandatoryBreaksEndLines) {
    const std::string text = "A fairly long first line of words\nshort\nthe third and last one";
    auto label = make(text);
    const auto& lines = label->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(textOf(text, *lines[0]), "A fairly long first line of words\n");
    EXPECT_EQ(textOf(text, *lines[1]), "short\n");
    EXPECT_EQ(textOf(text, *lines[2]), "the third and last one");
    double widest = 0;
    for (const auto& line : lines) {
        // Each line is offered the widest width a TextBlock accepts, so nothing wraps here and the
        // two line breaks give exactly three lines.
        EXPECT_EQ(line->specifiedWidth(), platform::TextBlock::kMaxLineWidth);
        widest = std::max(widest, line->textWidth());
    }
    EXPECT_EQ(label->textWidth(), widest);
    // The label is as wide as its widest line plus 2 px on each side.
    EXPECT_EQ(label->width(), widest + 4);
    EXPECT_EQ(label->numChildren(), 3);
}

TEST_F(Label, MaxWidthBreaksLinesFourPixelsNarrower) {
    const std::string text = "Many short words that cannot possibly fit on one line of two hundred pixels at all";
    auto label = make(text, 200);
    const auto& lines = label->lines();
    ASSERT_GT(lines.size(), 1u);
    std::string rebuilt;
    for (const auto& line : lines) {
        // The 2 px margins come out of the maximum width: 200 - 4 leaves 196 for the text.
        EXPECT_EQ(line->specifiedWidth(), 196);
        EXPECT_LE(line->textWidth(), 196);
        // Joining the slices must give back the source, which shows that wrapping neither loses
        // nor repeats a character, spaces at the line ends included.
        rebuilt += textOf(text, *line);
    }
    EXPECT_EQ(rebuilt, text);
    EXPECT_EQ(label->width(), 200);

    // A short text does not shrink the label: with a maximum width set, width() reports that
    // maximum, while textWidth() keeps the real extent of the text.
    auto word = make("Hi", 200);
    EXPECT_EQ(word->width(), 200);
    EXPECT_LT(word->textWidth(), 100);
}

TEST_F(Label, TextAfterAWordWiderThanTheLineIsStillShown) {
    const std::string text = "Supercalifragilisticexpialidocious and the words after it";
    // A maximum of 60 leaves 56 px, too little for the first word. Line breaking has to carry on
    // past it, or the words that follow would be missing from the rebuilt text.
    auto label = make(text, 60);
    const auto& lines = label->lines();
    ASSERT_GT(lines.size(), 2u);
    std::string rebuilt;
    for (const auto& line : lines) {
        rebuilt += textOf(text, *line);
    }
    EXPECT_EQ(rebuilt, text);
    EXPECT_EQ(label->numChildren(), static_cast<int>(lines.size()));
}

TEST_F(Label, LinesAreSpacedByTheTallestLinePlusInterline) {
    auto label = std::make_shared<MixedSizes>();
    label->setFont(kFont);
    label->setFontSize(20);
    label->setText("small\nsmall again\n");
    stage().addChild(label);
    frame();
    // A copy, not a reference, so the comparison inside the loop can detect lines that were
    // replaced.
    const auto lines = label->lines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_GT(lines[2]->totalHeight(), lines[0]->totalHeight());

    struct Case {
        double interline;
    };
    for (Case c : {Case{5}, Case{0}, Case{12.5}}) {
        SCOPED_TRACE(c.interline);
        label->setInterline(c.interline);
        frame();
        // The distance between baselines is the same for the whole label and comes from its
        // tallest line, here the last, even between the two small ones.
        const double step = lines[2]->totalHeight() + c.interline;
        EXPECT_EQ(lines[0]->y(), 2 + lines[0]->totalAscent());
        EXPECT_DOUBLE_EQ(lines[1]->y() - lines[0]->y(), step);
        EXPECT_DOUBLE_EQ(lines[2]->y() - lines[1]->y(), step);
        // Two steps, the 4 px of margin, and the last line without interline after it. For a
        // tallest line of 40 and an interline of 5, the step is 45 and the height 90 + 4 + 40 =
        // 134.
        EXPECT_DOUBLE_EQ(label->measuredHeight(), step * 2 + 4 + (step - c.interline));
        EXPECT_EQ(label->textHeight(), label->measuredHeight());
        // Re-placed, not rebuilt.
        EXPECT_EQ(label->lines(), lines);
        EXPECT_EQ(label->tokenized, 1);
    }
    // NaN is ignored, so the value from the last case of the loop remains.
    label->setInterline(UIElement::NaN);
    EXPECT_EQ(label->interline(), 12.5);

    auto single = make("one line");
    ASSERT_EQ(single->lines().size(), 1u);
    // A single line has no interline at all, only its own height and the margins.
    EXPECT_EQ(single->measuredHeight(), single->lines()[0]->totalHeight() + 4);
}

TEST_F(Label, FirstLineRatioMovesLinesDownAndMakesTheLabelTaller) {
    const std::string font = "Trebuchet MS";
    auto before = std::make_shared<ProbeText>();
    before->setFont(font);
    before->setFontSize(30);
    before->setText("one\ntwo");
    stage().addChild(before);
    frame();
    const double height = before->measuredHeight();
    // Positions are copied as numbers before the ratio is registered, so they stay a valid
    // reference whatever happens to this label later.
    const double y0 = before->lines()[0]->y();
    const double y1 = before->lines()[1]->y();

    // The ratio is registered per font and scales with the font size: 9 / 60 * 30 gives an offset
    // of 4.5 px. It is added once above the first line, so both lines and the total height move by
    // the same 4.5.
    UIFTEText::setFontFirstLineLeadingRatio(font, 9, 60);
    auto after = std::make_shared<ProbeText>();
    after->setFont(font);
    after->setFontSize(30);
    after->setText("one\ntwo");
    stage().addChild(after);
    frame();
    EXPECT_DOUBLE_EQ(after->getFontFirstLineOffset(), 4.5);
    EXPECT_DOUBLE_EQ(after->measuredHeight(), height + 4.5);
    EXPECT_DOUBLE_EQ(after->lines()[0]->y(), y0 + 4.5);
    EXPECT_DOUBLE_EQ(after->lines()[1]->y(), y1 + 4.5);
    // Another font has no offset.
    after->setFont("_serif");
    EXPECT_EQ(after->getFontFirstLineOffset(), 0);
    // The ratio is static and would shift labels of this font in later tests; a numerator of 0
    // brings the offset back to 0.
    UIFTEText::setFontFirstLineLeadingRatio(font, 0, 60);
}

TEST_F(Label, AlignmentPlacesEachLine) {
    struct Case {
        std::optional<std::string> alignment;
        std::function<double(double)> x; // of the line's text width, in a 300 px label
    };
    const std::vector<Case> cases = {
        {"left", [](double) { return 2.0; }},
        {"center", [](double tw) { return (300 - tw) / 2; }},
        {"right", [](double tw) { return 300 - 2 - tw; }},
        {"justify", [](double) { return 2.0; }},
        {"sideways", [](double) { return 2.0; }},
        {std::nullopt, [](double) { return 2.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment.value_or("null"));
        auto label = make("words\nmore words");
        // The label was made without a maximum width, so this is what gives the lines a box to be
        // aligned in. Lines of different widths get different x values for "center" and "right".
        label->setWidth(300);
        label->setAlignment(c.alignment);
        frame();
        for (const auto& line : label->lines()) {
            EXPECT_DOUBLE_EQ(line->x(), c.x(line->textWidth()));
        }
    }
}

TEST_F(Label, OnlyJustifyJustifiesInTheDevicesLanguage) {
    // This label is never put on the stage; paragraph() builds a fresh block at each call, so a
    // change of alignment shows without a frame.
    ProbeText label("words");
    for (const char* alignment : {"left", "center", "right", "other"}) {
        label.setAlignment(alignment);
        EXPECT_EQ(label.paragraph()->textJustifier()->lineJustification(), platform::LineJustification::Unjustified);
    }
    label.setAlignment("justify");
    const platform::DeviceProfile saved = platform::DeviceProfile::current();
    struct Case {
        const char* version;
        platform::LineJustification mode;
    };
    // The mode changes between 11,2 and 11,3. The two versions on either side of that limit are
    // tested, and a much later one confirms that the newer mode stays.
    for (Case c : {Case{"AND 11,2,0,0", platform::LineJustification::AllButLast},
                   Case{"AND 11,3,0,0", platform::LineJustification::AllButMandatoryBreak},
                   Case{"AND 20,0,0,0", platform::LineJustification::AllButMandatoryBreak}}) {
        SCOPED_TRACE(c.version);
        platform::DeviceProfile profile = saved;
        profile.version = c.version;
        platform::DeviceProfile::setCurrent(profile);
        // The reset comes after the profile is replaced, so that nothing SWFTools may keep from
        // the previous version is used for this case.
        framework::SWFTools::resetForTesting();
        auto justifier = label.paragraph()->textJustifier();
        EXPECT_EQ(justifier->lineJustification(), c.mode);
        EXPECT_EQ(justifier->locale(), saved.language);
    }
    // The current profile is shared by the whole process, so the saved one has to be restored for
    // the tests that follow.
    platform::DeviceProfile::setCurrent(saved);
    framework::SWFTools::resetForTesting();
}

TEST_F(Label, LetterSpacingIsSplitIntoTrackingOnBothSides) {
    struct Case {
        std::optional<double> value;
        double tracking;
        double readBack;
    };
    // Half of the spacing goes to each side of a character: 3 becomes 1.5 left and 1.5 right, and
    // reading it back adds up to 3 again. Null is stored as no tracking and reads back as 0.
    for (Case c : {Case{3, 1.5, 3}, Case{-2, -1, -2}, Case{std::nullopt, 0, 0}}) {
        UIFTEText label;
        // Starting from 7 makes the null case meaningful: a setter that ignored null would leave
        // 3.5 on each side.
        label.setLetterSpacing(7);
        label.setLetterSpacing(c.value);
        EXPECT_EQ(label.getElementFormat()->trackingLeft(), c.tracking);
        EXPECT_EQ(label.getElementFormat()->trackingRight(), c.tracking);
        EXPECT_EQ(label.letterSpacing(), c.readBack);
    }
}

TEST_F(Label, ColourNamesAndNullsReturnToTheSkin) {
    UIFTEText label;
    label.setFontColor("red");
    EXPECT_EQ(label.fontColor(), 0xFF0000u);
    label.setFontColor(0x00FF00);
    EXPECT_EQ(label.fontColor(), 0x00FF00u);
    label.setFontColor(std::nullopt);
    EXPECT_EQ(label.fontColor(), 0u);

    // Fractions are cut off, not rounded: 30.9 becomes 30.
    label.setFontSize(30.9);
    EXPECT_EQ(label.fontSize(), 30u);
    label.setFontSize(std::nullopt);
    EXPECT_EQ(label.fontSize(), 12u);

    label.setFont("Other");
    label.setFont(std::nullopt);
    EXPECT_EQ(label.font(), "_sans");
    label.setFontBold(true);
    label.setFontItalic(true);
    EXPECT_TRUE(label.fontBold());
    EXPECT_TRUE(label.fontItalic());
    label.setFontBold(std::nullopt);
    label.setFontItalic(std::nullopt);
    EXPECT_FALSE(label.fontBold());
    EXPECT_FALSE(label.fontItalic());
    // Turning embedded fonts off shows up in the font description of the format, which then looks
    // fonts up on the device.
    label.setUseEmbedFonts(false);
    EXPECT_EQ(label.getElementFormat()->fontDescription()->fontLookup(), platform::FontLookup::Device);
}

TEST_F(Label, SizeAndColourReadBackAsSetWhileTheEngineDrawsWhatItCan) {
    auto label = make("A");
    frame();
    label->setFontSize(720);
    frame();
    // The height at 720 is the reference; the label set to 1000 must end up with the same one even
    // though fontSize() reports 1000.
    double atLimit = label->height();
    label->setFontSize(1000);
    label->setFontColor(0xFF112233);
    EXPECT_EQ(label->fontSize(), 1000u) << "not capped below what was set";
    EXPECT_EQ(label->fontColor(), 0xFF112233u) << "the top byte is kept, the text is drawn in 0x112233";
    label->setFontColor(0x112233);
    EXPECT_EQ(label->fontColor(), 0x112233u) << "another value as an unsigned number, so it is taken";
    frame();
    EXPECT_EQ(label->height(), atLimit) << "lines are laid out at 720 px at most";
}

TEST_F(Label, ChangingALockedFormatCopiesIt) {
    auto label = make("locks the format");
    // Holds on to the format the lines were built with. Building locks it, so the setter has to
    // change a copy: the old one keeps size 12, and the copy takes 20 along with the font set
    // earlier.
    auto used = label->getElementFormat();
    ASSERT_TRUE(used->locked());
    label->setFontSize(20);
    EXPECT_NE(label->getElementFormat(), used);
    EXPECT_EQ(used->fontSize(), 12);
    EXPECT_EQ(label->fontSize(), 20u);
    EXPECT_EQ(label->font(), kFont);
}

TEST_F(Label, TheSameValueInvalidatesNothingAndNullAlwaysDoes) {
    struct Case {
        const char* name;
        std::function<void(UIFTEText&)> same;
        std::function<void(UIFTEText&)> null;
    };
    // The values in the "same" column equal the current ones only after conversion: 12.7 is cut to
    // 12 and "black" resolves to the default colour 0.
    const std::vector<Case> cases = {
        {"text", [](UIFTEText& l) { l.setText("some text"); }, [](UIFTEText&) {}},
        {"font", [](UIFTEText& l) { l.setFont(kFont); }, [](UIFTEText& l) { l.setFont(std::nullopt); }},
        {"fontSize", [](UIFTEText& l) { l.setFontSize(12.7); }, [](UIFTEText& l) { l.setFontSize(std::nullopt); }},
        {"fontColor", [](UIFTEText& l) { l.setFontColor("black"); },
         [](UIFTEText& l) { l.setFontColor(std::nullopt); }},
        {"fontBold", [](UIFTEText& l) { l.setFontBold(false); }, [](UIFTEText& l) { l.setFontBold(std::nullopt); }},
        {"fontItalic", [](UIFTEText& l) { l.setFontItalic(false); },
         [](UIFTEText& l) { l.setFontItalic(std::nullopt); }},
        {"alignment", [](UIFTEText& l) { l.setAlignment("left"); }, [](UIFTEText& l) { l.setAlignment(std::nullopt); }},
        {"letterSpacing", [](UIFTEText& l) { l.setLetterSpacing(0); },
         [](UIFTEText& l) { l.setLetterSpacing(std::nullopt); }},
        {"useEmbedFonts", [](UIFTEText& l) { l.setUseEmbedFonts(true); }, [](UIFTEText&) {}},
        {"interline", [](UIFTEText& l) { l.setInterline(5); }, [](UIFTEText&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = make("some text");
        // Alignment starts out as null, so it is set first to make "left" a repeated value. The
        // frame then empties the queue, which the check before the setter relies on.
        label->setAlignment("left");
        frame();
        const auto lines = label->lines();
        ASSERT_FALSE(label->queued());
        c.same(*label);
        EXPECT_FALSE(label->queued());
        EXPECT_EQ(label->lines(), lines);
        if (std::string(c.name) == "text" || std::string(c.name) == "useEmbedFonts" ||
            std::string(c.name) == "interline") {
            continue; // no null for these
        }
        // Null invalidates even where the resulting value does not change: bold is false before
        // and after, yet the label is queued and gets new lines.
        c.null(*label);
        EXPECT_TRUE(label->queued());
        EXPECT_NE(label->lines(), lines);
    }
}

TEST_F(Label, TheSameTextTwiceBuildsTheLinesOnce) {
    auto label = make("twice");
    // The font, the maximum width and the text were set one after the other, but the single frame
    // in make() built the paragraph once for all of them.
    EXPECT_EQ(label->tokenized, 1);
    label->setText("twice");
    frame();
    EXPECT_EQ(label->tokenized, 1);
    label->setText("again");
    frame();
    EXPECT_EQ(label->tokenized, 2);
    // Null text empties the label without building a paragraph: the measured size drops to 0 and
    // the count stays at 2.
    label->setText(std::nullopt);
    frame();
    EXPECT_EQ(label->measuredWidth(), 0);
    EXPECT_EQ(label->measuredHeight(), 0);
    EXPECT_EQ(label->tokenized, 2);
}

TEST_F(Label, CloneCopiesFormatAndFiltersOnly) {
    auto label = make("original");
    label->setFontColor(0x123456);
    label->setAlignment("right");
    label->setInterline(9);
    label->setFilters({std::make_shared<platform::BlurFilter>()});
    // The format is copied into a separate object, so restyling one label leaves the other alone.
    // Text, alignment and interline are not carried over: the copy has the default interline of 5,
    // not 9.
    auto copy = label->clone();
    EXPECT_NE(copy->getElementFormat(), label->getElementFormat());
    EXPECT_EQ(copy->fontColor(), 0x123456u);
    EXPECT_EQ(copy->font(), kFont);
    EXPECT_EQ(copy->filters(), label->filters());
    EXPECT_FALSE(copy->text().has_value());
    EXPECT_FALSE(copy->alignment().has_value());
    EXPECT_EQ(copy->interline(), 5);
}

// Puts a named field at index 1, between two sprites, so a replacement that was appended at the
// end or inserted at the front would be noticed.
class ReplaceField : public Label {
protected:
    void SetUp() override {
        Label::SetUp();
        art = std::make_shared<platform::Sprite>();
        art->addChild(std::make_shared<platform::Sprite>());
        field = std::make_shared<platform::TextField>();
        field->setName("title");
        field->setX(12);
        field->setY(34);
        field->setWidth(150);
        field->setScaleX(2);
        field->setEmbedFonts(true);
        art->addChild(field);
        art->addChild(std::make_shared<platform::Sprite>());
    }
    // Forced fonts and options are static and would alter replacements made by later tests. They
    // are cleared before the base fixture shuts down.
    void TearDown() override {
        UIFTEText::setFontForce({});
        UIFTEText::setOptions({});
        Label::TearDown();
    }
    std::shared_ptr<platform::Sprite> art;
    std::shared_ptr<platform::TextField> field;
};

TEST_F(ReplaceField, TheLabelTakesTheFieldsPlaceAndFormat) {
    platform::TextFormat format(std::string("Arial"), 18, 0x336699u, true, false);
    format.align = platform::TextFormatAlign::Center;
    format.letterSpacing = 2;
    field->setDefaultTextFormat(format);
    field->setText("Bonjour");
    // The field's font is looked up in this map, so "Arial" arrives in the label as the forced
    // font.
    UIFTEText::setFontForce({{"Arial", kFont}});
    // Options win over the field's format, whose last constructor argument says not italic.
    UIFTEText::setOptions({{"fontItalic", true}});

    auto label = UIFTEText::replaceTextField(*field);
    EXPECT_EQ(art->numChildren(), 3);
    EXPECT_EQ(art->getChildAt(1), label);
    EXPECT_EQ(art->getChildByName("title"), label);
    EXPECT_EQ(field->parent(), nullptr);
    EXPECT_EQ(label->x(), 12);
    EXPECT_EQ(label->y(), 34);
    // The maximum width is the field's own 150; the horizontal scale of 2 is copied separately and
    // not multiplied into it.
    EXPECT_EQ(label->maxWidth(), 150);
    EXPECT_EQ(label->scaleX(), 2);
    EXPECT_EQ(label->font(), kFont);
    EXPECT_EQ(label->fontSize(), 18u);
    EXPECT_EQ(label->fontColor(), 0x336699u);
    EXPECT_TRUE(label->fontBold());
    EXPECT_TRUE(label->fontItalic()); // from the options
    EXPECT_EQ(label->alignment(), "center");
    EXPECT_EQ(label->letterSpacing(), 2);
    EXPECT_TRUE(label->useEmbedFonts());
    EXPECT_EQ(label->text(), "Bonjour");
    EXPECT_EQ(label->interline(), 0); // no leading given
}

TEST_F(ReplaceField, TheLeadingBecomesTheInterline) {
    platform::TextFormat format(std::string(kFont), 14);
    // The leading is cut to a whole number, so 3.8 gives an interline of 3.
    format.leading = 3.8;
    field->setDefaultTextFormat(format);
    field->setText("Deux\nlignes");
    auto label = UIFTEText::replaceTextField(*field);
    EXPECT_EQ(label->interline(), 3);
}

TEST_F(ReplaceField, AnInputFieldIsRefusedAndStays) {
    field->setType(platform::TextFieldType::Input);
    expectError([&] { UIFTEText::replaceTextField(*field); }, "Ne peut remplacer un champ de saisie");
    // The refusal comes before the display list is touched: the field still sits at its index.
    EXPECT_EQ(art->getChildAt(1), field);
}

TEST_F(Label, ADestroyedLabelLeavesTheQueueAndIsNeverDrawnAgain) {
    auto label = make("before");
    const auto before = label->lines();
    label->setFontSize(30);
    ASSERT_TRUE(label->queued());
    // destroy() has to take the waiting label out of the queue. Later setters do not put it back,
    // so the new text is never laid out and the one child left is the line drawn before.
    label->destroy();
    EXPECT_TRUE(label->isDestroying());
    EXPECT_FALSE(label->queued());
    label->setText("after");
    frame();
    EXPECT_FALSE(label->queued());
    ASSERT_EQ(label->numChildren(), 1);
    EXPECT_EQ(label->shown(0), before[0]);
}

TEST_F(Label, ALabelShownAgainAfterLeavingTheStageIsDrawnAgain) {
    auto label = make("first");
    // Removal from the stage is not destruction. The label can be added again, and a text set
    // after that is queued and drawn as usual.
    stage().removeChild(label);
    EXPECT_FALSE(label->isDestroying());
    EXPECT_FALSE(label->queued());
    label->setCleanOnRemove(false); // ignored
    EXPECT_TRUE(label->cleanOnRemove());
    stage().addChild(label);
    label->setText("second");
    frame();
    ASSERT_EQ(label->numChildren(), 1);
    // The child on display must be the newly built line; a leftover from the first text would give
    // a second child or a different object here.
    EXPECT_EQ(label->shown(0), label->lines()[0]);
    EXPECT_EQ(textOf("second", *label->lines()[0]), "second");
}

} // namespace
} // namespace ondrel::testing
