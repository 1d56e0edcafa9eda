/*
 * Exercises the text inputs through taps, focus changes and typed text sent to the stage, and
 * checks their layout by measuring the clips. The typed text and the placeholder live in two
 * separate clips over one background. Focus decides which of them is seen: gaining it hides the
 * placeholder, and losing it brings the placeholder back only if the field is empty.
 */
#include "app/gui/common/InputTxt.h"
#include "app/gui/common/InputTxtCustom.h"

#include "app/ShellFixture.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using app::InputTxt;

class InputTxtTest : public Shell {
protected:
    // Reads the visible flag only; the clip's alpha plays no part.
    bool placeholderShown(const InputTxt& input) const { return input.clipDefaultTxt()->visible(); }
};

TEST_F(InputTxtTest, ThePlaceholderHidesWhileEditingAndComesBackOnlyOverAnEmptyField) {
    auto input = onLayer(std::make_shared<InputTxt>("Pseudo"));
    auto field = input->textField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholderShown(*input));

    tapOn(*input->clipTxt());
    EXPECT_TRUE(input->editing());
    EXPECT_FALSE(placeholderShown(*input));
    // The tap lands on the clip, but the focus must end up on the text field itself, or the typing
    // below would go nowhere.
    EXPECT_EQ(stage().focus(), field.get());

    stage().textInput("abc");
    EXPECT_EQ(input->text(), "abc");
    stage().setFocus(nullptr);
    EXPECT_FALSE(input->editing());
    EXPECT_FALSE(placeholderShown(*input)); // a field that holds text keeps it hidden

    // Focus from the keyboard starts editing too.
    stage().setFocus(field.get());
    EXPECT_TRUE(input->editing());
    // Emptied while still focused, so that the loss of focus is what finds the field empty and
    // shows the placeholder.
    input->setText("");
    stage().setFocus(nullptr);
    EXPECT_TRUE(placeholderShown(*input));

    // Writing from code leaves the placeholder as it is, until the field is next focused.
    input->setText("typed by code");
    EXPECT_TRUE(placeholderShown(*input));
    EXPECT_EQ(input->text(), "typed by code");
    tapOn(*input->clipTxt());
    EXPECT_FALSE(placeholderShown(*input));
}

TEST_F(InputTxtTest, PasswordMaskingSwitchesToDeviceFontsOnlyOnAChange) {
    InputTxt input("Mot de passe");
    auto field = input.textField();
    // The starting value depends on the art, so it is read rather than assumed.
    bool embedded = field->embedFonts();
    input.setDisplayAsPassword(false); // the current value: nothing changes
    EXPECT_EQ(field->embedFonts(), embedded);
    input.setDisplayAsPassword(true);
    EXPECT_TRUE(field->displayAsPassword());
    EXPECT_FALSE(field->embedFonts());
    // Put back by hand as a marker: if the repeated call below did its work again, it would turn
    // the embedded fonts off.
    field->setEmbedFonts(true);
    input.setDisplayAsPassword(true); // twice: the second write changes nothing
    EXPECT_TRUE(field->embedFonts());
    input.setDisplayAsPassword(false);
    EXPECT_FALSE(field->displayAsPassword());
    EXPECT_TRUE(field->embedFonts());
}

TEST_F(InputTxtTest, InputAndPlaceholderFillTheBackgroundLessItsMarginsCentred) {
    struct Case {
        const char* color;
        double width; // 0: as built
    };
    for (const Case c : {Case{InputTxt::INPUT_TXT_COLOR_GRIS, 0}, Case{InputTxt::INPUT_TXT_COLOR_VIOLET, 464}}) {
        SCOPED_TRACE(c.color);
        InputTxt input("", c.color);
        // The colour is the ending of a frame label in the background art.
        EXPECT_EQ(input.clip()->currentLabel(), std::string("fond_menu_") + c.color);
        if (c.width > 0) {
            input.setWidth(c.width);
        }
        double background = input.clip()->width();
        EXPECT_DOUBLE_EQ(input.width(), background);
        EXPECT_EQ(input.height(), input.clip()->height());
        for (const auto& clip : {input.clipTxt(), input.clipDefaultTxt()}) {
            // For a background of 464 the clips are (464 - 30) * 0.9 = 390.6 wide, which puts them
            // at x = (464 - 390.6) / 2 = 36.7.
            EXPECT_NEAR(clip->width(), (background - 30) * 0.9, 1e-9);
            EXPECT_NEAR(clip->x(), (input.width() - clip->width()) * 0.5, 1e-9);
            EXPECT_NEAR(clip->y(), (input.height() - clip->height()) * 0.5, 1e-9);
        }
    }
}

// Its line in the middle of the background, so the typed text does not sit at the top left of a taller field.
TEST_F(InputTxtTest, ACustomInputKeepsItsArtSizeUntilTheCallerStretchesItAndCentresItsLine) {
    app::InputTxtCustom input("E-mail", "champInputAccueil", "textInputAccueil", "textInputAccueil");
    EXPECT_TRUE(input.disableUpdateTxt);
    EXPECT_DOUBLE_EQ(input.width(), input.clip()->width());
    EXPECT_EQ(input.clipDefaultTxt()->alpha(), 0.5);
    EXPECT_EQ(input.clipTxt()->width(), 440);
    EXPECT_DOUBLE_EQ(input.clipTxt()->x(), (input.width() - 440) / 2);
    input.setText("someone@mail.test");
    const auto typed = input.textField();
    // Adds up the offsets from the input's top to the middle of the line: the clip, the field
    // inside it, the gutter a text field keeps above its text, then half the text height.
    const double lineMiddle =
        input.clipTxt()->y() + typed->y() + platform::TextField::kGutter + typed->textHeight() / 2;
    EXPECT_NEAR(lineMiddle, input.height() / 2, 1);
    // Both clips share one y, so the text does not jump when typing replaces the placeholder.
    EXPECT_DOUBLE_EQ(input.clipDefaultTxt()->y(), input.clipTxt()->y());
    auto placeholder = std::dynamic_pointer_cast<platform::TextField>(input.clipDefaultTxt()->getChildByName("txt"));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->text(), "E-mail");

    // One call stretches both clips, keeping the placeholder and the typed text the same width.
    input.modifyTxt("width", 464);
    EXPECT_NEAR(input.clipTxt()->width(), 464, 1e-9);
    EXPECT_NEAR(input.clipDefaultTxt()->width(), 464, 1e-9);
    // Wider than the background less its insets: the field is narrowed to them.
    const double left = input.clipTxt()->x() + typed->x() * input.clipTxt()->scaleX();
    EXPECT_NEAR(left, 10, 1e-9);
    EXPECT_NEAR(left + typed->width() * input.clipTxt()->scaleX(), input.width() - 10, 1e-9);
    input.setMultiline(false);
    EXPECT_FALSE(input.textField()->multiline());
}

} // namespace
} // namespace apptest
