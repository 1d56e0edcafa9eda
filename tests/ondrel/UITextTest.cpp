/*
 * Checks how the text controls turn a string, a format and an element size into the state of the
 * text field they wrap. Results that are immediate are read straight from an element that was
 * never attached. Tests of invalidation or field placement first put the element on the stage and
 * run a frame, because that is when pending flags are cleared and the field is placed. TextProbe
 * exposes the pending flags, so a test can see which work a setter asked for before the next frame
 * does it. Many expected sizes derive from the field's own measured text, which keeps font metrics
 * out of the tests.
 */
#include "ondrel/controls/UIText.h"
#include "ondrel/controls/UITextArea.h"
#include "ondrel/controls/UITextInput.h"
#include "ondrel/core/InvalidationTypes.h"

#include "ToolkitFixture.h"

#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ondrel::testing {
namespace {

constexpr const char* kWide = "The quick brown fox jumps over";

using TextProbe = Probe<UIText>;

class ClassicText : public Toolkit {
protected:
    // Attaches the element and runs one frame, so the flags raised by construction and by being
    // added are spent and the field is placed. A flag pending afterwards comes from the test's own
    // call.
    template <class T> std::shared_ptr<T> shown(std::shared_ptr<T> element) {
        stage().addChild(element);
        frame();
        return element;
    }
};

TEST_F(ClassicText, ALabelIsOneLineAndATextAreaKeepsItsBreaks) {
    // Both \n and \r\n vanish without leaving a space, so the words join up. The area below keeps
    // its break and counts two lines.
    UIText label("one\ntwo\r\nthree");
    EXPECT_EQ(label.text(), "onetwothree");
    EXPECT_EQ(label.getTextfield().numLines(), 1);
    UITextArea area("one\ntwo");
    EXPECT_EQ(area.text(), "one\ntwo");
    EXPECT_EQ(area.getTextfield().numLines(), 2);
    EXPECT_TRUE(area.getTextfield().wordWrap());
    EXPECT_EQ(area.height(), 100);
}

TEST_F(ClassicText, TheBaseSkinGivesTheLabelItsFormat) {
    UIText label("x");
    EXPECT_EQ(label.font(), "_sans");
    EXPECT_EQ(label.fontSize(), 12u);
    EXPECT_EQ(label.fontColor(), 0u);
    EXPECT_FALSE(label.fontBold());
    EXPECT_EQ(label.alignment(), std::nullopt);
    EXPECT_EQ(label.verticalAlignment(), std::nullopt);
    EXPECT_FALSE(label.getTextfield().selectable());
    EXPECT_TRUE(label.getTextfield().embedFonts());
    EXPECT_TRUE(label.getTextfield().cacheAsBitmap());
    UIText sized("x", 20, std::string("Tahoma"));
    EXPECT_EQ(sized.fontSize(), 20u);
    EXPECT_EQ(sized.getTextfield().getTextFormat().font, "Tahoma");
}

TEST_F(ClassicText, NullChangesNothingAndTheSameTextInvalidatesOnce) {
    auto label = shown(std::make_shared<TextProbe>("t"));
    label->setText(std::nullopt);
    EXPECT_FALSE(label->pending(InvalidationTypes::SIZE));
    label->setText("hello");
    EXPECT_TRUE(label->pending(InvalidationTypes::SIZE));
    EXPECT_TRUE(label->pending(InvalidationTypes::LAYOUT));
    // Spends the flags of the first "hello"; without this frame the check below could not tell a
    // repeated text from the earlier change.
    frame();
    label->setText("hello");
    label->setText(std::nullopt);
    EXPECT_FALSE(label->pending(InvalidationTypes::SIZE));
    EXPECT_EQ(label->text(), "hello");
}

struct FormatChange {
    const char* label;
    std::function<void(UIText&)> change;
    // Whether SIZE must be pending after the change. A colour leaves the glyph widths alone, so
    // its case is false.
    bool remeasures;
};

TEST_F(ClassicText, AColourChangeDoesNotRemeasureButSizeFontAndStylesDo) {
    const std::vector<FormatChange> changes = {
        {"colour by name", [](UIText& t) { t.setFontColor("red"); }, false},
        {"size", [](UIText& t) { t.setFontSize(20); }, true},
        {"font", [](UIText& t) { t.setFont(std::string("Tahoma")); }, true},
        {"bold", [](UIText& t) { t.setFontBold(true); }, true},
        {"italic", [](UIText& t) { t.setFontItalic(true); }, true},
    };
    for (const auto& c : changes) {
        // A new element per case keeps one format change from affecting the next, and the frame
        // after setText clears SIZE, so what is pending later comes from c.change.
        auto label = shown(std::make_shared<TextProbe>("t"));
        label->setText("sample");
        frame();
        c.change(*label);
        EXPECT_EQ(label->pending(InvalidationTypes::SIZE), c.remeasures) << c.label;
        stage().removeChildren();
    }
    UIText coloured("x");
    coloured.setFontColor("#00ff80");
    EXPECT_EQ(coloured.fontColor(), 0x00FF80u);
    EXPECT_EQ(coloured.getTextfield().getTextFormat().color, 0x00FF80u);
    // An empty optional drops the override, and the colour falls back to the skin's 0.
    coloured.setFontColor(std::nullopt);
    EXPECT_EQ(coloured.fontColor(), 0u);
}

TEST_F(ClassicText, FontShrinkLowersTheSizeUntilTheTextFitsAndStopsAtSix) {
    // The last argument turns shrinking on. The width is set while the text is still empty, so the
    // later setText is what triggers the shrink to 100.
    auto label = std::make_shared<UIText>("", 12, std::nullopt, true);
    label->setWidth(100);
    label->setText(kWide);
    std::uint32_t size = label->fontSize();
    ASSERT_LT(size, 12u);
    EXPECT_LE(label->getTextfield().textWidth(), 100);
    // One size larger would not fit: the shrink went down one step at a time.
    UIText larger(kWide, size + 1);
    EXPECT_GT(larger.getTextfield().textWidth(), 100);

    // A shorter text does not grow it back.
    label->setText("short");
    EXPECT_EQ(label->fontSize(), size);

    auto tiny = std::make_shared<UIText>("", 12, std::nullopt, true);
    tiny->setWidth(20);
    tiny->setText(kWide);
    // Six is the floor even when the text stays too wide, as the next check confirms for a width
    // of 20.
    EXPECT_EQ(tiny->fontSize(), 6u);
    EXPECT_GT(tiny->getTextfield().textWidth(), 20);
}

TEST_F(ClassicText, HtmlTakesTheElementsFormatOverItsOwnMarkup) {
    UIText label("");
    label.setHtmlText("<b>Hi</b> <font size=\"30\" color=\"#ff0000\">there</font>");
    EXPECT_EQ(label.getTextfield().text(), "Hi there");
    // One format covers the whole text: the bold on "Hi" and the size 30 and red on "there" have
    // given way to the element's own 12, black and not bold.
    platform::TextFormat all = label.getTextfield().getTextFormat();
    EXPECT_EQ(all.bold, false);
    EXPECT_EQ(all.size, 12);
    EXPECT_EQ(all.color, 0u);
}

TEST_F(ClassicText, TheMeasureIsTheTextPlusTheGuttersRoundedUp) {
    UIText label("Measure me");
    double tw = label.getTextfield().textWidth(), th = label.getTextfield().textHeight();
    // The gutters add 4 in each direction: a text 50.3 wide measures ceil(54.3) = 55, while
    // textWidth() cuts the fraction and gives 50.
    EXPECT_EQ(label.measuredWidth(), std::ceil(tw + 4));
    EXPECT_EQ(label.measuredHeight(), std::ceil(th + 4));
    EXPECT_EQ(label.textWidth(), static_cast<int>(tw));
}

struct Placement {
    const char* alignment;
    const char* vertical;
    // Expected from the text's size (tw, th) in an element of 100 x 50.
    std::function<double(double tw)> x;
    std::function<double(double tw)> fieldWidth;
    std::function<double(double th)> y;
};

TEST_F(ClassicText, TheFieldIsPlacedByTheTwoAlignments) {
    // With tw = 30, centre gives x = 35 and right gives x = 70, both with a box 34 wide. The
    // right-aligned box thus ends at 104, past the element's edge, so that the text itself ends at
    // 100. Left uses a box of 104 whatever the text.
    const std::vector<Placement> cases = {
        {nullptr, nullptr, [](double) { return 0.0; }, [](double tw) { return tw + 4; }, [](double) { return 0.0; }},
        {"left", "top", [](double) { return 0.0; }, [](double) { return 104.0; }, [](double) { return 0.0; }},
        {"center", "middle", [](double tw) { return (100 - tw) / 2; }, [](double tw) { return tw + 4; },
         [](double th) { return (50 - th) / 2; }},
        {"right", "bottom", [](double tw) { return 100 - tw; }, [](double tw) { return tw + 4; },
         [](double th) { return 50 - th; }},
    };
    for (const auto& c : cases) {
        auto label = std::make_shared<UIText>("Hello");
        label->setWidth(100);
        label->setHeight(50);
        // A case sets both alignments or neither: this looks at the first one alone, and a null
        // must not reach std::string.
        if (c.alignment != nullptr) {
            label->setAlignment(std::string(c.alignment));
            label->setVerticalAlignment(std::string(c.vertical));
        }
        shown(label);
        const platform::TextField& field = label->getTextfield();
        double tw = field.textWidth(), th = field.textHeight();
        std::string name = c.alignment != nullptr ? c.alignment : "unset";
        EXPECT_DOUBLE_EQ(field.x(), c.x(tw)) << name;
        EXPECT_DOUBLE_EQ(field.boxWidth(), c.fieldWidth(tw)) << name;
        EXPECT_DOUBLE_EQ(field.y(), c.y(th)) << name;
        EXPECT_DOUBLE_EQ(field.boxHeight(), th + 4) << name;
        stage().removeChildren();
    }
}

class Inputs : public ClassicText {};

TEST_F(Inputs, ANewInputIsAnEditableField200WideWhoseSelectabilityFollowsEnabled) {
    auto input = std::make_shared<UITextInput>();
    EXPECT_EQ(input->width(), 200);
    EXPECT_EQ(input->getTextfield().type(), platform::TextFieldType::Input);
    EXPECT_TRUE(input->getTextfield().selectable());
    // A new input is disabled and yet selectable; the field follows the enabled state from the
    // setEnabled calls on.
    EXPECT_FALSE(input->enabled());
    EXPECT_FALSE(input->mouseEnabled());
    EXPECT_TRUE(input->mouseChildren());
    EXPECT_EQ(input->fontSize(), 12u);
    input->setEnabled(true);
    EXPECT_TRUE(input->getTextfield().selectable());
    input->setEnabled(false);
    EXPECT_FALSE(input->getTextfield().selectable());
    input->setEnabled(true);
    EXPECT_TRUE(input->getTextfield().selectable());
}

TEST_F(Inputs, TheTextOfAnInputIsWhatTheUserTypedAndMaxCharsLimitsIt) {
    auto input = shown(std::make_shared<UITextInput>("ab"));
    stage().setFocus(&input->getTextfield());
    // Puts the caret after "ab", so that typed text is appended. The maxChars of 0 below means no
    // limit.
    input->getTextfield().setSelection(2, 2);
    stage().textInput("cdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(input->text(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(input->maxChars(), 0u);

    input->setText("");
    input->setMaxChars(3);
    stage().textInput("12345");
    EXPECT_EQ(input->text(), "123");
}

TEST_F(Inputs, AnInputFieldSpansTheElementWhateverTheTextAtLayout) {
    auto input = std::make_shared<UITextInput>("");
    input->setHeight(30);
    shown(input);
    EXPECT_EQ(input->getTextfield().boxWidth(), 200);
    EXPECT_EQ(input->getTextfield().x(), 0);
    EXPECT_EQ(input->getTextfield().boxHeight(), 30);

    auto area = shown(std::make_shared<UITextArea>("notes"));
    // The area has text at layout and gets a box of 204, where the empty input above got 200.
    EXPECT_EQ(area->getTextfield().boxWidth(), 204);
    EXPECT_EQ(area->getTextfield().boxHeight(), 100);
}

} // namespace
} // namespace ondrel::testing
