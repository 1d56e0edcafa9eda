/*
 * Builds the app's buttons inside the shell fixture and checks how their labels are scaled and
 * centred, when a new size refits them, which art a colour selects and what a tap plays. Expected
 * scales are computed from the text as measured at run time, so the cases do not rest on one
 * font's metrics. Cases that loop over buttons on a layer take each one off again before building
 * the next.
 */
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnActionDegrad.h"
#include "app/gui/common/BtnFacebook.h"
#include "app/gui/common/BtnSmall.h"

#include "app/ShellFixture.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace apptest {
namespace {

using app::BtnAction;

// Passed as a size, it means "not given", and the button falls back to its own default.
constexpr double kNaN = std::nan("");
// The width of the text box of the button label's art (clipTxtBtnVert).
constexpr double kLabelBox = 522;

class BtnActionTest : public Shell {
protected:
    // The drawn square is also the icon's measured size, so the side passed in can be used
    // directly in the expected positions.
    static std::shared_ptr<platform::Shape> square(double side) {
        auto icon = std::make_shared<platform::Shape>();
        icon->graphics().beginFill(0xFF0000);
        icon->graphics().drawRect(0, 0, side, side);
        icon->graphics().endFill();
        return icon;
    }
};

TEST_F(BtnActionTest, TheLabelShrinksToNinetyPercentNeverGrowsAndIsCentredByItsTextBox) {
    const std::string text = "Acheter le booster";
    // The natural width of the text, read from a throwaway button at the default size. The
    // expected scales below divide by it, hence the assertion that it is well above zero.
    double textWidth = BtnAction(text).getTextField()->textWidth();
    ASSERT_GT(textWidth, 100);
    struct Case {
        const char* what;
        double width;
        double iconWidth; // 0: none
        double scale;     // expected
    };
    // With a text of 360 this gives a button of 200: 90 % of it is 180, half the text, so the
    // scale is 0.5.
    const double halfWidth = textWidth / 0.9 / 2; // a label twice as wide as 90 % of the button
    // Beside an icon the room loses the icon's width and its left margin of 20: 300 * 0.9 - (20 +
    // 40) = 210. A text of 360 would then be scaled by 210 / 360, about 0.58.
    for (const Case& c : {Case{"short label", 580, 0, 1}, Case{"twice too wide", halfWidth, 0, 0.5},
                          Case{"beside an icon", 300, 40, std::min(1.0, (300 * 0.9 - 60) / textWidth)}}) {
        SCOPED_TRACE(c.what);
        auto button = std::make_shared<BtnAction>(text, c.width, 100);
        if (c.iconWidth > 0) {
            button->setIcon(square(c.iconWidth));
        }
        onLayer(button);
        auto label = button->getTextField();
        EXPECT_NEAR(label->scaleX(), c.scale, 1e-9);
        EXPECT_EQ(label->scaleX(), label->scaleY());
        // The icon and its margin take 60 on the left, so the centre of what remains lies 30
        // further right.
        double shift = c.iconWidth > 0 ? (20 + c.iconWidth) / 2 : 0;
        // The box of 522 is centred, not the glyphs, so x can be negative: in a button of 200 at
        // scale 0.5 it is (200 - 261) / 2 = -30.5.
        EXPECT_NEAR(button->clipTxt()->x(), (c.width - kLabelBox * c.scale) / 2 + shift, 1e-9);
        EXPECT_NEAR(button->clipTxt()->y(), (100 - label->textHeight() * c.scale) / 2, 1e-9);
        if (c.iconWidth > 0) {
            // The icon keeps its margin of 20 whatever the label does, and sits 5 above the
            // middle: (100 - 40) / 2 - 5 = 25.
            EXPECT_EQ(button->icon()->x(), 20);
            EXPECT_EQ(button->icon()->y(), (100 - c.iconWidth) / 2 - 5);
        }
        button->parent()->removeChild(button.get());
    }
}

TEST_F(BtnActionTest, WidthRefitsAtOnceHeightAtTheNextLayout) {
    auto button = onLayer(std::make_shared<BtnAction>("Continuer vers la suite", 580));
    auto label = button->getTextField();
    EXPECT_EQ(label->scaleX(), 1);
    // 90 % of this width is half the text, which forces a scale of 0.5.
    double narrow = label->textWidth() / 0.9 / 2;
    button->setBtnWidth(narrow);
    EXPECT_NEAR(label->scaleX(), 0.5, 1e-9);
    // The getter drops the fraction, so 200.7 reads back as 200, while the scale above is expected
    // from the unrounded width.
    EXPECT_EQ(button->btnWidth(), static_cast<int>(narrow));

    // Back to a width that leaves the label at full scale, so that only the height can shrink it
    // from here on.
    button->setBtnWidth(580);
    // 90 % of this height is a quarter of the text's: for a text 72 high it is 20, which leaves
    // 18, and 18 / 72 = 0.25.
    double low = label->textHeight() / 0.9 / 4;
    button->setBtnHeight(low);
    // The height is stored but the label is not refitted until a frame has run, unlike the width
    // above.
    EXPECT_EQ(label->scaleX(), 1);
    frames(1);
    EXPECT_NEAR(label->scaleX(), 0.25, 1e-9);
}

TEST_F(BtnActionTest, SizesColoursAndTheBigLabel) {
    BtnAction plain;
    EXPECT_EQ(plain.width(), 580);
    EXPECT_EQ(plain.height(), plain.clip()->height());
    EXPECT_EQ(plain.clip()->currentLabel(), BtnAction::COLOR_VERT);

    BtnAction booster("Rare", 400, 120, BtnAction::COLOR_BOOSTER_RARE);
    EXPECT_EQ(booster.clip()->currentLabel(), BtnAction::COLOR_BOOSTER_RARE);
    // A colour the booster art lacks: a plain panel on its first frame, same size, same place.
    booster.setColor(BtnAction::COLOR_ROUGE);
    EXPECT_EQ(booster.clip()->currentFrame(), 1);
    EXPECT_NEAR(booster.clip()->width(), 400, 1e-9);
    // The replacement panel has to go in at the bottom of the display list, or it would cover the
    // label.
    EXPECT_EQ(booster.getChildIndex(booster.clip().get()), 0);

    // The defaults of 300 by 75 apply to each size on its own: giving the width alone leaves the
    // height at 75, and giving neither leaves both.
    app::BtnSmall onlyWidth("Ok", 400);
    EXPECT_EQ(onlyWidth.width(), 400);
    EXPECT_EQ(onlyWidth.height(), 75);
    app::BtnSmall onlyColour("Ok", kNaN, kNaN, BtnAction::COLOR_GOLD);
    EXPECT_EQ(onlyColour.width(), 300);
    EXPECT_EQ(onlyColour.height(), 75);
    EXPECT_EQ(onlyColour.clip()->currentLabel(), BtnAction::COLOR_GOLD);

    BtnAction big("Jouer");
    double normal = big.getTextField()->fontSize();
    big.setTxt("JOUER", true);
    // The second big text in a row must not record the big size as the one to go back to;
    // initFont() still holds the normal size afterwards.
    big.setTxt("JOUER !", true);
    EXPECT_EQ(big.getTextField()->fontSize(), BtnAction::kMegaFontSize);
    EXPECT_EQ(big.initFont(), normal);
    big.setTxt("Jouer");
    EXPECT_EQ(big.getTextField()->fontSize(), normal);
    // Zero means that no earlier size is being kept, as the normal one is back in use.
    EXPECT_EQ(big.initFont(), 0);
    big.setTxt(std::nullopt);
    EXPECT_EQ(big.getTxt(), "");
}

TEST_F(BtnActionTest, AClickPlaysTheButtonsSoundAndWithoutTheSoundsIsSilent) {
    auto silent = onLayer(std::make_shared<BtnAction>("Sans son", 300, 80));
    tapOn(*silent); // no sound manager yet: nothing to play, nothing breaks
    silent->parent()->removeChild(silent.get());

    // Loaded only at this point, because the tap above needs a shell without sounds.
    loadSounds();
    auto button = onLayer(std::make_shared<BtnAction>("Ok", 300, 80));
    EXPECT_EQ(playing("_clic"), 0);
    tapOn(*button);
    EXPECT_EQ(playing("_clic"), 1);
    button->setSoundClick("_gain");
    tapOn(*button);
    EXPECT_EQ(playing("_gain"), 1);
    // Still one: the second tap played the replacement instead of the default, not both.
    EXPECT_EQ(playing("_clic"), 1);
    // An unknown name has no expectation after it; the tap only has to return without failing.
    button->setSoundClick("_no_such_sound");
    tapOn(*button);
}

TEST_F(BtnActionTest, TheFacebookButtonsIconAndLabelFollowItsSize) {
    struct Case {
        double width, height, icon;
    };
    // The expected icons fit the height less 20, capped at 50: heights of 100 and 70 both give 50,
    // and 50 gives 30.
    for (const Case c : {Case{400, 100, 50}, Case{400, 70, 50}, Case{200, 50, 30}}) {
        SCOPED_TRACE(c.height);
        app::BtnFacebook button("Partager sur Facebook", c.width, c.height);
        EXPECT_NEAR(button.iconClip()->width(), c.icon, 1e-9);
        EXPECT_NEAR(button.iconClip()->x(), c.width - c.icon - 20, 1e-9);
        auto label = button.label();
        // The font size stays put even in the smallest button; the label is made to fit through
        // its scale alone.
        EXPECT_EQ(label->fontSize(), 50u);
        // The tighter of the two rooms decides. For 200 by 50 with an icon of 30, the text has 170
        // across and 30 down.
        double scale =
            std::min({1.0, (c.width - c.icon) / label->measuredWidth(), (c.height - 20) / label->measuredHeight()});
        EXPECT_NEAR(label->scaleX(), scale, 1e-9);
        EXPECT_LE(label->scaleX(), 1);
        // Centred in the whole button and then moved 10 to the left, away from the icon on the
        // right.
        EXPECT_NEAR(label->x(), (c.width - label->measuredWidth() * scale) / 2 - 10, 1e-9);
    }
}

TEST_F(BtnActionTest, TheWideButtonSplitsThePanelWidthInThirds) {
    // The source is set on the class, not on one button, so it is cleared straight after the
    // construction to keep 720.6 from reaching other tests. The button still measures 720
    // afterwards, so it has read the width while being built.
    app::BtnActionDegrad::setPanelWidthSource([] { return 720.6; });
    app::BtnActionDegrad button("Pve");
    app::BtnActionDegrad::setPanelWidthSource(nullptr);
    EXPECT_EQ(button.width(), 720);
    EXPECT_EQ(button.height(), button.clip()->height());
    EXPECT_EQ(button.clip()->currentLabel(), "fond_menu_vert");
    // 720.6 is cut to 720; the separator stands at one third, 240, and the text takes the other
    // two, 480.
    EXPECT_EQ(button.clipSeparation()->x(), 240);
    EXPECT_NEAR(button.clipSeparation()->height(), button.height(), 1e-9);
    EXPECT_EQ(button.clipTxt()->x(), 240);
    EXPECT_NEAR(button.clipTxt()->width(), 480, 1e-9);
    EXPECT_EQ(button.textField()->text(), "Pve");
    button.setTxt("Pvp");
    EXPECT_EQ(button.textField()->text(), "Pvp");
}

} // namespace
} // namespace apptest
