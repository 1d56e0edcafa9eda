/*
 * Checks a text label in its two modes, the plain art text and the symbolic text that is scaled to
 * fit. Sizes and scales are compared with values worked out from the measured text. The later
 * tests cover when a fit takes place, which art a style selects, where filters are put, and that
 * the switch to symbolic text goes one way only.
 */
#include "app/gui/common/LabelTxt.h"

#include "app/ShellFixture.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/display/MovieClip.h"
#include "platform/filters/GlowFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace apptest {
namespace {

using app::LabelTxt;

// Stands for a size that was not given.
constexpr double kNaN = std::nan("");
// The grey plate's text box (assets/art: clipTxtBtnGris).
constexpr double kGreyBox = 464;
// The vertical room for a label no larger than the plate.
constexpr double kGreyPlateHeight = 50;

using LabelTxtTest = Shell;

TEST_F(LabelTxtTest, CentresTheArtTextBoxInTheLabelsBox) {
    struct Case {
        double width, height;
        double x; // of the clip; y follows from the text's height
    };
    // An unset size counts as 0, which centres the text box on the label's origin: x = -464 / 2 =
    // -232. A width of 600 gives (600 - 464) / 2 = 68.
    for (const Case c :
         {Case{kNaN, kNaN, -kGreyBox / 2}, Case{0, 100, -kGreyBox / 2}, Case{600, 300, (600 - kGreyBox) / 2}}) {
        SCOPED_TRACE(c.width);
        auto label = onLayer(std::make_shared<LabelTxt>("Bonjour", c.width, c.height));
        double textHeight = label->label()->measuredHeight();
        ASSERT_GT(textHeight, 0);
        // Unset sizes measure 0: the art clip is no toolkit element.
        EXPECT_EQ(label->width(), std::isnan(c.width) ? 0 : c.width);
        EXPECT_DOUBLE_EQ(label->clipTxt()->x(), c.x);
        EXPECT_DOUBLE_EQ(label->clipTxt()->y(), ((std::isnan(c.height) ? 0 : c.height) - textHeight) / 2);
        label->parent()->removeChild(label.get());
    }
}

// A label no larger than its plate fits its text to the plate; a larger one (a popup's message) wraps its text at
// its own width less 30 a side and fits it to its own box, so a message of two lines keeps its size.
TEST_F(LabelTxtTest, SymbolicTextShrinksEvenlyToItsRoomAndNeverGrows) {
    std::string longText = "Une phrase bien plus longue que la plaque grise, qui passe sur plusieurs lignes ";
    // Each pass doubles the text, so three passes make eight copies, far more than the box can
    // hold at full scale.
    for (int i = 0; i < 3; ++i) {
        longText += longText;
    }
    struct Case {
        std::string text;
        double width, height;
        double roomWidth, roomHeight; // where the text must fit
        bool shrinks;
    };
    // The larger labels lose 30 a side in both directions: 600 by 300 leaves 540 by 240. The one
    // of 300 by 40 is fitted to the plate's 464 by 50 instead, though the plate is larger than the
    // label.
    for (const Case& c :
         {Case{"Court", 600, 300, 540, 240, false},
          Case{"Vous devez accepter les conditions pour vous inscrire.", 600, 300, 540, 240, false},
          Case{longText, 600, 300, 540, 240, true},
          Case{"Un texte assez large pour sa plaque grise", 300, 40, kGreyBox, kGreyPlateHeight, true}}) {
        SCOPED_TRACE(c.text.substr(0, 20));
        auto label = onLayer(std::make_shared<LabelTxt>(c.text, c.width, c.height, true));
        auto symbolic = label->clipTextField();
        ASSERT_TRUE(symbolic);
        // One ratio serves both axes, so the text keeps its proportions: the tighter direction
        // decides, and the cap of 1 prevents growth.
        double ratio = std::min(std::min(1.0, c.roomWidth / symbolic->textWidth()),
                                std::min(1.0, c.roomHeight / symbolic->measuredHeight()));
        // Guards the cases themselves: a text meant to shrink must really exceed its room in the
        // font in use.
        EXPECT_EQ(ratio < 1, c.shrinks);
        EXPECT_NEAR(symbolic->scaleX(), ratio, 1e-9);
        EXPECT_EQ(symbolic->scaleX(), symbolic->scaleY());
        // Centred by its shrunk box.
        const double wrap = c.width > kGreyBox ? c.width - 60 : kGreyBox;
        EXPECT_NEAR(symbolic->maxWidth(), wrap, 1e-9);
        // When the plate is wider than the label, x turns negative: at a ratio of 0.9 in a label
        // of 300 it is (300 - 417.6) / 2 = -58.8.
        EXPECT_NEAR(label->clipTxt()->x(), (c.width - wrap * ratio) / 2, 1e-9);
        EXPECT_NEAR(label->clipTxt()->y(), (c.height - symbolic->measuredHeight() * ratio) / 2, 1e-9);
        label->parent()->removeChild(label.get());
    }
}

TEST_F(LabelTxtTest, ANewTextIsFittedAtTheNextLayoutNotByTheWrite) {
    auto label = onLayer(std::make_shared<LabelTxt>("Court", 600, 300, true));
    double before = label->clipTextField()->scaleX();
    std::string longText = "Une phrase bien plus longue que la plaque grise, qui passe sur plusieurs lignes ";
    for (int i = 0; i < 3; ++i) {
        longText += longText;
    }
    label->setText(longText);
    frames(2);
    // Frames alone do not refit the text; the write has not asked for a layout.
    EXPECT_EQ(label->clipTextField()->scaleX(), before);
    // A change of size triggers the layout. The label gets taller, so the smaller scale below can
    // only come from the longer text.
    label->setHeight(310);
    frames(2);
    EXPECT_LT(label->clipTextField()->scaleX(), before * 0.8);
    EXPECT_EQ(label->text(), label->clipTextField()->text().value_or(""));
}

TEST_F(LabelTxtTest, StylesPickTheirArtAndOnlyTheTitleStyleGlows) {
    struct Case {
        const char* style;
        const char* art;
        const char* font;
    };
    // A null font means that the font is not checked for that style. "rouge" has no art of its own
    // here and gets the grey one.
    for (const Case& c : {Case{"gris", "clipTxtBtnGris", "Trebuchet MS"}, Case{"gold", "clipTxtBtnGold", nullptr},
                          Case{"vert", "clipTxtBtnVert", "Lady Copra"}, Case{"menu_haut", "clipTxtMenuHaut", nullptr},
                          Case{"rouge", "clipTxtBtnGris", "Trebuchet MS"}}) {
        SCOPED_TRACE(c.style);
        EXPECT_STREQ(LabelTxt::artOfStyle(c.style), c.art);
        LabelTxt label("x", kNaN, kNaN, false, c.style);
        if (c.font != nullptr) {
            EXPECT_EQ(label.label()->font(), c.font);
        }
        // Requires exactly one filter on the clip, and that one a glow.
        bool glows = label.clipTxt()->filters().size() == 1 &&
                     dynamic_cast<platform::GlowFilter*>(label.clipTxt()->filters()[0].get()) != nullptr;
        EXPECT_EQ(glows, std::string(c.style) == "menu_haut");
    }
}

TEST_F(LabelTxtTest, FiltersAndSymbolicModeSwitches) {
    LabelTxt shadowed("x");
    EXPECT_FALSE(shadowed.label()->filters().empty());
    LabelTxt plain("x", kNaN, kNaN, false, "gris", false);
    EXPECT_TRUE(plain.label()->filters().empty());

    LabelTxt titled("x", kNaN, kNaN, false, "menu_haut");
    // Setting filters by hand removes the style's glow from the clip and puts the new ones on the
    // text inside it, so the two do not add up.
    titled.setTextFilters({std::make_shared<platform::GlowFilter>()});
    EXPECT_TRUE(titled.clipTxt()->filters().empty());
    EXPECT_EQ(titled.label()->filters().size(), 1u);

    EXPECT_FALSE(plain.useUISymbolicText());
    plain.setUseUISymbolicText(true);
    ASSERT_TRUE(plain.useUISymbolicText());
    auto symbolic = plain.clipTextField();
    // Switching back has no effect: the mode stays on and the same text object stays in place.
    plain.setUseUISymbolicText(false);
    EXPECT_TRUE(plain.useUISymbolicText());
    EXPECT_EQ(plain.clipTextField(), symbolic);
    // The symbolic text took the art text's place and name.
    EXPECT_EQ(plain.clipTxt()->getChildByName("txt"), std::static_pointer_cast<platform::DisplayObject>(symbolic));
    EXPECT_EQ(plain.text(), "x");
}

} // namespace
} // namespace apptest
