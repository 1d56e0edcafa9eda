/*
 * Checks the button from measuring to pointer input: how label, icon and paddings make up its size
 * and positions, which icon sources it takes, and how its listeners and state bits follow the
 * pointer on a desktop and on a phone. Layout is checked after the button has been put on the
 * stage and a frame has run, while measured sizes can also be read before that. The device
 * settings are static and shared by the tests, so the fixture restores them after each one.
 */
#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIText.h"
#include "ondrel/core/UIInteractiveState.h"

#include "ToolkitFixture.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Multitouch.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

class Buttons : public Toolkit {
protected:
    // The stage is emptied and the runtime destroyed first, while the device settings the buttons
    // were created under still hold; only then are the settings put back.
    void TearDown() override {
        Toolkit::TearDown();
        platform::DeviceProfile::reload();
        platform::Multitouch::setInputMode(platform::Multitouch::GESTURE);
        framework::DeviceInfo::resetForTesting();
        framework::DeviceInfo::setAirMobile(false);
    }
    // An Android phone as the app runs on it: touch events, touch-point input, the mobile flag.
    static void runAsPhone() {
        // Called before the button is created, so that the button is set up with the phone's event
        // types. The mobile flag is set after the reset, as in TearDown.
        platform::DeviceProfile::setCurrent(*platform::DeviceProfile::preset("android-phone"));
        platform::Multitouch::setInputMode(platform::Multitouch::TOUCH_POINT);
        framework::DeviceInfo::resetForTesting();
        framework::DeviceInfo::setAirMobile(true);
    }
    // Runs one frame, so that the caller sees the button after its layout and listener setup.
    std::shared_ptr<UIButton> shown(std::shared_ptr<UIButton> button) {
        stage().addChild(button);
        frame();
        return button;
    }
    // The pointer types the button listens to, as the registry maps them.
    static std::vector<std::string> listenedTypes(UIButton& button) {
        // Asks for each type under its mapped name and keeps the order of the list. On a phone the
        // result is touchBegin, touchEnd and releaseOutside: the roll-over and roll-out entries
        // drop out because nothing listens under their mapped names.
        std::vector<std::string> types;
        for (const char* type : {"rollOver", "rollOut", "mouseDown", "mouseUp", "releaseOutside"}) {
            std::string mapped = framework::ListenerMgr::mapType(type);
            if (framework::ListenerMgr::gI().hasListener(&button, mapped)) {
                types.push_back(mapped);
            }
        }
        return types;
    }
};

TEST_F(Buttons, ALabelledButtonMeasuresItsLabelPlusThePaddingsOfTheSkin) {
    auto button = std::make_shared<UIButton>(std::string("Play"));
    ASSERT_TRUE(button->uiText());
    EXPECT_EQ(button->paddingLeft(), 20);
    EXPECT_EQ(button->cornerRadius(), 5u);
    // The skin's padding of 20 on either side gives the 40; a button without a label measures
    // those 40 alone.
    EXPECT_EQ(button->measuredWidth(), button->uiText()->measuredWidth() + 40);
    EXPECT_EQ(button->measuredHeight(), button->uiText()->measuredHeight() + 40);
    UIButton empty;
    EXPECT_EQ(empty.uiText(), nullptr);
    EXPECT_EQ(empty.measuredWidth(), 40);
}

TEST_F(Buttons, TheLabelIsWidenedToTheInnerWidthOnlyWhenThereIsRoom) {
    auto wide = std::make_shared<UIButton>(std::string("OK"));
    // The inner width is 200 - 20 - 20 = 160, and the label is widened to it. The alignment places
    // the text within that width, so the label's x stays at 20 even when aligned right.
    wide->setWidth(200);
    wide->setLabelAlignment("right");
    shown(wide);
    EXPECT_EQ(wide->uiText()->width(), 160);
    EXPECT_EQ(wide->uiText()->alignment(), "right");
    // Without an icon the label sits at the left padding, centred in the inner height.
    EXPECT_EQ(wide->uiText()->x(), 20);
    EXPECT_DOUBLE_EQ(wide->uiText()->y(), 20 + (wide->height() - 40 - wide->uiText()->height()) / 2);

    auto narrow = std::make_shared<UIButton>(std::string("7"));
    narrow->setWidth(30); // an inner width of -10
    shown(narrow);
    // With no room inside, the label keeps its measured width instead of taking the negative one,
    // and no alignment is set on it.
    EXPECT_EQ(narrow->uiText()->width(), narrow->uiText()->measuredWidth());
    EXPECT_EQ(narrow->uiText()->alignment(), std::nullopt);
}

// One icon position with the coordinates expected for it. The y values are functions because the
// label's height depends on the font and is known only after layout.
struct IconCase {
    const char* alignment;
    // From the label's height lh, in a 200 x 100 button with paddings of 20 and a 20 x 20 icon.
    double labelX;
    std::function<double(double lh)> labelY;
    double iconX;
    std::function<double(double lh)> iconY;
};

TEST_F(Buttons, TheIconSitsBesideAboveOrBelowTheLabelFivePixelsApart) {
    // Top of the stack for icons above or below: label, gap of 5 and icon of 20 are centred in the
    // inner height of 60, and the result is truncated. For a label height of 16 that is 20 + (60 -
    // 41) / 2 = 29.5, so 29; a top icon then puts the label at 54, a bottom icon sits at 50.
    auto start = [](double lh) { return std::trunc(20 + (60 - lh - 5 - 20) / 2); };
    // Beside the label, a left icon takes x 20 to 40 and the gap puts the label at 45; a right
    // icon starts at 200 - 20 - 20 = 160. Its y is 20 + (60 - 20) / 2 = 40. Above or below, it is
    // centred at 20 + (160 - 20) / 2 = 90. The label's y is not truncated in the left and right
    // cases.
    const std::vector<IconCase> cases = {
        {"left", 45, [](double lh) { return 20 + (60 - lh) / 2; }, 20, [](double) { return 40.0; }},
        {"right", 20, [](double lh) { return 20 + (60 - lh) / 2; }, 160, [](double) { return 40.0; }},
        {"top", 20, [&](double lh) { return start(lh) + 25; }, 90, [&](double lh) { return start(lh); }},
        {"bottom", 20, [&](double lh) { return start(lh); }, 90, [&](double lh) { return start(lh) + lh + 5; }},
    };
    for (const auto& c : cases) {
        auto button = std::make_shared<UIButton>(std::string("Go"));
        button->setWidth(200);
        button->setHeight(100);
        auto picture = sizedElement(20, 20);
        button->setIcon(picture);
        button->setIconAlignment(c.alignment);
        shown(button);
        double lh = button->uiText()->height();
        EXPECT_DOUBLE_EQ(button->uiText()->x(), c.labelX) << c.alignment;
        EXPECT_DOUBLE_EQ(button->uiText()->y(), c.labelY(lh)) << c.alignment;
        EXPECT_DOUBLE_EQ(picture->x(), c.iconX) << c.alignment;
        EXPECT_DOUBLE_EQ(picture->y(), c.iconY(lh)) << c.alignment;
        stage().removeChildren();
    }
}

TEST_F(Buttons, ALeftIconKeepsTheLabelAt45AfterEveryPass) {
    auto button = std::make_shared<UIButton>(std::string("Cards"));
    button->setIcon(sizedElement(20, 20));
    shown(button);
    // Changing the label forces a new layout in each round. A layout that shifted the label from
    // its last position, instead of computing it afresh, would drift by 25 each time: 45, 70, 95.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(button->uiText()->x(), 45) << pass;
        button->setLabel("Cards " + std::to_string(pass));
        frame();
    }
    EXPECT_EQ(button->measuredWidth(), button->uiText()->measuredWidth() + 20 + 5 + 40);
}

TEST_F(Buttons, ATopIconWithoutALabelIsCentredInTheInnerArea) {
    auto button = std::make_shared<UIButton>();
    button->setWidth(100);
    button->setHeight(100);
    auto picture = sizedElement(20, 20);
    button->setIcon(picture);
    button->setIconAlignment(UIButton::ICON_TOP);
    shown(button);
    // Without a label there is no gap to count: 20 + (60 - 20) / 2 = 40 both ways. Counting the 5
    // would move the icon up to 37.
    EXPECT_EQ(picture->x(), 40);
    EXPECT_EQ(picture->y(), 40);
}

TEST_F(Buttons, ALabelSetToNullIsClearedAndNoLongerMeasured) {
    auto button = std::make_shared<UIButton>(std::string("Old"));
    button->setIcon(sizedElement(20, 20));
    shown(button);
    button->setLabel(std::nullopt);
    EXPECT_EQ(button->label(), std::nullopt);
    // The text control stays and is emptied at once, so its text is "" while the button's label is
    // null.
    EXPECT_EQ(button->uiText()->text(), "");
    frame();
    // Only the icon and the paddings are left; the gap of 5 goes with the label.
    EXPECT_EQ(button->measuredWidth(), 20 + 40);
}

TEST_F(Buttons, ANewIconReplacesTheOldOneAndOtherSourcesAreRefused) {
    auto button = std::make_shared<UIButton>(std::string("Swap"));
    auto first = sizedElement(20, 20);
    auto second = sizedElement(30, 30);
    button->setIcon(first);
    button->setIcon(second);
    // The replaced icon is detached from the button, not merely hidden behind the new one.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(second->parent(), button.get());
    EXPECT_EQ(button->icon(), second);
    const std::string refused =
        "Le paramètre source doit être une classe ou une instance de Bitmap, de BitmapData ou de UIBitmap";
    expectError(
        [&] {
            // The cast passes the sprite as a plain display object, so it compiles and has to be
            // refused at run time.
            button->setIcon(std::static_pointer_cast<platform::DisplayObject>(std::make_shared<platform::Sprite>()));
        },
        refused);
    // A typed null is refused like a wrong class, and after both refusals the second icon is still
    // in place.
    expectError([&] { button->setIcon(std::shared_ptr<UIElement>()); }, refused);
    EXPECT_EQ(button->icon(), second);
}

TEST_F(Buttons, BitmapsPixelsAndPictureClassesAreWrappedInAnImageControl) {
    auto pixels = std::make_shared<platform::BitmapData>(24, 16, true, 0xFF3366CC);
    // Each run makes a new bitmap around the same pixels, so the identity check below holds for
    // this source as well.
    const UIBitmap::BitmapClass pictureClass{[pixels] { return std::make_shared<platform::Bitmap>(pixels); }, &pixels};
    struct Case {
        const char* name;
        std::function<void(UIButton&)> set;
    };
    const Case cases[] = {
        {"bitmap", [&](UIButton& b) { b.setIcon(std::make_shared<platform::Bitmap>(pixels)); }},
        {"pixel data", [&](UIButton& b) { b.setIcon(pixels); }},
        {"picture class", [&](UIButton& b) { b.setIcon(pictureClass); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = shown(std::make_shared<UIButton>(std::string("Go")));
        // The icon is set on a button that is already on the stage; the next frame gives the
        // wrapping control its 24 x 16 size.
        c.set(*button);
        auto icon = std::dynamic_pointer_cast<UIBitmap>(button->icon());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->parent(), button.get());
        frame();
        EXPECT_EQ(icon->width(), 24);
        EXPECT_EQ(icon->height(), 16);
        EXPECT_EQ(icon->bitmapData(), pixels) << "the pixels are shown, not copied";
    }
    auto button = std::make_shared<UIButton>(std::string("No"));
    const std::string refused =
        "Le paramètre source doit être une classe ou une instance de Bitmap, de BitmapData ou de UIBitmap";
    expectError([&] { button->setIcon(std::shared_ptr<platform::BitmapData>()); }, refused);
    // A picture class without a factory counts as no source, and a refused source leaves the
    // button without an icon.
    expectError([&] { button->setIcon(UIBitmap::BitmapClass{}); }, refused);
    EXPECT_FALSE(button->icon());
}

TEST_F(Buttons, NamingTheButtonNamesItsLabel) {
    UIButton button(std::string("Go"));
    button.setName("play");
    // The label's text control takes the button's name with "txt" in front.
    EXPECT_EQ(button.uiText()->name(), "txtplay");
}

TEST_F(Buttons, AnInactiveButtonTakesNoPointerInput) {
    // Label, x, y and the enabled flag. A button created disabled must not register listeners even
    // when a frame has run on the stage.
    auto button = shown(std::make_shared<UIButton>(std::string("No"), 10, 20, false));
    EXPECT_EQ(button->x(), 10);
    EXPECT_EQ(button->y(), 20);
    EXPECT_FALSE(button->enabled());
    EXPECT_FALSE(button->mouseEnabled());
    EXPECT_TRUE(listenedTypes(*button).empty());
}

struct ProfileCase {
    const char* label;
    bool phone;
    std::vector<std::string> types;
};

TEST_F(Buttons, SwitchedOffAndOnAButtonLosesAndRegainsItsPointerListeners) {
    // The desktop case has to come first: switching to the phone changes settings that are put
    // back only in TearDown.
    const std::vector<ProfileCase> cases = {
        {"desktop", false, {"rollOver", "rollOut", "mouseDown", "mouseUp", "releaseOutside"}},
        {"phone", true, {"touchBegin", "touchEnd", "releaseOutside"}},
    };
    for (const auto& c : cases) {
        if (c.phone) {
            runAsPhone();
        }
        auto button = shown(std::make_shared<UIButton>(std::string(c.label)));
        EXPECT_EQ(listenedTypes(*button), c.types) << c.label;
        EXPECT_TRUE(button->buttonMode());
        button->setEnabled(false);
        // The listeners are compared after a frame has run, in both directions. Enabling again
        // must bring back the same set as at the start.
        frame();
        EXPECT_TRUE(listenedTypes(*button).empty()) << c.label;
        EXPECT_FALSE(button->mouseEnabled());
        button->setEnabled(true);
        frame();
        EXPECT_EQ(listenedTypes(*button), c.types) << c.label;
        stage().removeChildren();
    }
}

TEST_F(Buttons, PressedFollowsThePointerAndClearsOnAReleaseAnywhere) {
    auto button = std::make_shared<UIButton>(std::string("Hold"));
    button->setX(100);
    button->setY(100);
    shown(button);
    stage().pointerMove(110, 110);
    // The state is a set of bits, so each check masks out the one it is about and ignores the
    // others.
    EXPECT_EQ(button->interactiveState() & UIInteractiveState::HOVERED, UIInteractiveState::HOVERED);
    stage().pointerDown(110, 110);
    EXPECT_EQ(button->interactiveState() & UIInteractiveState::PRESSED, UIInteractiveState::PRESSED);
    stage().pointerMove(600, 600);
    EXPECT_EQ(button->interactiveState() & UIInteractiveState::HOVERED, 0u);
    // The release happens far outside the button. Without the releaseOutside listener the pressed
    // bit would stay set.
    stage().pointerUp(600, 600);
    EXPECT_EQ(button->interactiveState() & UIInteractiveState::PRESSED, 0u);
}

TEST_F(Buttons, OnAPhoneTheButtonIsNeverHovered) {
    runAsPhone();
    auto button = std::make_shared<UIButton>(std::string("Tap"));
    shown(button);
    // The button lies at the origin, so 5, 5 is inside it. The move leaves the hovered bit clear,
    // while pressing and releasing at the same point still set and clear the pressed bit.
    stage().pointerMove(5, 5);
    EXPECT_EQ(button->interactiveState() & UIInteractiveState::HOVERED, 0u);
    stage().pointerDown(5, 5);
    EXPECT_EQ(button->interactiveState() & UIInteractiveState::PRESSED, UIInteractiveState::PRESSED);
    stage().pointerUp(5, 5);
    EXPECT_EQ(button->interactiveState() & UIInteractiveState::PRESSED, 0u);
}

} // namespace
} // namespace ondrel::testing
